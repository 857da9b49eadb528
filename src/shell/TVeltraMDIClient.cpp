/*
 * Carries out the commands of the MDI area. runCommand checks the command's rule again, then
 * dispatches on the row's action. Every branch, including an empty one, ends with commandsChanged,
 * so the main window evaluates its rules again. Screens come from the screenRegistry filled in the
 * constructor, and they share one slot, appState.openScreenId, which screenSlotFree checks and
 * showScreen enforces. Archive loads and saves go through fileModule; a success updates the start
 * folder and emits archiveUsed. The status text is kept in `status`, so it survives until
 * setStatusFields hands over the labels.
 */
#include "shell/TVeltraMDIClient.h"

#include "foundation/infoDialogs.h"
#include "foundation/radioTask.h"
#include "link/ComIni.h"
#include "link/ProgramDirectory.h"
#include "link/SerialTrace.h"
#include "model/radiomodel.h"
#include "operations/archiveCommands.h"
#include "operations/archiveMessages.h"
#include "operations/radioOperationsMessages.h"
#include "shell/TCommSetupDialog.h"
#include "shell/THelpViewer.h"
#include "shell/TVeltraMDIChild.h"
#include "shell/comPortAccess.h"
#include "shell/helpTopics.h"
#include "shell/shellTexts.h"
#include "shell/startFolder.h"
#include "shell/veltraSetupWindow.h"

#include <QLabel>

using A = commandAction;

// ops is built from connector, and dataDir from programDir; both rely on the header declaring
// connector before ops and programDir before dataDir, so each is built before it is read.
TVeltraMDIClient::TVeltraMDIClient(QWidget* parent, ApplicationState& state, const shellServices& services,
                                   std::string directory)
    : QMdiArea(parent), appState(state), ui(services), ops(std::make_unique<radioOperations>(connector)),
      programDir(std::move(directory)), dataDir(dataDirectoryFor(programDir)) {
    appState.radioRead = false;
    appState.archiveLoaded = false;
    appState.setupPictureOpen = false;
    appState.tuningAllowed = true;
    // No status label exists yet (statusField is null); the text waits in `status` until
    // setStatusFields shows it.
    status = QString::fromLatin1(shellTexts::NO_DATA_STATUS.data(),
                                 static_cast<qsizetype>(shellTexts::NO_DATA_STATUS.size()));
    dialogData.caption.clear();
    // hasHandler, openScreen and the other screen commands find their factories and openers in
    // this registry, so an unregistered screen command stays disabled.
    registerScreens(screens);
}

// The explicit delete runs the screens' destructors before the members (storage among them) go;
// the QMdiArea base destructor would delete them only after the members are destroyed.
TVeltraMDIClient::~TVeltraMDIClient() {
    // The screens restore the radio while the image they use still exists.
    for (auto* child : subWindowList())
        delete child;
}

bool TVeltraMDIClient::initialiseComPort() {
    int port = readComIni();
    // -1 means no usable com.ini; the dialog gives the user one chance to write it, and the file
    // is then read again.
    if (port == -1) {
        TCommSetupDialog dialog(this);
        ui.dialogs.run(dialog);
        port = readComIni();
    }
    // Still -1 after the dialog: the caller ends the process with EXIT_COM_INI_MISSING.
    if (port == -1) {
        ui.messages.show(shellTexts::COM_INI_MISSING);
        return false;
    }
    testOpenComPort(port);
    appState.tuningAllowed = true;
    return true;
}

// Start-up counterpart of loadArchiveAt: loadArchiveOnStart loads without the dialogs.
void TVeltraMDIClient::loadStartupArchive(const std::string& path) {
    const auto outcome = loadArchiveOnStart(archiveFiles, path, storage, appState, ui.messages);
    if (outcome.statusText)
        showImageStatus(*outcome.statusText);
    if (outcome.result == archiveLoadResult::Loaded)
        usedArchive(path);
    // This load does not come through runCommand, which would otherwise emit the signal.
    emit commandsChanged();
}

void TVeltraMDIClient::setStatusFields(QLabel* text, QLabel* serial, QLabel* model) {
    statusField = text;
    serialField = serial;
    modelField = model;
    if (statusField)
        statusField->setText(status);
    // Serial and model stay hidden until showImageStatus has radio data to show.
    for (QLabel* field : {serialField, modelField})
        if (field)
            field->hide();
}

void TVeltraMDIClient::showImageStatus(const std::string& statusText) {
    const bool noData = statusText == radioMessages::NO_RADIO_STATUS;
    // The model number is padded with blanks (or zeros) to its field's length.
    std::string model(storage.getModelNumber());
    // The two-character view is needed: a plain " \0" would end at the NUL and trim only blanks.
    // "AB12  \0\0" becomes "AB12"; a value that is all padding gives npos, npos + 1 wraps to 0,
    // and the string ends empty.
    model.erase(model.find_last_not_of(std::string_view(" \0", 2)) + 1);
    const std::pair<QLabel*, std::string> fields[] = {
        {serialField,
         std::string(radioMessages::STATUS_SERIAL_LABEL) + std::string(storage.getSerialNumber())},
        {modelField, std::string(radioMessages::STATUS_MODEL_LABEL) + model},
    };
    // A missing label is skipped. A label is filled even for no data, but is shown only when there
    // is data.
    for (const auto& [field, text] : fields) {
        if (!field)
            continue;
        field->setText(QString::fromStdString(text));
        field->setVisible(!noData);
    }
    // With data, the serial and model fields carry the information and the text field is cleared;
    // only the no-data text itself is shown there.
    setStatusText(noData ? QString::fromStdString(statusText) : QString());
}

// The next file dialog opens in this archive's folder; archiveUsed feeds the recent-files list.
void TVeltraMDIClient::usedArchive(const std::string& path) {
    startFolder::rememberArchive(path);
    emit archiveUsed(QString::fromStdString(path));
}

// The text is kept even without a label, so a later setStatusFields can still show it.
void TVeltraMDIClient::setStatusText(const QString& text) {
    status = text;
    if (statusField) {
        statusField->setText(status);
        statusField->setToolTip(status); // a long path is cut in the field
    }
}

bool TVeltraMDIClient::busy() const {
    return radioTask::running();
}

// Screen-type actions need a factory or opener in the registry, and the printing actions need a
// handler from setCommandHandler. Every other action has its code in this class; NONE has none.
bool TVeltraMDIClient::hasHandler(const commandRow& row) const {
    switch (row.action) {
    case A::NONE:
        return false;
    case A::SCREEN:
    case A::PROGRAM_SERIAL:
    case A::TEMP_COMP_READ:
    case A::TEMP_COMP_WRITE:
    case A::BBO_UPDATE:
    case A::PA_BIAS_HIGH:
    case A::PA_BIAS_LOW:
        return screens.has(row.id);
    case A::PRINTER_SETUP:
    case A::PRINT_PREVIEW:
        // count, not operator[], so this const lookup inserts nothing.
        return extraHandlers.count(row.id) != 0;
    default:
        return true;
    }
}

// An unknown id, or a read or program under way, disables the command. Only an ITEM row needs a
// handler; submenu rows go straight to the rule. The rule terms come from the image, the flags and
// a default radiomodel.
bool TVeltraMDIClient::isCommandEnabled(int id) const {
    const commandRow* row = findCommand(id);
    if (!row || busy())
        return false;
    if (row->kind == entryKind::ITEM && !hasHandler(*row))
        return false;
    const radiomodel model;
    return commandEnabled(id, makeRuleTerms(storage, appState, model));
}

void TVeltraMDIClient::setCommandHandler(int id, std::function<void()> handler) {
    extraHandlers[id] = std::move(handler);
}

void TVeltraMDIClient::runCommand(int id) {
    const commandRow* row = findCommand(id);
    // The rule is checked again: a tool bar button or a shortcut may act
    // between two idle updates.
    if (!row || !isCommandEnabled(id))
        return;
    switch (row->action) {
    case A::NONE:
        break;
    case A::LOAD_ARCHIVE:
        loadArchive();
        break;
    case A::SAVE_ARCHIVE:
        saveArchive();
        break;
    case A::READ_RADIO:
        readRadio();
        break;
    case A::PROGRAM_ALL:
        programAll();
        break;
    case A::PRINTER_SETUP:
    case A::PRINT_PREVIEW:
        // This is reached only after isCommandEnabled, which for an item row has required the
        // handler to be set.
        extraHandlers[id]();
        break;
    // The close passes through the main window's closeEvent, which can refuse it while a radio
    // exchange or a screen is still open.
    case A::EXIT:
        if (window())
            window()->close();
        break;
    case A::SCREEN:
        openScreen(*row);
        break;
    case A::PA_BIAS_HIGH:
    case A::PA_BIAS_LOW:
    case A::BBO_UPDATE:
        // The slot is checked here too, because a registered opener replaces openScreen and its
        // check.
        if (!screenSlotFree(row->screen))
            break;
        if (const auto* opener = screens.opener(id))
            (*opener)(*this, *row);
        else
            openScreen(*row);
        break;
    case A::PROGRAM_SERIAL:
        programSerialNumber(*row);
        break;
    case A::TEMP_COMP_READ:
        tempComp(*row, false);
        break;
    case A::TEMP_COMP_WRITE:
        tempComp(*row, true);
        break;
    case A::COMM_SETTINGS:
        communicationSettings();
        break;
    case A::SERIAL_TRACE:
        toggleSerialTrace();
        break;
    case A::SETUP_PICTURE:
        // Only CM_PORTABLE_SETUP gives the portable picture; any other setup id gives the mobile
        // one.
        setupPicture(id == CM_PORTABLE_SETUP);
        break;
    case A::RADIO_INFO:
        radioInformation();
        break;
    case A::HELP_INDEX:
        showHelp(HELP_CONTENTS);
        break;
    case A::HELP_USING:
        showHelp(HELP_ON_HELP);
        break;
    case A::ABOUT:
        about();
        break;
    }
    emit commandsChanged();
}

// --- screens ------------------------------------------------------------------

ScreenContext TVeltraMDIClient::screenContext() {
    // The QPointer makes the screen's read-radio callback do nothing once this client has been
    // destroyed.
    QPointer<TVeltraMDIClient> self(this);
    return ScreenContext{storage,
                         appState,
                         *ops,
                         ui.messages,
                         [self] {
                             if (self)
                                 self->readRadio();
                         },
                         storeRecorder};
}

// openScreenId 0 means no screen is open. With screen 5 open, n = 7 shows the note and returns
// false; n = 5 returns false without a note, because that screen is already there.
bool TVeltraMDIClient::screenSlotFree(int n) {
    if (appState.openScreenId == 0)
        return true;
    if (appState.openScreenId != n)
        ui.messages.show(shellTexts::STILL_OPEN);
    return false;
}

TVeltraMDIChild* TVeltraMDIClient::showScreen(QWidget* screen, const QString& caption, bool tuningCheck) {
    if (!screen)
        return nullptr;
    // A screen that placed itself keeps its place inside the work area.
    const bool placed = screen->testAttribute(Qt::WA_Moved);
    const QPoint place = screen->pos();
    auto* child = new TVeltraMDIChild(this, caption, screen);
    addSubWindow(child);
    if (placed)
        child->move(place);
    child->adjustSize();
    child->showNormal();
    // A tuning screen opened while tuning is blocked gives up the slot, so the child is removed
    // just below.
    if (tuningCheck && !appState.tuningAllowed)
        appState.openScreenId = 0;
    // No screen holds the slot after showing, so the child is deleted and nullptr returned.
    if (appState.openScreenId == 0) {
        delete child;
        return nullptr;
    }
    // When the screen's window closes, the commands are evaluated again.
    connect(child, &QObject::destroyed, this, &TVeltraMDIClient::commandsChanged);
    return child;
}

void TVeltraMDIClient::openScreen(const commandRow& row) {
    if (!screenSlotFree(row.screen))
        return;
    const auto* factory = screens.factory(row.id);
    if (!factory)
        return;
    showScreen((*factory)(screenRequest{this, screenContext(), row}), QString::fromUtf8(row.caption));
}

void TVeltraMDIClient::setupPicture(bool portable) {
    const int n = portable ? veltraSetupWindow::PORTABLE_SCREEN : veltraSetupWindow::MOBILE_SCREEN;
    // setupPictureOpen also blocks a second picture, whichever slot it would use.
    if (!screenSlotFree(n) || appState.setupPictureOpen)
        return;
    appState.setupPictureOpen = true;
    const auto path = QString::fromStdString(dataDir) +
                      (portable ? QStringLiteral("/portablesetup.bmp") : QStringLiteral("/mobilesetup.bmp"));
    auto* picture = new veltraSetupWindow(this, appState, portable, path);
    // The move sets Qt::WA_Moved, so showScreen keeps the picture at this place.
    picture->move(1, 1);
    // A picture of the cabling tunes nothing, so it shows also while tuning is blocked.
    showScreen(picture, QStringLiteral("Radio Setup"), false);
}

void TVeltraMDIClient::programSerialNumber(const commandRow& row) {
    // Only a radio whose serial number is still the blank value can receive one.
    if (storage.getSerialNumber() != shellTexts::BLANK_SERIAL) {
        ui.messages.show(shellTexts::SERIAL_NOT_BLANK);
        return;
    }
    if (!screenSlotFree(row.screen))
        return;
    const auto* factory = screens.factory(row.id);
    if (!factory)
        return;
    QWidget* screen = nullptr;
    try {
        screen = (*factory)(screenRequest{this, screenContext(), row});
    } catch (const std::exception& e) {
        // The factory reports its refusal by throwing. OK on the warning runs Read Radio; Cancel
        // leaves everything as it is.
        if (ui.messages.ask({e.what(), "WARNING", MessageIcon::Information}, MessageButtons::OkCancel) ==
            MessageAnswer::Ok)
            readRadio();
        return;
    }
    if (!screen)
        return;
    // This screen closes itself when it cannot work; it is shown as it is.
    auto* child = new TVeltraMDIChild(this, QString::fromUtf8(row.caption), screen);
    addSubWindow(child);
    child->adjustSize();
    child->showNormal();
    connect(child, &QObject::destroyed, this, &TVeltraMDIClient::commandsChanged);
}

void TVeltraMDIClient::tempComp(const commandRow& row, bool write) {
    const int n = row.screen;
    // This is the same rule as screenSlotFree, but with a note that names the read or the write.
    if (appState.openScreenId != 0) {
        if (appState.openScreenId != n)
            ui.messages.show(write ? shellTexts::CLOSE_BEFORE_TEMP_COMP_WRITE
                                   : shellTexts::CLOSE_BEFORE_TEMP_COMP_READ);
        return;
    }
    const auto* factory = screens.factory(row.id);
    if (!factory)
        return;
    // The slot is claimed before the factory runs and given back if it yields no screen;
    // showScreen then keeps the child because openScreenId is n.
    appState.openScreenId = n;
    QWidget* screen = (*factory)(screenRequest{this, screenContext(), row});
    if (!screen) {
        appState.openScreenId = 0;
        return;
    }
    showScreen(screen, QString::fromUtf8(row.caption), false);
}

void TVeltraMDIClient::readRadioFrom(QWidget* screen) {
    // The walk goes up the parents to the client. A screen outside any client triggers no read.
    for (QWidget* w = screen; w; w = w->parentWidget())
        if (auto* client = qobject_cast<TVeltraMDIClient*>(w)) {
            client->readRadio();
            return;
        }
}

// --- archives -----------------------------------------------------------------

void TVeltraMDIClient::loadArchive(const std::string& startDirectory) {
    // A copy, so the caption and directory set here do not change the stored dialog data.
    fileDialogRequest request = dialogData;
    request.caption = "Load Archive File";
    request.directory = startDirectory.empty() ? startFolder::forDialogs() : startDirectory;
    if (const auto path = ui.files.openFileName(request))
        loadArchiveAt(*path);
}

void TVeltraMDIClient::loadArchiveAt(const std::string& path) {
    const auto outcome = loadArchiveFile(archiveFiles, path, storage, appState, ui.messages);
    if (outcome.statusText)
        showImageStatus(*outcome.statusText);
    if (outcome.result == archiveLoadResult::Loaded)
        usedArchive(path);
}

void TVeltraMDIClient::saveArchive() {
    fileDialogRequest request = dialogData;
    request.caption = "Save Archive File";
    request.directory = startFolder::forDialogs();
    const auto path = ui.files.saveFileName(request);
    if (!path)
        return;
    // Only a successful save is remembered for the dialogs and the recent list.
    if (saveArchiveFile(archiveFiles, *path, storage, ui.messages))
        usedArchive(*path);
}

// --- dialogs and help -----------------------------------------------------------

void TVeltraMDIClient::communicationSettings() {
    TCommSetupDialog dialog(this);
    ui.dialogs.run(dialog);
}

void TVeltraMDIClient::toggleSerialTrace() {
    // A running trace is stopped without a dialog; cancelling the file dialog starts nothing.
    if (SerialTrace::fileEnabled()) {
        SerialTrace::disable();
        return;
    }
    const auto path = ui.files.saveFileName(fileDialogFor("Serial Trace File", "Trace files (*.txt)", "txt"));
    if (path && !SerialTrace::enable(*path))
        ui.messages.show({"The serial trace file " + *path + " could not be opened for writing.", " WARNING",
                          MessageIcon::Exclamation});
}

void TVeltraMDIClient::radioInformation() {
    TRadioInfoDialog dialog(this, storage);
    ui.dialogs.run(dialog);
}

void TVeltraMDIClient::about() {
    TVeltraAboutDlg dialog(window());
    ui.dialogs.run(dialog);
}

THelpViewer& TVeltraMDIClient::helpWindow() {
    // The viewer is made on first use and then reused; the main window, its parent, owns it.
    if (!help)
        help = new THelpViewer(window(), QString::fromStdString(manualDirectory()));
    return *help;
}

void TVeltraMDIClient::showHelp(int context) {
    helpWindow().showContext(context);
}

void TVeltraMDIClient::contextHelp() {
    // The help topic follows the open screen; with no screen open, openScreenId is 0.
    helpWindow().showScreen(appState.openScreenId);
}

THelpViewer* TVeltraMDIClient::helpViewer() const {
    return help;
}
