// Construction, layout and the Qt side of the tuning pattern: how slider,
// spinner, field and button events reach the pattern's operations.
#include "screens/TuningScreen.h"

#include "foundation/softpotStoreRecorder.h"

#include "foundation/ScreenTexts.h"
#include "foundation/screenFont.h"
#include "model/RF_Frequency.h"
#include "model/radioStorage.h"
#include "operations/ApplicationState.h"
#include "screens/TTuningSlider.h"
#include "screens/TVeltraEditBox.h"
#include "screens/TVeltraSpinner.h"
#include "screens/screenPictures.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <algorithm>
#include <cmath>

namespace {

// Sizes and positions here are unscaled; each one goes through scaled() so that it follows the
// screen font's scale.
constexpr int FIELD_HEIGHT = 20;
constexpr int WINDOW_X = 50;
constexpr int WINDOW_Y = 50;
// The distance between row tops: row 0 starts at y 30 and row 2 at 30 + 2 * 30 = 90, before
// scaling.
constexpr int ROW_PITCH = 30;

// Builds the QString from the view's own length rather than from a terminator, so the conversion
// stops at the end of the view.
QString fromText(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

// The base takes the description's number, title, caption, mismatch prompt and restore. The range
// starts as the description's, and readRadioRules may change the maximum later. font_ is built in
// the initializer list so that the body can take scale_ from it.
TuningScreen::TuningScreen(const ScreenContext& context, const screenDescription& description,
                           QWidget* parent)
    : TRadioScreen(context,
                   {description.number, description.title, description.caption, description.mismatchPrompt,
                    description.restore},
                   parent),
      description_(description), minimum_(description.minimum), maximum_(description.maximum),
      font_(makeScreenFont()) {
    scale_ = screenScale(font_);
    // A single-shot timer with a zero interval fires once control is back in the event loop, so
    // every thumb move queued before then collapses into one THUMB_TRACK.
    thumbTimer_.setSingleShot(true);
    thumbTimer_.setInterval(0);
    connect(&thumbTimer_, &QTimer::timeout, this, &TuningScreen::runQueuedThumbTrack);
}

// The timer is stopped and the queued row dropped, so no queued thumb track can start once
// destruction has begun.
TuningScreen::~TuningScreen() {
    thumbTimer_.stop();
    queuedThumbRow_.reset();
}

QRect TuningScreen::windowRect() const {
    return scaled(WINDOW_X, WINDOW_Y, description_.layout.windowWidth, description_.layout.windowHeight);
}

// Each coordinate is multiplied by scale_ and rounded to the nearest integer. At scale 1.25, (250,
// 30, 300, 20) becomes (313, 38, 375, 25).
QRect TuningScreen::scaled(int x, int y, int w, int h) const {
    const auto s = [this](int v) { return static_cast<int>(std::lround(v * scale_)); };
    return {s(x), s(y), s(w), s(h)};
}

// The order matters. The radio rules set the range before the rows are built with it, the screen
// number is claimed before the opening sequence talks to the radio, and the fields are filled only
// after that sequence.
bool TuningScreen::open() {
    applyRadioRules();
    buildControls();
    move(windowRect().topLeft());
    claimScreenNumber();
    prepareRadio();
    setupFields();
    return state().openScreenId != 0;
}

// Fills a format whose one conversion takes the current maximum. The 160-byte buffer cuts off
// anything longer.
std::string TuningScreen::formatText(const char* format) const {
    char buffer[160];
    std::snprintf(buffer, sizeof buffer, format, maximum_);
    return buffer;
}

void TuningScreen::buildControls() {
    setFont(font_);
    const QRect window = windowRect();
    resize(window.size());
    // The controls sit at fixed scaled positions, so the window may not shrink below the size that
    // holds them.
    setMinimumSize(window.size());

    const screenLayout& layout = description_.layout;
    const auto caption = [this](std::string_view text, int x) {
        auto* label = new QLabel(fromText(text), this);
        label->move(scaled(x, 10, 0, 0).topLeft());
        label->adjustSize();
    };
    // A screen's own point caption replaces the frequency caption when the description gives one.
    caption(description_.pointCaption ? std::string_view(description_.pointCaption)
                                      : screenTexts::FREQUENCY_CAPTION,
            20);
    caption(screenTexts::DEFAULT_CAPTION, 190);
    caption(screenTexts::WORKING_CAPTION, layout.workingCaptionX);

    // Only the description's rows are built; entries of rows_ beyond rowCount() keep null
    // controls, which is why every row loop stops at rowCount().
    for (int row = 0; row < rowCount(); ++row)
        buildRow(row);

    // Only transmit screens get the PTT button. Program then moves right to make room for it, and
    // the icon loop below skips the null pttButton_.
    if (description_.transmit()) {
        pttButton_ = new QPushButton(fromText(screenTexts::PTT_BUTTON), this);
        pttButton_->setGeometry(scaled(20, layout.buttonY, 100, 30));
        pttButton_->setIcon(pttPicture());
        connect(pttButton_, &QPushButton::clicked, this, [this] { runAction([&] { togglePTT(); }); });
    }
    programButton_ = new QPushButton(fromText(screenTexts::PROGRAM_BUTTON), this);
    const int programX = description_.transmit() ? 130 : 20;
    programButton_->setGeometry(scaled(programX, layout.buttonY, 100, 30));
    programButton_->setIcon(programPicture());
    for (QPushButton* button : {pttButton_, programButton_}) {
        if (button)
            button->setIconSize(scaled(0, 0, 25, 25).size());
    }
    connect(programButton_, &QPushButton::clicked, this, [this] { runAction([&] { program(); }); });

    statusLine_ = new QLineEdit(this);
    statusLine_->setReadOnly(true);
    statusLine_->setFocusPolicy(Qt::NoFocus);
    statusLine_->setGeometry(scaled(layout.statusX, layout.statusY, 600, layout.statusHeight));

    noteLine_ = new QLabel(noteText_, this);
    noteLine_->setGeometry(scaled(10, layout.noteY, layout.noteWidth, 20));

    buildExtras();
}

// Resets the maximum and the note before readRadioRules, so a rule of a radio read earlier does
// not stick. noteLine_ is still null on the first call, which comes before buildControls; the
// label then starts from noteText_.
void TuningScreen::applyRadioRules() {
    maximum_ = description_.maximum;
    noteText_.clear();
    readRadioRules();
    if (noteText_.isEmpty())
        noteText_ = QString::fromStdString(formatText(description_.noteLine));
    if (noteLine_)
        noteLine_->setText(noteText_);
}

void TuningScreen::buildRow(int row) {
    // Row 0 sits at y 30 and each later row ROW_PITCH below it.
    const int y = 30 + ROW_PITCH * row;
    rowControls& c = rows_[row];

    // Read-only, not disabled: the frequency is what the technician sets on
    // the test set, and greyed text is hard to read. They take no input.
    c.frequency = new QLineEdit(this);
    c.frequency->setGeometry(scaled(10, y, 150, FIELD_HEIGHT));
    c.defaultValue = new QLineEdit(this);
    c.defaultValue->setGeometry(scaled(200, y, 40, FIELD_HEIGHT));
    for (QLineEdit* field : {c.frequency, c.defaultValue}) {
        field->setReadOnly(true);
        field->setFocusPolicy(Qt::NoFocus);
    }

    c.slider = new TTuningSlider(this);
    c.slider->setGeometry(scaled(250, y, 300, FIELD_HEIGHT));
    c.slider->setRange(minimum_, maximum_);
    c.slider->setSingleStep(1);
    // A single step of 1 and a page step of 10 match the working field's Up/Down and Page keys.
    // The slider stays disabled until setupFields finds the row's point present.
    c.slider->setPageStep(10);
    c.slider->setEnabled(false);

    c.working = new TVeltraEditBox(presenter(), *c.slider, minimum_, maximum_, this);
    // (560, y, 60, 20) less the part the spinner takes at its right edge, as an
    // up-down control narrows the field it is attached to.
    c.working->setGeometry(scaled(560, y, 49, FIELD_HEIGHT));
    c.working->setEnabled(false);

    c.spinner = new TVeltraSpinner(*c.working, this);
    c.spinner->setGeometry(scaled(609, y, 20, FIELD_HEIGHT));
    c.spinner->setRange(minimum_, maximum_);
    c.spinner->setEnabled(false);
    c.spinner->raise();

    // Each lambda captures its row, so one handler serves every row. Every handler except the
    // queued drag first flushes a pending thumb track, so the radio gets the drag's last position
    // before anything new.
    connect(c.slider, &QScrollBar::actionTriggered, this,
            [this, row](int action) { sliderAction(row, action); });
    connect(c.slider, &TTuningSlider::thumbRepeated, this, [this, row] { queueThumbTrack(row); });
    // A context-menu jump is handled as a page step: onSlider reads the thumb where the jump left
    // it, writes it and closes the connection.
    connect(c.slider, &TTuningSlider::jumped, this, [this, row] {
        flushThumbTrack();
        runAction([&] { onSlider(row, sliderCode::PAGE_DOWN); });
    });
    // On release the connection is closed only if the drag marked a close pending; see onSlider.
    connect(c.slider, &QScrollBar::sliderReleased, this, [this, row] {
        flushThumbTrack();
        runAction([&] { onEndScroll(row); });
    });
    connect(c.spinner, &TVeltraSpinner::endScroll, this, [this, row] {
        flushThumbTrack();
        runAction([&] { onSpinnerEnd(row); });
    });
    connect(c.working, &TVeltraEditBox::valueEntered, this, [this, row] {
        flushThumbTrack();
        runAction([&] { onValueEntered(row); });
    });
}

// ---- Events to operations ---------------------------------------------------

void TuningScreen::aboutToClose() {
    // Sends a queued drag position before the screen closes. The stop then also catches a timer
    // that was started again while that write ran.
    flushThumbTrack();
    thumbTimer_.stop();
}

void TuningScreen::beforeMessage() {
    // The box takes the release of a held arrow or thumb; a repeat left
    // running would step the slider behind it and talk to the radio after.
    for (int row = 0; row < rowCount(); ++row)
        rows_[row].slider->letGo();
    // A queued drag position is dropped rather than sent, so nothing reaches the radio from behind
    // the box.
    thumbTimer_.stop();
    queuedThumbRow_.reset();
}

// Sub actions map to the UP codes and Add actions to the DOWN codes. onSlider only tells
// THUMB_TRACK and OTHER apart from the rest, so every other code ends in one live write and a
// closed connection.
void TuningScreen::sliderAction(int row, int action) {
    sliderCode code = sliderCode::OTHER;
    switch (action) {
    case QAbstractSlider::SliderSingleStepSub:
        code = sliderCode::LINE_UP;
        break;
    case QAbstractSlider::SliderSingleStepAdd:
        code = sliderCode::LINE_DOWN;
        break;
    case QAbstractSlider::SliderPageStepSub:
        code = sliderCode::PAGE_UP;
        break;
    case QAbstractSlider::SliderPageStepAdd:
    case QAbstractSlider::SliderToMaximum: // the context menu's "Right edge"
        code = sliderCode::PAGE_DOWN;
        break;
    case QAbstractSlider::SliderToMinimum: // "Left edge"
        code = sliderCode::PAGE_UP;
        break;
    case QAbstractSlider::SliderMove:
        // A move while the thumb is held belongs to a drag and is coalesced, not written at once.
        if (rows_[row].slider->isSliderDown()) {
            queueThumbTrack(row);
            return;
        }
        // The mouse wheel moves without a drag: one step at a time.
        code = sliderCode::LINE_DOWN;
        break;
    default:
        // Any other action, such as SliderNoAction, reaches no operation.
        return;
    }
    flushThumbTrack();
    runAction([&] { onSlider(row, code); });
}

// A move on another row first sends the pending row's position, so switching rows never loses the
// first row's last position. Moves on the same row only renew the queue, and onSlider reads the
// thumb when the track runs, so only the newest position is sent.
void TuningScreen::queueThumbTrack(int row) {
    if (queuedThumbRow_ && *queuedThumbRow_ != row)
        flushThumbTrack();
    queuedThumbRow_ = row;
    if (!thumbTimer_.isActive())
        thumbTimer_.start();
}

void TuningScreen::runQueuedThumbTrack() {
    if (!queuedThumbRow_)
        return;
    // The row stays queued; actionEnded starts the timer again.
    if (actionRunning())
        return; // picked up again when the running action ends
    const int row = *queuedThumbRow_;
    // The queue is cleared before the action runs, so actionEnded does not see it and restart the
    // timer for a track that is already running.
    queuedThumbRow_.reset();
    runAction([&] { onSlider(row, sliderCode::THUMB_TRACK); });
}

// Runs the queued track at once instead of waiting for the timer.
void TuningScreen::flushThumbTrack() {
    thumbTimer_.stop();
    runQueuedThumbTrack();
}

void TuningScreen::actionEnded() {
    // Only the drag timer can arrive while an action runs (message boxes and
    // the read's progress window run events); it is picked up here.
    if (queuedThumbRow_) {
        // Starting the timer here rather than running the track directly lets the running action
        // unwind first.
        if (!thumbTimer_.isActive())
            thumbTimer_.start();
        return;
    }
    // A thumb let go while an action ran (a box took the release) had its end
    // of scroll refused: its connection must not outlive the drag.
    const bool thumbHeld = std::any_of(rows_.begin(), rows_.begin() + rowCount(),
                                       [](const rowControls& c) { return c.slider->isSliderDown(); });
    if (holdsConnection() && !thumbHeld)
        closeConnection();
}

// ---- Small helpers ------------------------------------------------------------

int TuningScreen::storedValue(int row) const {
    // Values live in the description's softpot row, one column per row starting at firstColumn.
    return image().getSoftpot(description_.softpotRow, cellColumn(row));
}

void TuningScreen::storeValue(int row, int value) {
    // The previous value is read before the write, so that recordStored gets both the old and the
    // new value.
    const int previous = image().getSoftpot(description_.softpotRow, cellColumn(row));
    image().setSoftpot(description_.softpotRow, value, cellColumn(row));
    std::string point;
    // Only seven-point rows with a point are described. The transmit code is used, and the receive
    // code only when the point has no transmit code; one-point screens record an empty point.
    if (description_.kind == screenKind::SEVEN_POINT && points_[row].index > 0) {
        const int code = points_[row].txCode != 0 ? points_[row].txCode : points_[row].rxCode;
        // %f prints six decimals: a point at 150.5 MHz reads "F3 (150.500000 MHz)".
        point = QString::asprintf("F%d (%f MHz)", points_[row].index, frequencyMHz(code)).toStdString();
    }
    recordStored(point, previous, value);
}

void TuningScreen::showDefault(int row, int value) {
    rows_[row].defaultValue->setText(QString::number(value));
}

double TuningScreen::frequencyMHz(int code) const {
    RF_Frequency frequency;
    // The frequency comes from the image's base value together with the point's code, each
    // narrowed to 16 bits.
    const int base = image().getSoftpot(ROW_RADIO_INFO, COL_FREQUENCY_BASE);
    return frequency.toMHz(static_cast<std::uint16_t>(base), static_cast<std::uint16_t>(code));
}

void TuningScreen::setStatus(const QString& text) {
    statusLine_->setText(text);
}

QString TuningScreen::keyedText(int row) const {
    // The text always uses the transmit code, as it is shown only on key-up.
    return QString::asprintf(screenTexts::KEYED_AT, frequencyMHz(points_[row].txCode));
}
