/*
 * Base for the utility windows. Construction writes the window's screen number into
 * state.openScreenId; giveUp clears it during opening, and the destructor clears it only if it
 * still holds that number, so refused() tells the factory whether opening gave up. At most one
 * radio connection is held at a time: openConnection opens it lazily, and closeConnection or
 * destruction releases it. It also carries the serial check, the mismatch prompt with re-read, the
 * message calls and the font-scaled geometry.
 */
#include "utilities/TUtilityWindow.h"

#include "foundation/ScreenTexts.h"
#include "foundation/screenGeometry.h"
#include "link/LinkErrors.h"
#include "link/ProgramDirectory.h"
#include "operations/ApplicationState.h"
#include "operations/radioCommands.h"
#include "operations/radioConnection.h"
#include "operations/radioOperations.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMdiSubWindow>

namespace {

constexpr int WINDOW_X = 50;
constexpr int WINDOW_Y = 50;

} // namespace

TUtilityWindow::TUtilityWindow(QWidget* parent, const ScreenContext& context, int screenNumber,
                               const QString& title)
    : QWidget(parent), ctx(context), number(screenNumber) {
    setWindowTitle(title);
    setFont(geometry.font());
    ctx.state.openScreenId = number;
}

// The connection is released before openScreenId is touched; a screen number that another window
// has since written is left in place.
TUtilityWindow::~TUtilityWindow() {
    connection.reset();
    if (ctx.state.openScreenId == number)
        ctx.state.openScreenId = 0;
}

bool TUtilityWindow::refused() const {
    return ctx.state.openScreenId != number;
}

// Walks up the parent chain to the first enclosing QMdiSubWindow and closes that; a window shown
// outside the MDI area closes itself.
void TUtilityWindow::closeWindow() {
    for (QWidget* w = parentWidget(); w; w = w->parentWidget()) {
        if (auto* child = qobject_cast<QMdiSubWindow*>(w)) {
            child->close();
            return;
        }
    }
    close();
}

void TUtilityWindow::report(const UserMessage& message) const {
    ctx.presenter.show(message);
}

void TUtilityWindow::reportCommunicationError() const {
    report(screenTexts::COMMUNICATION_ERROR);
}

MessageAnswer TUtilityWindow::ask(const UserMessage& message, MessageButtons buttons) const {
    return ctx.presenter.ask(message, buttons);
}

void TUtilityWindow::giveUp() const {
    ctx.state.openScreenId = 0;
}

// Calling it again while a connection is held is a no-op that returns true. A PortInUseError gets
// a message built from the error, and any other Exception the fixed PORT_IN_USE text; both leave
// connected() false.
bool TUtilityWindow::openConnection() {
    if (connection)
        return true;
    try {
        connection = ctx.operations.connector().connect();
    } catch (const PortInUseError& e) {
        connection.reset();
        report(screenTexts::portFailure(e));
        return false;
    } catch (const Exception&) {
        connection.reset();
        report(screenTexts::PORT_IN_USE);
        return false;
    }
    return true;
}

void TUtilityWindow::closeConnection() {
    connection.reset();
}

// Dereferences the connection unchecked, so it may only be called between a successful
// openConnection and closeConnection.
EnhancedSBEP& TUtilityWindow::radio() {
    return connection->protocol();
}

// Runs the check on the radio thread against this window's context image; link exceptions
// propagate to the caller.
bool TUtilityWindow::serialMatches() {
    return onRadio([&] { return radioOperations::verifySerialNo(ctx.image, radio()); });
}

// The connection is released before the prompt, so none is held while the question waits or the
// read runs. Cancel returns false with no read; OK uses the context's readRadio if one is set,
// otherwise runs Read Radio directly without progress display.
bool TUtilityWindow::askReadNewRadio(std::string_view prompt) {
    closeConnection();
    const UserMessage question{std::string(prompt), std::string(screenTexts::MISMATCH_CAPTION),
                               MessageIcon::Information};
    if (ask(question, MessageButtons::OkCancel) != MessageAnswer::Ok)
        return false;
    if (ctx.readRadio) {
        ctx.readRadio();
    } else {
        NoProgress progress;
        radioCommandContext read{
            ctx.image, ctx.state, ctx.operations, ctx.presenter, progress, programDirectory(), {}, {}};
        readRadioCommand(read);
    }
    return true;
}

QRect TUtilityWindow::scaled(int x, int y, int w, int h) const {
    return geometry.rect(x, y, w, h);
}

// The scaled size is also the minimum, so the window cannot shrink below its laid-out size.
void TUtilityWindow::placeWindow(int width, int height) {
    const QRect r = scaled(WINDOW_X, WINDOW_Y, width, height);
    resize(r.size());
    setMinimumSize(r.size());
    move(r.topLeft());
}

// Qt stacks override cursors, so nested busyCursor objects each restore one level when destroyed.
TUtilityWindow::busyCursor::busyCursor() {
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
}

TUtilityWindow::busyCursor::~busyCursor() {
    QGuiApplication::restoreOverrideCursor();
}
