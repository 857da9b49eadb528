// Window application figures, offscreen:
// - start_ms: the time from process start until the main window is shown;
// - rss_mb: the resident memory after a Read Radio of the simulated radio
//   with the main window open;
// - max_stall_ms: the longest time the window's event loop did not run
//   during a scripted screen run against the simulated radio at the pace of
//   a 9600-baud line (Transmit High Power: open, PTT Toggle, 20 slider steps,
//   Program, close), run once with a radio that answers everything and once
//   with a radio that stays silent for one exchange (a slider step's live
//   write, which the link then tries again).
// Ends with the line
//     gui_bench: start_ms=S rss_mb=M max_stall_ms=T
// (goals: S below 1000, M below 100, T at most 50 in both runs; T is the
// larger of the two runs, each run's own figure is printed before it).
#include "foundation/scriptedPresenter.h"
#include "link/ComIni.h"
#include "link/LinkTiming.h"
#include "link/SerialPortMap.h"
#include "screens/TVeltraEditBox.h"
#include "screens/transmitPowerWindows.h"
#include "shell/TVeltraApp.h"
#include "shell/TVeltraMDIClient.h"
#include "shell/TVeltraMainWindow.h"
#include "shell/commandTable.h"
#include "sim/faultPlan.h"
#include "sim/radioProfile.h"
#include "sim/simulatedRadio.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

namespace {

// Milliseconds since this process started, from its start time in /proc.
double msSinceProcessStart() {
    std::ifstream in("/proc/self/stat");
    std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Fields after the command name (which may hold blanks) start after ')'.
    std::istringstream rest(stat.substr(stat.rfind(')') + 2));
    std::string field;
    unsigned long long startTicks = 0;
    for (int i = 3; i <= 22 && rest >> field; ++i)
        if (i == 22)
            startTicks = std::stoull(field);
    timespec now{};
    clock_gettime(CLOCK_BOOTTIME, &now);
    const double nowMs = now.tv_sec * 1000.0 + now.tv_nsec / 1e6;
    return nowMs - startTicks * 1000.0 / static_cast<double>(sysconf(_SC_CLK_TCK));
}

double residentMegabytes() {
    std::ifstream in("/proc/self/status");
    for (std::string line; std::getline(in, line);)
        if (line.rfind("VmRSS:", 0) == 0)
            return std::stod(line.substr(6)) / 1024.0;
    return 0;
}

// The longest gap between two runs of a 5 ms timer: how long the event loop
// was kept from running.
class stallMeter {
public:
    stallMeter() {
        timer_.setInterval(5);
        timer_.setTimerType(Qt::PreciseTimer);
        QObject::connect(&timer_, &QTimer::timeout, [this] { tick(); });
    }
    void start() {
        longest_ = 0;
        clock_.start();
        timer_.start();
    }
    double stop() {
        tick();
        timer_.stop();
        return static_cast<double>(longest_) / 1e6;
    }

private:
    void tick() {
        const qint64 gap = clock_.nsecsElapsed();
        clock_.restart();
        longest_ = std::max(longest_, gap);
    }
    QTimer timer_;
    QElapsedTimer clock_;
    qint64 longest_ = 0;
};

// Open Transmit High Power, PTT Toggle, 20 slider steps (Down in the working
// field of the selected point: lower power, which the radio always takes), Program, close. False when a step
// did not happen as it should.
bool screenRun(TVeltraMainWindow& window, sim::simulatedRadio& radio, bool silentOnce) {
    TVeltraMDIClient& client = *window.client();
    client.runCommand(CM_TX_POWER_HIGH);
    QMdiSubWindow* frame = client.activeSubWindow();
    auto* screen = frame ? frame->findChild<TTransmitHighPowerWindow*>() : nullptr;
    if (!screen)
        return false;
    QTest::mouseClick(screen->pttButton(), Qt::LeftButton);
    if (!screen->isKeyed())
        return false;
    TVeltraEditBox* field = screen->workingField(0);
    field->setFocus();
    const int before = field->value();
    for (int step = 0; step < 20; ++step) {
        if (silentOnce && step == 10)
            radio.injectFault(sim::faultRule::parse("silence"));
        QTest::keyClick(field, Qt::Key_Down);
    }
    if (field->value() != std::max(before - 20, 0))
        return false;
    QTest::mouseClick(screen->programButton(), Qt::LeftButton);
    frame->close();
    QApplication::processEvents();
    return client.subWindowList().isEmpty();
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);

    const auto dir =
        std::filesystem::temp_directory_path() / ("veltra-gui-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    const auto binDir = std::filesystem::path(QCoreApplication::applicationDirPath().toStdString());
    for (const char* f : {"title.bmp", "portablesetup.bmp", "mobilesetup.bmp", "models.catalogue"})
        if (std::filesystem::exists(binDir / f))
            std::filesystem::copy_file(binDir / f, dir / f,
                                       std::filesystem::copy_options::overwrite_existing);
    std::filesystem::current_path(dir);

    // The simulated radio at the pace of the line: echoes and answers take
    // the character times a real radio's do.
    sim::simSettings settings;
    settings.lineTime = true;
    sim::simulatedRadio radio(sim::radioProfile::load("portable"), settings);
    radio.start();
    for (int n = 0; n <= 9; ++n)
        setComDeviceOverride(n, radio.devicePath());

    scriptedPresenter ui;
    veltraOptions options;
    options.programDirectory = dir.string();
    double startMs = 0;
    double rssMb = 0;
    double stallAnswered = 0;
    double stallSilent = 0;
    {
        TVeltraApp app(options, ui.services());
        writeComIni(1);
        if (app.start() != 0) {
            std::cerr << "gui_bench: start-up failed\n";
            return 1;
        }
        app.mainWindow()->resize(1100, 720);
        app.mainWindow()->show();
        QApplication::processEvents();
        startMs = msSinceProcessStart();

        {
            // The read's pauses do not matter for its memory.
            ScopedLinkTiming fast(LinkTiming{std::chrono::microseconds(500), std::chrono::microseconds(500)});
            app.mainWindow()->client()->runCommand(CM_READ_RADIO);
            QApplication::processEvents();
        }
        rssMb = residentMegabytes();
        bool read = false;
        for (const auto& r : ui.shown)
            read = read || r.message.text == "Radio has been successfully read !!";
        if (!read) {
            std::cerr << "gui_bench: the simulated read did not succeed\n";
            return 1;
        }

        stallMeter meter;
        for (bool silent : {false, true}) {
            const std::size_t messages = ui.shown.size();
            meter.start();
            const bool ok = screenRun(*app.mainWindow(), radio, silent);
            const double stall = meter.stop();
            // The run's only message is the commit question.
            if (!ok || ui.shown.size() != messages + 1) {
                std::cerr << "gui_bench: the screen run " << (silent ? "with a silent exchange " : "")
                          << "did not go through\n";
                for (std::size_t i = messages; i < ui.shown.size(); ++i)
                    std::cerr << "  message: " << ui.shown[i].message.text << "\n";
                return 1;
            }
            (silent ? stallSilent : stallAnswered) = stall;
            std::printf("gui_bench: screen run%s max_stall_ms=%.0f\n", silent ? " (one silent exchange)" : "",
                        stall);
        }
    }
    std::filesystem::current_path(std::filesystem::temp_directory_path());
    std::filesystem::remove_all(dir);
    std::printf("gui_bench: start_ms=%.0f rss_mb=%.1f max_stall_ms=%.0f\n", startMs, rssMb,
                std::max(stallAnswered, stallSilent));
    return 0;
}
