/*
 * Turns the --port, --device and --trace options into the state the link needs before any
 * connection opens. The constructor only parses and cross-checks the options. open() first
 * switches the serial trace on and maps the COM number that com.ini (or the last good port) names
 * to the chosen device, then opens the port once to report an unusable one early. The destructor
 * undoes the mapping and the trace, so the object must outlive every connection of the subcommand.
 */
#include "cliConnection.h"

#include "link/ComIni.h"
#include "link/LinkErrors.h"
#include "link/SerialPortMap.h"
#include "link/SerialTrace.h"
#include "link/cominit.h"
#include "operations/portFailureMessage.h"

#include <ostream>

// Subcommands that accept these options list the same names in their own option tables.
const optionSpec CONNECTION_OPTIONS[3] = {{"--port", true}, {"--device", true}, {"--trace", true}};

const char* const CONNECTION_HELP =
    "  --port N       use COM port N (1..99), mapped to a device by VELTRA_COM<N>,\n"
    "                 serialports.ini (beside the program, or ~/.config/veltra\n"
    "                 when installed), or /dev/ttyS<N-1>\n"
    "  --device PATH  use this serial device (e.g. /dev/ttyUSB0 or the simulated\n"
    "                 radio's /dev/pts/N); without --port or --device the port\n"
    "                 named in com.ini (in the same directory) is used\n"
    "  --trace FILE   append a serial trace of the run (time, direction, bytes)\n";

namespace {

// The port number the link's connections will open: com.ini's, or the last
// good one when com.ini cannot be read.
int portTheLinkOpens() {
    // readComIni gives -1 when com.ini cannot be read. The fallback is
    // RF_CommunicationSetup::lastGoodPort().
    const int configured = readComIni();
    return configured != -1 ? configured : RF_CommunicationSetup::lastGoodPort();
}
} // namespace

cliConnection::cliConnection(const cliOptions& options) {
    // Values outside 1 to 99 and non-numbers throw usageError.
    if (const auto text = options.value("--port"))
        port = parseNumber("--port", *text, 1, 99);
    device = options.value("--device");
    trace = options.value("--trace");
    if (port && device)
        throw usageError("give either --port or --device, not both");
    if (device && device->empty())
        throw usageError("--device needs a device path");
}

cliConnection::~cliConnection() {
    // overridden stays -1 unless prepare() installed a mapping.
    if (overridden >= 0)
        clearComDeviceOverride(overridden);
    // Runs whenever --trace was given, even if enabling it failed.
    if (trace)
        SerialTrace::disable();
}

bool cliConnection::prepare(std::ostream& err) {
    if (trace && !SerialTrace::enable(*trace)) {
        err << "veltra-cli: the trace file " << *trace << " cannot be opened\n";
        return false;
    }
    if (port || device) {
        // Exactly one of port and device is set here, so *port is read only when no device was
        // given.
        const std::string chosenDevice = device ? *device : comDevicePath(*port);
        if (chosenDevice.empty()) {
            err << "veltra-cli: COM" << *port << " has no serial device\n";
            return false;
        }
        // Every connection of the run reads com.ini for its port number;
        // pointing that number at our device leaves com.ini itself alone.
        overridden = portTheLinkOpens();
        setComDeviceOverride(overridden, chosenDevice);
    }
    return true;
}

bool cliConnection::checkPort(std::ostream& err) {
    try {
        // Constructing cominit opens the port, and leaving the try block closes it again. Only
        // PortInUseError is caught; any other exception goes on to the caller.
        cominit line;
    } catch (const PortInUseError& e) {
        const portFailureText text = describePortFailure(e, portAdvice::COMMAND_LINE);
        err << "COM PORT ERROR: " << text.heading << '\n';
        // An empty detail or advice line is left out.
        for (const std::string* line : {&text.detail, &text.advice})
            if (!line->empty())
                err << "  " << *line << '\n';
        return false;
    }
    return true;
}

// prepare() must come first, because the check has to open the device the override points to.
int cliConnection::open(std::ostream& err) {
    if (!prepare(err))
        return EXIT_FILE;
    if (!checkPort(err))
        return EXIT_COMMUNICATION;
    return EXIT_OK;
}
