/*
 * Puts a simulated radio behind a COM port for the tuning screen tests and turns what the radio
 * received into short text. The harness constructor starts the offscreen QApplication and the
 * simulated radio, maps SIM_COM_PORT to the radio's device, and writes com.ini into a temporary
 * program directory of its own. It then fills the image from the profile through loadImage; the
 * destructor undoes these steps. context() gives a screen the shared image, state, operations and
 * presenter, with a read callback that reloads the image from the radio's current snapshot.
 * takeRequests() keeps a cursor into the received frames, so each call describes only frames that
 * arrived since the last call.
 */
#include "screenHarness.h"

#include "link/SBEPFrame.h"
#include "model/radiomodel.h"

#include <QApplication>

#include <atomic>
#include <fcntl.h>
#include <filesystem>
#include <sys/file.h>
#include <unistd.h>

namespace screentest {

namespace {

// Opcodes that describe() renders by name; any other opcode prints as "opcode N".
constexpr int OP_RESET = 0x10;
constexpr int OP_KEY = 0x19;
constexpr int OP_SOFTPOT = 0x20;
constexpr int OP_CHANNEL = 0x21;
constexpr int OP_TEST_MODE = 0x22;
constexpr int OP_RADIO_INFO = 0x23;
constexpr int OP_AUTO_TUNE = 0x1F;
// A radio-info request whose first payload byte is this value prints as "serial"; any other value
// prints as "info N".
constexpr int INFO_SERIAL = 0x01;

// Where each softpot type the screens tune lives in the image: a point type
// fills the seven cells from `column`, a single-value type one cell.
struct cellOfType {
    // Matched against the keys of radio.softpots and against radio.supports().
    int type;
    // Index into the profile's value arrays for the type; type 7, for example, copies banks 0, 1
    // and 2 into columns 14, 7 and 0 of the auto squelch row.
    int bank;
    int row;
    int column;
    bool points;
    // Set by loadImage when the radio supports the type and has values for it, and cleared
    // otherwise.
    int flag;
};

constexpr cellOfType CELLS[] = {
    {0, 0, ROW_TX_POWER, 0, true, FLAG_TX_POWER},
    {0, 1, ROW_TX_POWER, 7, true, FLAG_TX_POWER},
    {28, 0, ROW_TX_POWER_MAX, 0, true, FLAG_TX_POWER_MAX},
    {2, 0, ROW_VCO_ATTN, 14, true, FLAG_VCO_ATTN},
    {3, 0, ROW_MOD_BALANCE, 14, true, FLAG_MOD_BALANCE},
    {13, 0, ROW_FRONT_END_FILTER, 0, true, FLAG_FRONT_END_FILTER},
    {7, 0, ROW_AUTO_SQUELCH, 14, true, FLAG_AUTO_SQUELCH}, // 25 kHz
    {7, 1, ROW_AUTO_SQUELCH, 7, true, FLAG_AUTO_SQUELCH},  // 20 kHz
    {7, 2, ROW_AUTO_SQUELCH, 0, true, FLAG_AUTO_SQUELCH},  // 12.5 kHz
    {6, 0, ROW_PA_VOLTAGE_LIMIT, 0, true, FLAG_PA_VOLTAGE_LIMIT},
    {11, 0, ROW_REF_OSC_WARP, 0, false, FLAG_REF_OSC_WARP},
    {14, 0, ROW_DTMF, 0, false, FLAG_DTMF},
    {24, 0, ROW_VYS1200, 0, false, FLAG_VYS1200},
    {15, 0, ROW_SELECT5, 0, false, FLAG_SELECT5},
    {16, 0, ROW_HST, 0, false, FLAG_HST},
    {5, 0, ROW_MPT1327, 0, false, FLAG_MPT1327},
    {8, 0, ROW_RATED_VOLUME, 0, false, FLAG_RATED_VOLUME},
    {8, 1, ROW_RATED_VOLUME, 1, false, FLAG_RATED_VOLUME},
    {18, 0, ROW_PA_BIAS, 0, false, FLAG_PA_BIAS_HIGH},
    {18, 1, ROW_PA_BIAS, 1, false, FLAG_PA_BIAS_LOW},
    {20, 0, ROW_PA_BIAS, 2, false, FLAG_PA_BIAS_2},
    {20, 1, ROW_PA_BIAS, 3, false, FLAG_PA_BIAS_2},
    {27, 0, ROW_PA_BIAS, 4, false, FLAG_PA_BIAS_3},
    {27, 1, ROW_PA_BIAS, 5, false, FLAG_PA_BIAS_3},
};

// The PA bias screens may set the supply voltage when the radio answers for
// the voltage softpot.
constexpr int PA_VOLTAGE_TYPE = 6;

// Reads the bytes from `from` up to, but not including, the last byte, most significant first: 01
// 2C followed by a checksum gives 300. The i + 1 bound returns 0 for an empty frame instead of
// wrapping around. Values longer than four bytes lose their leading bytes.
std::uint32_t valueAt(const sbep::Bytes& frame, std::size_t from) {
    std::uint32_t v = 0;
    for (std::size_t i = from; i + 1 < frame.size(); ++i) // the last byte is the checksum
        v = (v << 8) | frame[i];
    return v;
}

std::string uniqueDirectory() {
    // The process id together with this counter keeps separate test processes, and successive
    // harnesses within one process, from sharing a com.ini.
    static std::atomic<int> counter{0};
    const auto dir = std::filesystem::temp_directory_path() /
                     ("veltra-screens-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    // The throwing overload is used, so a directory that cannot be created fails the harness
    // constructor.
    std::filesystem::create_directories(dir);
    return dir.string();
}

} // namespace

// Created on the first call and never deleted. argc and argv are static because QApplication keeps
// references to them after its constructor returns.
QApplication& application() {
    static int argc = 1;
    static char name[] = "test_screens";
    static char* argv[] = {name, nullptr};
    static QApplication* app = [] {
        // Must be set before the QApplication is constructed so that no display is needed.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QApplication(argc, argv);
    }();
    return *app;
}

void loadImage(radioStorage& image, const sim::radioProfile& radio) {
    image.setSerialNumber(radio.serial);
    image.setModelNumber(radio.model);
    image.setUUID(std::span<const std::uint8_t>(radio.uuid));
    image.setICVersion(std::span<const std::uint8_t>(radio.icVersion));
    image.setRegionalID(radio.regionalId);
    for (int n = 0; n < 7; ++n) {
        image.setSoftpot(ROW_RADIO_INFO, radio.txPoints[n], COL_TX_POINT_F1 + n);
        image.setSoftpot(ROW_RADIO_INFO, radio.rxPoints[n], COL_RX_POINT_F1 + n);
    }
    image.setSoftpot(ROW_RADIO_INFO, radio.frequencyBase, COL_FREQUENCY_BASE);
    image.setSoftpot(ROW_RADIO_INFO, radio.spacingMask, COL_SPACING_MASK);
    image.setRadioType(radio.radioType);
    // An unsupported type, or one with no values, only clears its flag and leaves its cells as
    // they were. For a supported type, bank and value indices are not checked, so the profile must
    // hold that bank with 7 values for a point type and at least 1 otherwise.
    for (const cellOfType& c : CELLS) {
        const auto found = radio.softpots.find(c.type);
        if (!radio.supports(c.type) || found == radio.softpots.end()) {
            image.clearSupported(c.flag);
            continue;
        }
        image.setSupported(c.flag);
        const auto& values = found->second[static_cast<std::size_t>(c.bank)];
        for (int n = 0; n < (c.points ? 7 : 1); ++n)
            image.setSoftpot(c.row, static_cast<int>(values[static_cast<std::size_t>(n)]), c.column + n);
    }
    // The 20 and 12.5 kHz VCO values are those of the highest transmit point.
    const auto vco = radio.softpots.find(2);
    // Scans from F7 down to the first transmit point that is present. With txPoints {5, 1200, 0,
    // 3800, 5000, 0, 7595} it stops at n = 6 and copies bank 1 into column 13 and bank 2 into
    // column 6. If every point is 0, or type 2 is absent, both cells keep their previous values.
    for (int n = 6; n >= 0 && vco != radio.softpots.end(); --n) {
        if (radio.txPoints[static_cast<std::size_t>(n)] != 0) {
            image.setSoftpot(ROW_VCO_ATTN, static_cast<int>(vco->second[1][static_cast<std::size_t>(n)]), 13);
            image.setSoftpot(ROW_VCO_ATTN, static_cast<int>(vco->second[2][static_cast<std::size_t>(n)]), 6);
            break;
        }
    }
    image.setSoftpot(ROW_RSSI, radio.rssiCalibration, 6);
    // This flag follows only whether type 6 is supported, not whether the profile has values for
    // it.
    if (radio.supports(PA_VOLTAGE_TYPE))
        image.setSupported(FLAG_PA_BIAS_TOGGLE);
    else
        image.clearSupported(FLAG_PA_BIAS_TOGGLE);
}

std::string describe(const sbep::Bytes& frame) {
    const int opcode = sbep::frameOpcode(frame);
    const std::size_t at = sbep::frameHeaderSize(frame);
    // Payload bytes past the end read as -1, so a short frame prints -1 instead of reading out of
    // range.
    const auto byte = [&](std::size_t i) {
        return at + i < frame.size() ? static_cast<int>(frame[at + i]) : -1;
    };
    const auto word = [&](std::size_t i) { return byte(i) * 256 + byte(i + 1); };
    switch (opcode) {
    case OP_RESET:
        return "reset";
    case OP_KEY:
        return byte(0) == 1 ? "key" : "dekey";
    case OP_RADIO_INFO:
        return byte(0) == INFO_SERIAL ? "serial" : "info " + std::to_string(byte(0));
    case OP_TEST_MODE:
        return "test " + std::to_string(byte(0)) + " " + std::to_string(byte(1)) + " " +
               std::to_string(byte(2));
    case OP_CHANNEL:
        // A 5-byte payload carries two words, in bytes 1–2 and 3–4, and prints as "pair A B".
        // Otherwise only the word in bytes 1–2 is printed.
        if (sbep::framePayloadLength(frame) == 5)
            return "pair " + std::to_string(word(1)) + " " + std::to_string(word(3));
        return "channel " + std::to_string(word(1));
    case OP_SOFTPOT: {
        static const char* modes[] = {"read", "store", "live", "read-all", "store-all"};
        // Byte 0 is the softpot type and byte 1 the mode. Only store (1) and live (2) append the
        // value, taken from payload byte 2 up to the checksum; a 4-byte payload is marked "(2
        // bytes)". An example is "live 11 300".
        const int mode = byte(1);
        std::string text =
            std::string(mode >= 0 && mode < 5 ? modes[mode] : "softpot") + " " + std::to_string(byte(0));
        if (mode == 1 || mode == 2)
            text += " " + std::to_string(valueAt(frame, at + 2)) +
                    (sbep::framePayloadLength(frame) == 4 ? " (2 bytes)" : "");
        return text;
    }
    case OP_AUTO_TUNE:
        return "autotune " + std::to_string(byte(0));
    default:
        return "opcode " + std::to_string(opcode);
    }
}

sim::radioProfile withTxPoints(sim::radioProfile p, std::array<std::uint16_t, 7> codes) {
    p.txPoints = codes;
    return p;
}

sim::radioProfile withRxPoints(sim::radioProfile p, std::array<std::uint16_t, 7> codes) {
    p.rxPoints = codes;
    return p;
}

sim::radioProfile withModel(sim::radioProfile p, const std::string& model10) {
    // Pads the model to 16 characters with trailing spaces.
    p.model = model10 + std::string(16 - model10.size(), ' ');
    return p;
}

// Members are initialised in declaration order, so profile is ready before radio is built from it.
// Both link timings are 25 ms.
harness::harness(sim::radioProfile p)
    : profile(std::move(p)), timing(LinkTiming{std::chrono::milliseconds{25}, std::chrono::milliseconds{25}}),
      radio(profile), programDirectory(uniqueDirectory()) {
    // The application must exist before any screen widget is built, and the port override must be
    // in place before com.ini names that port.
    application();
    radio.start();
    setComDeviceOverride(SIM_COM_PORT, radio.devicePath());
    setProgramDirectory(programDirectory);
    writeComIni(comIniPath(), SIM_COM_PORT);
    loadImage(image, profile);
    // Marks the radio as already read and tuning as allowed, so screens open without running a
    // read first.
    state.radioRead = true;
    state.tuningAllowed = true;
}

harness::~harness() {
    // Releases any descriptor that occupyPort holds before the override is cleared and the radio
    // stopped. Removal errors go into `ignored`, so the destructor does not throw.
    occupyPort(false);
    clearComDeviceOverride(SIM_COM_PORT);
    radio.stop();
    std::error_code ignored;
    std::filesystem::remove_all(programDirectory, ignored);
}

ScreenContext harness::context() {
    // The read callback counts its runs and reloads the image from the radio's snapshot, so values
    // the radio stored during the test show up in the image.
    return {image, state, operations, presenter, [this] {
                ++readRadioRuns;
                loadImage(image, radio.snapshot().radio);
            }};
}

// receivedRequests() returns every frame since the start; requestsSeen marks how many earlier
// calls have already returned.
std::vector<std::string> harness::takeRequests() {
    const auto frames = radio.receivedRequests();
    std::vector<std::string> out;
    for (std::size_t i = requestsSeen; i < frames.size(); ++i)
        out.push_back(describe(frames[i]));
    requestsSeen = frames.size();
    return out;
}

void harness::occupyPort(bool occupied) {
    // Repeated calls with the same argument do nothing. If open fails, occupant_ stays -1 and the
    // port is left unheld; the flock result is not checked.
    if (occupied && occupant_ < 0) {
        occupant_ = ::open(radio.devicePath().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
        if (occupant_ >= 0)
            ::flock(occupant_, LOCK_EX | LOCK_NB);
    } else if (!occupied && occupant_ >= 0) {
        ::flock(occupant_, LOCK_UN);
        ::close(occupant_);
        occupant_ = -1;
    }
}

// A port that cannot be opened counts as held. Otherwise an exclusive non-blocking lock is tried
// and, if it is granted, released at once. Because flock locks belong to the open file
// description, a lock taken through occupant_ blocks this new descriptor even within the same
// process.
bool harness::portHeld() {
    const int fd = ::open(radio.devicePath().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return true; // kept exclusive by its holder
    const bool held = ::flock(fd, LOCK_EX | LOCK_NB) != 0;
    if (!held)
        ::flock(fd, LOCK_UN);
    ::close(fd);
    return held;
}

void harness::processEvents() {
    // Several passes let events posted by handlers in an earlier pass run as well.
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
}

// Each 16-bit value of type 17, bank 0, splits into a high byte in column 2n and a low byte in
// column 2n + 1: 0x1234 at F1 puts 18 in column 0 and 52 in column 1. at() throws if the profile
// has no type 17.
void loadMobileKM(harness& h) {
    const auto& km = h.profile.softpots.at(17)[0];
    for (int n = 0; n < 7; ++n) {
        const auto pair = km[static_cast<std::size_t>(n)];
        h.image.setSoftpot(ROW_MOBILE_KM, static_cast<int>(pair >> 8), 2 * n);
        h.image.setSoftpot(ROW_MOBILE_KM, static_cast<int>(pair & 0xFF), 2 * n + 1);
    }
    h.image.setSoftpot(ROW_MOBILE_KM, h.profile.dacDefaults[0], COL_KM_DAC_1);
    h.image.setSoftpot(ROW_MOBILE_KM, h.profile.dacDefaults[1], COL_KM_DAC_2);
    h.image.setSupported(FLAG_MOBILE_KM);
}

} // namespace screentest
