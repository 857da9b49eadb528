/*
 * Tests the serial link set-up: the com.ini port file, how RF_CommunicationSetup picks its port,
 * the cominit connection that holds a port open, and the mapping from COM port numbers to device
 * paths. Each fixture test gets its own program directory under the gtest temporary directory, and
 * setProgramDirectory points the link code's files, such as com.ini and serialports.ini, there.
 * ScriptedRadio plays a radio on a numbered port and records the frames it receives. Several tests
 * change process-wide state (the last good port, device overrides and the environment) and put it
 * back before they end.
 */
#include "ScriptedRadio.h"

#include "link/ComIni.h"
#include "link/LinkErrors.h"
#include "link/LinkTiming.h"
#include "link/ProgramDirectory.h"
#include "link/SerialPortMap.h"
#include "link/cominit.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

using namespace linktest;
namespace fs = std::filesystem;

namespace {

// Read in binary so the trailing "\n " written by writeComIni can be compared exactly.
std::string readWhole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A program directory of its own for each test.
class ProgramDirectoryFixture : public testing::Test {
protected:
    // The name depends only on the process id, so every test in the run uses the same path.
    // Removing it in the destructor gives the next test an empty directory.
    ProgramDirectoryFixture() {
        directory = fs::path(testing::TempDir()) / ("veltra-link-" + std::to_string(::getpid()));
        fs::create_directories(directory);
        setProgramDirectory(directory.string());
    }
    ~ProgramDirectoryFixture() override { fs::remove_all(directory); }

    void writeFile(const std::string& name, const std::string& text) {
        std::ofstream(directory / name, std::ios::binary) << text;
    }

    fs::path directory;
};

class ComIniFile : public ProgramDirectoryFixture {};

TEST_F(ComIniFile, ReaderTakesTheDigitAfterTheFirstColon) {
    struct Case {
        const char* name;
        std::string text;
        int port;
    };
    // The reader finds the first colon, skips blanks and tabs, and reads one digit. So "12" gives
    // 1, and "-1" gives 0 because '-' is not a digit. A colon at index 1998 with its digit at 1999
    // is read; one at index 2000 is not.
    const Case cases[] = {
        {"as written", "COM Port Id :3\n ", 3},
        {"blanks after the colon", "COM Port Id :    7\n", 7},
        {"a tab after the colon", "COM Port Id :\t4", 4},
        {"label does not matter", "port:2", 2},
        {"only the first colon", "a:5 b:6", 5},
        {"one character only", "COM Port Id :12", 1},
        {"non-digit", "COM Port Id :x", 0},
        {"written with -1", "COM Port Id :-1\n ", 0},
        {"no colon", "COM Port Id 3", 0},
        {"colon at the end", "COM Port Id :", 0},
        {"empty file", "", 0},
        {"colon beyond 2000 bytes", std::string(2000, ' ') + ":3", 0},
        {"colon just inside 2000 bytes", std::string(1998, ' ') + ":3", 3},
    };
    for (const Case& c : cases) {
        writeFile("com.ini", c.text);
        EXPECT_EQ(readComIni(), c.port) << c.name;
    }
    fs::remove(directory / "com.ini");
    // A missing file gives -1, which is distinct from the 0 returned for content that cannot be
    // read.
    EXPECT_EQ(readComIni(), -1) << "missing file";
}

TEST_F(ComIniFile, WriterReplacesTheContentWithTheFormat) {
    writeFile("com.ini", "an older and much longer content\n");
    EXPECT_TRUE(writeComIni(3));
    // The whole file is replaced, trailing space included. The -1 written next reads back as 0, as
    // the "written with -1" case above shows.
    EXPECT_EQ(readWhole(comIniPath()), "COM Port Id :3\n ");
    EXPECT_EQ(readComIni(), 3);
    EXPECT_TRUE(writeComIni(-1));
    EXPECT_EQ(readWhole(comIniPath()), "COM Port Id :-1\n ");
    // The overload that takes a path reports failure with false when the directory does not exist.
    EXPECT_FALSE(writeComIni((directory / "missing-dir" / "com.ini").string(), 2));
}

TEST_F(ComIniFile, SetupTakesThePortFromComIniOrTheLastGoodPort) {
    // The last good port is static and outlives a test, so it is reset before the check.
    RF_CommunicationSetup::setLastGoodPort(0);
    writeComIni(4);
    const RF_CommunicationSetup fromFile;
    EXPECT_EQ(fromFile.portNumber, 4);
    EXPECT_EQ(fromFile.baudRate, 9600);
    EXPECT_EQ(fromFile.parity, 0);
    EXPECT_EQ(fromFile.dataBits, 8);
    EXPECT_EQ(fromFile.stopBits, 0);
    // Reading a port from com.ini also records it as the last good port.
    EXPECT_EQ(RF_CommunicationSetup::lastGoodPort(), 4);

    // Deleted while running: connections stay on the port in use.
    fs::remove(comIniPath());
    // With com.ini gone, the port falls back to the last good port, 4. Once that is reset to 0,
    // the result is 0.
    EXPECT_EQ(RF_CommunicationSetup().portNumber, 4);

    RF_CommunicationSetup::setLastGoodPort(0);
    EXPECT_EQ(RF_CommunicationSetup().portNumber, 0);
}

// --- the connection object -------------------------------------------------

TEST_F(ComIniFile, ConnectionOpensTheConfiguredPortForItsLifetime) {
    ScopedLinkTiming timing{LinkTiming{30ms, 40ms}};
    ScriptedRadio radio{3};
    // Every request gets the same acknowledged reply, which is enough for keyUp.
    radio.respondAlways(ackWith(frame(0x81, {0x19, 0x01})));
    writeComIni(3);
    {
        cominit connection;
        EXPECT_EQ(connection.port().portNumber(), 3);
        EXPECT_EQ(connection.protocol().chunkSize(), 64);
        EnhancedSBEP& sbep = connection;
        sbep.keyUp();
        // While the first connection holds port 3, a second one cannot open it.
        EXPECT_THROW(cominit(), PortInUseError);
    }
    // The radio saw only the keyUp frame; the failed second connection sent nothing.
    EXPECT_EQ(radio.requests(), (std::vector<Bytes>{{0xF2, 0x19, 0x01, 0xF3}}));
    // Closed with the connection: the next one opens the port again.
    EXPECT_NO_THROW(cominit());
}

TEST_F(ComIniFile, ConnectionToAPortThatCannotBeOpenedRaisesPortInUseError) {
    writeComIni(5);
    // The override sends port 5 to a device that does not exist, and the error carries both the
    // port number and the device path.
    setComDeviceOverride(5, "/dev/veltra-no-such-port");
    try {
        cominit connection;
        FAIL() << "opened";
    } catch (const PortInUseError& error) {
        EXPECT_EQ(error.portNumber(), 5);
        EXPECT_EQ(error.device(), "/dev/veltra-no-such-port");
    }
    clearComDeviceOverride(5);
}

// --- COM port to device ----------------------------------------------------

class SerialPortMapping : public ProgramDirectoryFixture {};

// Port names are case-insensitive, blanks around '=' and after the path are dropped, and so is a
// trailing '#' comment. Lines with no number, a non-numeric port, an empty path, another prefix or
// no '=' are skipped.
TEST_F(SerialPortMapping, FileLinesMapPortsCommentsAndNoiseAreIgnored) {
    const SerialPortMap map =
        parseSerialPortMap("# USB cable on the bench\n"
                           "COM3=/dev/ttyUSB0\n"
                           "  com4 = /dev/serial/by-id/usb-cable-if00-port0   # the left one\n"
                           "COM=/dev/ttyS9\n"
                           "COMX=/dev/ttyS9\n"
                           "COM5=\n"
                           "LPT1=/dev/lp0\n"
                           "garbage\n");
    EXPECT_EQ(map, (SerialPortMap{{3, "/dev/ttyUSB0"}, {4, "/dev/serial/by-id/usb-cable-if00-port0"}}));
}

TEST_F(SerialPortMapping, WrittenMapReadsBack) {
    const SerialPortMap map{{1, "/dev/ttyUSB1"}, {3, "/dev/ttyACM0"}};
    ASSERT_TRUE(writeSerialPortMap(serialPortMapPath(), map));
    EXPECT_EQ(readSerialPortMap(serialPortMapPath()), map);
    EXPECT_TRUE(readSerialPortMap((directory / "none.ini").string()).empty());
}

TEST_F(SerialPortMapping, OverrideBeatsEnvironmentBeatsFileBeatsDefault) {
    // The default for COMn is /dev/ttyS(n-1), and port 0 has no device. The map file overrides the
    // default, VELTRA_COMn overrides the file, and setComDeviceOverride overrides all of them.
    EXPECT_EQ(comDevicePath(1), "/dev/ttyS0");
    EXPECT_EQ(comDevicePath(4), "/dev/ttyS3");
    EXPECT_EQ(comDevicePath(0), "");
    writeFile("serialports.ini", "COM3=/dev/ttyUSB0\nCOM4=/dev/ttyUSB1\n");
    EXPECT_EQ(comDevicePath(3), "/dev/ttyUSB0");
    ::setenv("VELTRA_COM3", "/dev/pts/77", 1);
    EXPECT_EQ(comDevicePath(3), "/dev/pts/77");
    setComDeviceOverride(3, "/dev/pts/78");
    EXPECT_EQ(comDevicePath(3), "/dev/pts/78");
    clearComDeviceOverride(3);
    ::unsetenv("VELTRA_COM3");
    // With the override and the environment variable cleared, the map file applies again.
    EXPECT_EQ(comDevicePath(3), "/dev/ttyUSB0");
    EXPECT_EQ(comDevicePath(4), "/dev/ttyUSB1");
}

TEST(SerialDevices, ListedDevicesExist) {
    // The list may be empty on a machine with no serial devices; only the existence of each listed
    // path is checked.
    for (const SerialDeviceInfo& device : listSerialDevices()) {
        EXPECT_TRUE(fs::exists(device.path)) << device.path;
    }
}

} // namespace
