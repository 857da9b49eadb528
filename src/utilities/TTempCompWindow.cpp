/*
 * Builds the temp comp window in one of two modes. In READ mode the factory's open() reads four
 * bytes from the radio into the image and shows them as hex in a disabled field, and the button
 * closes the window. In WRITE mode open() does no radio traffic; the button takes hex digits from
 * the field, writes them as four bytes, reads them back and reports whether the radio holds
 * exactly those bytes. Each radio exchange opens its own connection and closes it before
 * reporting.
 */
#include "utilities/TTempCompWindow.h"

#include "foundation/screenRegistry.h"
#include "link/EnhancedSBEP.h"
#include "link/LinkErrors.h"
#include "link/SBEPFrame.h"
#include "model/convertUtil.h"
#include "model/radioStorage.h"
#include "utilities/utilityTexts.h"

#include <algorithm>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>

#include <memory>

namespace {

// Number of temp comp bytes, stored in image columns COL_TEMP_COMP_1 onward.
constexpr int TEMP_COMP_BYTES = 4;
constexpr std::size_t FIRST_BYTE = 3; // after header, opcode and the echoed type
// program reads at most nine characters of the field before comparing the length with DIGITS.
constexpr int FIELD_READ_LIMIT = 9;   // what Program reads of the field

QString fromText(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

TTempCompWindow::TTempCompWindow(QWidget* parent, const ScreenContext& context, const QString& title,
                                 mode windowMode)
    : TUtilityWindow(parent, context, windowMode == mode::READ ? READ_SCREEN : WRITE_SCREEN, title),
      m(windowMode) {
    placeWindow(460, 170);
    const bool reading = m == mode::READ;
    auto* text = new QLabel(
        fromText(reading ? utilityTexts::TEMP_COMP_READ_LABEL : utilityTexts::TEMP_COMP_WRITE_LABEL), this);
    text->setGeometry(scaled(20, 20, 140, 20));
    entry = new QLineEdit(this);
    entry->setObjectName(QStringLiteral("entry%1").arg(ENTRY_ID));
    entry->setGeometry(scaled(170, 20, 100, 20));
    // The read-mode field only displays; the write-mode field accepts hex digits up to DIGITS
    // characters.
    if (reading) {
        entry->setEnabled(false);
    } else {
        entry->setMaxLength(DIGITS);
        entry->setValidator(
            new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[A-Fa-f0-9]*")), entry));
    }
    action =
        new QPushButton(fromText(reading ? utilityTexts::CLOSE_BUTTON : utilityTexts::PROGRAM_BUTTON), this);
    action->setObjectName(QStringLiteral("command%1").arg(BUTTON_COMMAND));
    action->setGeometry(scaled(170, 80, 100, 30));
    connect(action, &QPushButton::clicked, this, &TTempCompWindow::buttonPressed);
}

// Each value is masked to its low byte and printed as two lowercase hex digits, so {0x12, 0xAB, 0,
// -1} gives "12ab00ff".
QString TTempCompWindow::displayText(const std::array<int, 4>& bytes) {
    QString text;
    for (const int b : bytes)
        text += QString::asprintf("%.2x", static_cast<unsigned>(b & 0xFF));
    return text;
}

// The display is built from the image after readBytes stored the reply there, not from the reply
// itself.
bool TTempCompWindow::open() {
    if (m == mode::WRITE)
        return true;
    if (!readBytes()) {
        giveUp();
        return false;
    }
    std::array<int, 4> bytes{};
    for (int i = 0; i < TEMP_COMP_BYTES; ++i)
        bytes[static_cast<std::size_t>(i)] = image().getSoftpot(ROW_RADIO_INFO, COL_TEMP_COMP_1 + i);
    entry->setText(displayText(bytes));
    return true;
}

bool TTempCompWindow::readBytes() {
    if (!openConnection())
        return false;
    sbep::ReplyBuffer reply{};
    try {
        onRadio([&] { radio().readTempComp(reply); });
    } catch (const Exception&) {
        closeConnection();
        report(utilityTexts::TEMP_COMP_NOT_READ);
        return false;
    }
    closeConnection();
    // A radio that does not know the request, or a reply without the four
    // bytes, must not show as data.
    if (sbep::frameOpcode(reply) == sbep::OP_UNSUPPORTED ||
        sbep::framePayload(reply).size() < FIRST_BYTE - 2 + TEMP_COMP_BYTES) {
        report(utilityTexts::TEMP_COMP_NOT_READ);
        return false;
    }
    // Reply bytes FIRST_BYTE to FIRST_BYTE + 3 go to the four temp comp columns in order.
    for (int i = 0; i < TEMP_COMP_BYTES; ++i)
        image().setSoftpot(ROW_RADIO_INFO, reply[FIRST_BYTE + static_cast<std::size_t>(i)],
                           COL_TEMP_COMP_1 + i);
    return true;
}

void TTempCompWindow::buttonPressed() {
    if (m == mode::READ)
        closeWindow();
    else
        programBytes();
}

// Digits are paired from the left: "12ab00ff" gives bytes 0x12, 0xAB, 0x00, 0xFF. The length check
// happens before any connection is opened.
void TTempCompWindow::programBytes() {
    const QString digits = entry->text().left(FIELD_READ_LIMIT);
    if (digits.size() != DIGITS) {
        report(utilityTexts::TEMP_COMP_LENGTH);
        return;
    }
    const std::string text = digits.toStdString();
    std::array<std::uint8_t, TEMP_COMP_BYTES> bytes{};
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] =
            static_cast<std::uint8_t>(convertUtil::hexToInt(std::string_view(text).substr(2 * i, 2), 2));
    if (!openConnection())
        return;
    bool written = false;
    try {
        // The radio acknowledges a write it refuses as well; only reading the
        // bytes back shows what it keeps.
        sbep::ReplyBuffer reply{};
        // The write and the read-back run in one radio-thread call, on the same connection.
        onRadio([&] {
            radio().writeSoftpotBytes(TEMP_COMP_TYPE, MODE_STORE, bytes);
            radio().readTempComp(reply);
        });
        // Success needs a supported reply whose four bytes from FIRST_BYTE equal those written; a
        // link Exception leaves written false, so it is reported as a failed write.
        written = sbep::frameOpcode(reply) != sbep::OP_UNSUPPORTED &&
                  std::equal(bytes.begin(), bytes.end(), reply.begin() + FIRST_BYTE);
    } catch (const Exception&) {
    }
    closeConnection();
    report(written ? utilityTexts::TEMP_COMP_WRITTEN : utilityTexts::TEMP_COMP_NOT_WRITTEN);
}

namespace {

// When open() fails, the unique_ptr deletes the window and its destructor clears openScreenId if
// it still holds this screen's number.
QWidget* makeTempComp(const screenRequest& request, TTempCompWindow::mode m) {
    auto window = std::make_unique<TTempCompWindow>(request.parent, request.context,
                                                    QString::fromUtf8(request.row.title), m);
    if (!window->open())
        return nullptr;
    return window.release();
}

} // namespace

QWidget* makeTempCompReadWindow(const screenRequest& request) {
    return makeTempComp(request, TTempCompWindow::mode::READ);
}

QWidget* makeTempCompWriteWindow(const screenRequest& request) {
    return makeTempComp(request, TTempCompWindow::mode::WRITE);
}
