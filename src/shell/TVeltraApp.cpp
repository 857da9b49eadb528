/*
 * Runs the window program from its arguments to shutdown. `start` optionally launches a simulated
 * radio, pointing every COM number at it, and a simulated test set named in the instrument
 * variable. It then builds the main window with its workbench, history and print handlers,
 * initialises the COM port and schedules the startup archive. The destructor runs `shutDown`
 * first, which closes the window and resets the radio, and then stops the simulation, restoring
 * the COM overrides and the instrument variable.
 */
#include "shell/TVeltraApp.h"

#include "link/ProgramDirectory.h"
#include "link/SerialPortMap.h"
#include "link/instrumentSettings.h"
#include "model/modelCatalogue.h"
#include "report/print/reportPrinting.h"
#include "shell/TVeltraMDIClient.h"
#include "shell/TVeltraMainWindow.h"
#include "shell/comPortAccess.h"
#include "shell/shellTexts.h"
#include "shell/workbenchWiring.h"
#include "shell/startFolder.h"
#include "sim/radioProfile.h"
#include "sim/simulatedRadio.h"
#include "sim/simulatedTestSet.h"
#include "shell/THistory.h"

#include <QCoreApplication>
#include <QFont>
#include <QTimer>

#include <cstdlib>

namespace {

// Set by each constructor, and cleared by a destructor only when it still points at that object.
TVeltraApp* current = nullptr;

// COM numbers com.ini can name.
constexpr int FIRST_PORT = 0;
constexpr int LAST_PORT = 9;

} // namespace

// "--simulate=name" keeps the text after its 11 characters, so "--simulate=hp" gives profile "hp".
// Every other argument is rejoined with single spaces, so a path split at its spaces becomes one
// path again. Any such argument also turns on loading at start.
veltraOptions parseVeltraArguments(const QStringList& arguments) {
    veltraOptions o;
    QStringList rest;
    for (const QString& a : arguments) {
        if (a == QLatin1String("--simulate")) {
            o.simulate = true;
        } else if (a.startsWith(QLatin1String("--simulate="))) {
            o.simulate = true;
            o.simulateProfile = a.mid(11).toStdString();
        } else {
            rest << a;
        }
    }
    // The whole path is kept: a cut path would name another file.
    o.startupText = rest.join(' ').toStdString();
    o.loadOnStart = !rest.isEmpty();
    return o;
}

TVeltraApp::TVeltraApp(veltraOptions startOptions, const shellServices& ui)
    : options(std::move(startOptions)), services(ui) {
    current = this;
    // Without a given program directory, the executable's own directory is used.
    if (options.programDirectory.empty())
        options.programDirectory = QCoreApplication::applicationDirPath().toStdString();
    setProgramDirectory(options.programDirectory);
    recent = std::make_unique<recentFilesList>(recentFilesPath(recentFilesList::FILE_NAME), RECENT_FILES);
    // File dialogs open where the technician kept archives last time.
    if (const auto entries = recent->entries(); !entries.empty())
        startFolder::rememberArchive(entries.front());
    reportPrinter = std::make_unique<reportPrinting>(services);
    // The screens are laid out for this face; where it is missing a serif of the same metrics stands in.
    QFont::insertSubstitution(QStringLiteral("Times New Roman"), QStringLiteral("Liberation Serif"));
}

TVeltraApp::~TVeltraApp() {
    shutDown();
    stopSimulation();
    reportPrinter.reset();
    recent.reset();
    if (current == this)
        current = nullptr;
}

TVeltraApp* TVeltraApp::instance() {
    return current;
}

QString TVeltraApp::title() {
    return QString::fromUtf8(shellTexts::APPLICATION_TITLE.data(),
                             static_cast<qsizetype>(shellTexts::APPLICATION_TITLE.size()));
}

bool TVeltraApp::startSimulation() {
    try {
        // On any exception the radio is dropped and a message is shown, and `start` then returns
        // 1. Only after the radio runs are COM numbers 0 to 9 redirected to its device.
        radio = std::make_unique<sim::simulatedRadio>(sim::radioProfile::load(options.simulateProfile));
        radio->start();
    } catch (const std::exception& e) {
        radio.reset();
        services.messages.show({std::string("The simulated radio could not be started: ") + e.what(), "ERROR",
                                MessageIcon::Exclamation});
        return false;
    }
    for (int n = FIRST_PORT; n <= LAST_PORT; ++n)
        setComDeviceOverride(n, radio->devicePath());
    startSimulatedTestSet();
    return true;
}

void TVeltraApp::startSimulatedTestSet() {
    try {
        testSet = std::make_unique<sim::simulatedTestSet>(*radio); // 127.0.0.1, a free port
        testSet->start();
    } catch (const std::exception& e) {
        // The radio works without it; only the instrument features miss it.
        testSet.reset();
        services.messages.show({std::string("The simulated test set could not be started: ") + e.what(),
                                " WARNING", MessageIcon::Exclamation});
        return;
    }
    // The previous value is saved so `stopSimulation` can restore it, or unset the variable when
    // there was none. If the test set failed, the variable is left as it was.
    if (const char* before = std::getenv(INSTRUMENT_VARIABLE))
        instrumentBefore = before;
    setenv(INSTRUMENT_VARIABLE, testSet->address().c_str(), 1);
}

// The test set stops before the radio, and the COM overrides are cleared only when a radio was
// running.
void TVeltraApp::stopSimulation() {
    if (testSet) {
        testSet.reset();
        if (instrumentBefore)
            setenv(INSTRUMENT_VARIABLE, instrumentBefore->c_str(), 1);
        else
            unsetenv(INSTRUMENT_VARIABLE);
    }
    if (radio) {
        radio->stop();
        for (int n = FIRST_PORT; n <= LAST_PORT; ++n)
            clearComDeviceOverride(n);
        radio.reset();
    }
}

// Returns 1 when the simulation cannot start, EXIT_COM_INI_MISSING when the COM port cannot be
// initialised (the window is destroyed first), and 0 otherwise. A catalogue error only warns.
int TVeltraApp::start() {
    if (options.simulate && !startSimulation())
        return 1;
    const auto catalogue = modelCatalogue::load(dataDirectoryFor(options.programDirectory));
    if (!catalogue.error.empty())
        services.messages.show({catalogue.error, " WARNING", MessageIcon::Exclamation});

    window =
        std::make_unique<TVeltraMainWindow>(appState, services, options.programDirectory, radio != nullptr,
                                            radio ? QString::fromStdString(radio->devicePath()) : QString());
    TVeltraMDIClient* client = window->client();
    TWorkbench* workbench = addWorkbench(*window, *recent, services);
    new THistory(*window, *workbench, services); // a child of the window
    client->setCommandHandler(CM_PRINTER_SETUP, [this, client] {
        reportPrinter->printerSetup(client->image(), client->state(), window.get());
    });
    client->setCommandHandler(CM_PRINT_PREVIEW, [this, client] {
        reportPrinter->printPreview(client->image(), client->state(), window.get());
    });
    if (!client->initialiseComPort()) {
        window.reset();
        return EXIT_COM_INI_MISSING;
    }
    if (options.loadOnStart) {
        // Once the event loop runs, that is once the main window is shown:
        // the loaded note (or the failure) then stands over the window, and
        // still comes before the technician can act.
        QTimer::singleShot(0, window.get(), [this, client] {
            client->loadStartupArchive(options.startupText);
            window->updateCommands();
        });
    }
    // Sets the commands for the state right after start; the queued load refreshes them again
    // afterwards.
    window->updateCommands();
    return 0;
}

// The flag makes repeated calls harmless, for example an earlier call followed by the one in the
// destructor. The radio is reset only after the window and its screens are gone.
void TVeltraApp::shutDown() {
    if (shutDownDone)
        return;
    shutDownDone = true;
    if (window) {
        // Each open screen restores the radio as it is destroyed.
        window->close();
        window.reset();
        resetRadioIgnoringFailures();
    }
}
