/*
 * Implements the harness shared by the utility tests. The constructor runs in a required order:
 * the Qt application first, then the radio is started so its device path exists, COM port 7 is
 * mapped to that path, a private program directory gets a com.ini naming the port, and the image
 * is loaded from the profile as a radio read would load it. The destructor releases the port,
 * removes the mapping, stops the radio and deletes the directory. The free helpers build fault
 * rules, send key events and turn a profile into image contents.
 */
#include "utilityHarness.h"

#include "link/ComIni.h"
#include "link/ProgramDirectory.h"
#include "link/SBEPFrame.h"
#include "link/SerialPortMap.h"

#include <QKeyEvent>

#include <atomic>
#include <fcntl.h>
#include <filesystem>
#include <sys/file.h>
#include <unistd.h>

namespace utilitytest {

namespace {

// The process id plus a per-process counter gives each harness its own directory, even when
// several exist in one run.
std::string uniqueDirectory() {
    static std::atomic<int> counter{0};
    const auto dir = std::filesystem::temp_directory_path() /
                     ("veltra-utilities-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::filesystem::create_directories(dir);
    return dir.string();
}

} // namespace

// Built once and never destroyed. The offscreen platform must be set before QApplication is
// constructed, and argc/argv are static because QApplication keeps referring to them.
QApplication& application() {
    static int argc = 1;
    static char name[] = "test_utilities";
    static char* argv[] = {name, nullptr};
    static QApplication* app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QApplication(argc, argv);
    }();
    return *app;
}

void loadImage(radioStorage& image, const sim::radioProfile& radio) {
    image.setSerialNumber(radio.serial);
    image.setModelNumber(radio.model);
    image.setICVersion(std::span<const std::uint8_t>(radio.icVersion));
    image.setRadioType(radio.radioType);
    // The image counts baseband offsets as supported unless the profile lists request 0x28 as
    // unsupported, in which case zeros are stored.
    const bool bbo = radio.unsupportedRequests.count(0x28) == 0;
    image.setBBOSupported(bbo);
    for (std::size_t i = 0; i < radio.bbo.size(); ++i)
        image.setSoftpot(ROW_BBO, bbo ? radio.bbo[i] : 0, static_cast<int>(i));
    // The radio keeps the four temp comp bytes as one value, first byte highest.
    const auto temp = radio.softpots.find(1);
    // Example: the value 0x0AFF007C gives i=0 shifted 24 → 0x0A, through i=3 shifted 0 → 0x7C. A
    // profile without softpot type 1 gives four zeros.
    const std::uint32_t bytes = temp == radio.softpots.end() ? 0 : temp->second[0][0];
    for (int i = 0; i < 4; ++i)
        image.setSoftpot(ROW_RADIO_INFO, static_cast<int>((bytes >> (24 - 8 * i)) & 0xFF),
                         COL_TEMP_COMP_1 + i);
}

sim::radioProfile withModel(sim::radioProfile p, const std::string& model10) {
    // Pads the model with blanks to 16 characters.
    p.model = model10 + std::string(16 - model10.size(), ' ');
    return p;
}

sim::faultRule fault(sim::faultKind kind, int after, int opcode, int times) {
    sim::faultRule f;
    f.kind = kind;
    f.after = after;
    f.opcode = opcode;
    f.times = times;
    return f;
}

void typeText(QWidget* widget, const QString& text) {
    for (const QChar c : text) {
        // A key code of 0 with text makes the widget insert the character, so input filters see
        // each character as if typed.
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &press);
    }
}

void pressKey(QWidget* widget, int key) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(widget, &press);
}

harness::harness(sim::radioProfile p)
    : profile(std::move(p)), timing(LinkTiming{std::chrono::milliseconds{25}, std::chrono::milliseconds{25}}),
      radio(profile), programDirectory(uniqueDirectory()) {
    application();
    radio.start();
    setComDeviceOverride(SIM_COM_PORT, radio.devicePath());
    setProgramDirectory(programDirectory);
    writeComIni(comIniPath(), SIM_COM_PORT);
    loadImage(image, profile);
    state.radioRead = true;
    state.tuningAllowed = true;
}

harness::~harness() {
    occupyPort(false);
    clearComDeviceOverride(SIM_COM_PORT);
    radio.stop();
    std::error_code ignored;
    std::filesystem::remove_all(programDirectory, ignored);
}

ScreenContext harness::context() {
    // The read-radio callback reloads the image from the radio's current state and counts each
    // run.
    return {image, state, operations, presenter, [this] {
                ++readRadioRuns;
                loadImage(image, radio.snapshot().radio);
            }};
}

std::vector<int> harness::takeOpcodes() {
    const auto frames = radio.receivedRequests();
    std::vector<int> out;
    // requestsSeen marks where the last call stopped, so each call returns only frames received
    // since then.
    for (std::size_t i = requestsSeen; i < frames.size(); ++i)
        out.push_back(sbep::frameOpcode(frames[i]));
    requestsSeen = frames.size();
    return out;
}

void harness::occupyPort(bool occupied) {
    if (occupied && occupant < 0) {
        // Opening the device and taking a non-blocking exclusive lock holds the port as another
        // program would; if the open fails, nothing is held.
        occupant = ::open(radio.devicePath().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        if (occupant >= 0)
            ::flock(occupant, LOCK_EX | LOCK_NB);
    } else if (!occupied && occupant >= 0) {
        ::flock(occupant, LOCK_UN);
        ::close(occupant);
        occupant = -1;
    }
}

void harness::installBBOConfig() {
    std::filesystem::copy_file(std::filesystem::path(VELTRA_SOURCE_DIR) / "src/resources/bbo.cfg",
                               std::filesystem::path(programDirectory) / "bbo.cfg",
                               std::filesystem::copy_options::overwrite_existing);
}

// address + length must lie within the radio's memory snapshot.
std::vector<std::uint8_t> harness::memory(std::size_t address, std::size_t length) {
    const auto m = radio.snapshot().radio.memory;
    return {m.begin() + static_cast<std::ptrdiff_t>(address),
            m.begin() + static_cast<std::ptrdiff_t>(address + length)};
}

} // namespace utilitytest
