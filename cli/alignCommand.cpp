// veltra-cli align: tunes the radio on the line against the test set on the
// LAN, point by point, and prints the result table. The radio is dekeyed and
// reset on every way out, Ctrl-C included.
#include "cliConnection.h"
#include "cliSupport.h"
#include "historyOption.h"
#include "testSetChoice.h"

#include "align/alignCertificate.h"
#include "align/alignRun.h"
#include "align/instrumentMeter.h"
#include "history/historyEvents.h"
#include "instrument/InstrumentErrors.h"
#include "link/LinkErrors.h"
#include "link/ProgramDirectory.h"
#include "operations/radioOperations.h"
#include "report/previewFileModule.h"

#ifdef VELTRA_REPORT_PDF
#include "report/pages/reportPdf.h"
#endif

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <iostream>
#include <sstream>
#include <thread>

using namespace align;

namespace {

// Printed first by alignCommand's help, then CONNECTION_HELP and HISTORY_HELP, then HELP_TAIL,
// then EXIT_CODE_HELP and the line on status 6, so the option list reads as one block.
const char* const HELP_HEAD =
    "Usage: veltra-cli align [--port N | --device PATH] --instrument ADDRESS\n"
    "                        [--instrument-profile FILE] [--loss-db DB] [--limits FILE]\n"
    "                        [--procedures NAME,...] [--test-only] [--report FILE.csv|FILE.pdf]\n"
    "                        [--json] [--trace FILE] [--history URL]\n"
    "       veltra-cli align --list\n"
    "\n"
    "Reads the radio, then aligns each procedure it supports against the\n"
    "test set: per point it keys the radio (or, on the receive side, applies the\n"
    "test set's signal), tries values live until the reading lies within the\n"
    "limits, and stores the value found (read back to check).\n"
    "A point that cannot reach its limits keeps its old value and is reported FAIL.\n"
    "Progress goes to stderr, the result table to stdout. The run is recorded in\n"
    "the radio history.\n"
    "\n"
    "Options:\n";
const char* const HELP_TAIL =
    "  --instrument ADDRESS   the test set: HOST[:PORT], tcp://HOST:PORT, vxi11://HOST\n"
    "  --instrument-profile FILE  the instrument profile; default: the shipped one\n"
    "                         whose match fits the identity\n"
    "  --loss-db DB           cable and attenuator loss between radio and test set\n"
    "  --limits FILE          the limits (PROCEDURE = TARGET TOLERANCE UNIT per line);\n"
    "                         default: align.limits beside the model catalogue\n"
    "  --procedures LIST      only these procedures, comma separated (see --list)\n"
    "  --test-only            measure every point against the limits, change nothing\n"
    "  --report FILE.csv      also write the result table as CSV\n"
    "  --report FILE.pdf      also write the alignment certificate: the run on a cover\n"
    "                         page, then a page per procedure with its points and verdict\n"
    "  --json                 the result table as JSON on stdout (nothing else there)\n"
    "  --list                 the procedures and what they measure\n"
    "  --help                 this text\n"
    "\n";

// Each entry gives an option name and whether it takes a value. cliOptions throws usageError for
// any name not listed here. --help and -h need no entry because the parser handles them itself.
// The first three names repeat CONNECTION_OPTIONS.
const optionSpec ALIGN_OPTIONS[] = {
    {"--port", true},
    {"--device", true},
    {"--trace", true},
    {"--instrument", true},
    {"--instrument-profile", true},
    {"--loss-db", true},
    {"--limits", true},
    {"--procedures", true},
    {"--test-only", false},
    {"--report", true},
    {"--json", false},
    {"--list", false},
};

// Built on each call: the fixed table plus HISTORY_OPTION, so that --history parses like the
// others.
std::vector<optionSpec> alignCommandOptions() {
    std::vector<optionSpec> options(std::begin(ALIGN_OPTIONS), std::end(ALIGN_OPTIONS));
    options.push_back(HISTORY_OPTION);
    return options;
}

// Set only by the SIGINT handler and read by the interruptWatch thread. It is a file-scope atomic
// because a plain signal handler has no other place to leave word. Nothing here sets it back to
// false.
std::atomic<bool> interrupted{false};

// Only stores the flag. The stop request itself is made from the watch thread, outside the
// handler.
extern "C" void onInterrupt(int) {
    interrupted = true;
}

// Ctrl-C asks the run to stop, so that it dekeys and resets on its way out.
class interruptWatch {
public:
    // Installs the handler and keeps the previous one. The thread polls every 50 ms, so the stop
    // token is asked to stop within about 50 ms of Ctrl-C. It keeps asking on every later poll
    // while the flag stays set.
    explicit interruptWatch(stopToken& stop) : stop_(stop) {
        previous_ = std::signal(SIGINT, onInterrupt);
        thread_ = std::thread([this] {
            while (!done_) {
                if (interrupted)
                    stop_.request();
                std::this_thread::sleep_for(std::chrono::milliseconds{50});
            }
        });
    }
    // done_ is set before the join, so the loop ends within one 50 ms sleep. The previous handler
    // comes back only after the thread has gone. In run the watch is destroyed at the end of the
    // try block, after alignRun has returned and before the connection closes.
    ~interruptWatch() {
        done_ = true;
        thread_.join();
        std::signal(SIGINT, previous_);
    }

private:
    // Held by reference, so the token must outlive the watch. In run, stop is declared well before
    // the watch.
    stopToken& stop_;
    std::atomic<bool> done_{false};
    void (*previous_)(int) = nullptr;
    std::thread thread_;
};

// Splits on commas and drops empty items, so "a,,b," gives {a, b}. Spaces are kept, so "a, b"
// gives "a" and " b".
std::vector<std::string> splitList(const std::string& text) {
    std::vector<std::string> out;
    std::stringstream in(text);
    std::string item;
    while (std::getline(in, item, ','))
        if (!item.empty())
            out.push_back(item);
    return out;
}

// Six significant digits in %g form. For example, 146.52 gives "146.52" and 0.0000123 gives
// "1.23e-05". The same text goes into the table and the JSON.
std::string number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.6g", value);
    return text;
}

// One fixed-width line per point. It is used both for the live progress on stderr and for the
// table on stdout. The frequency is shown in MHz with six decimals, so 146520000 Hz prints as
// 146.520000. snprintf cuts the line at 255 characters. The note is added after two spaces, and
// only when it is not empty.
std::string pointLine(const pointResult& p) {
    char text[256];
    std::snprintf(text, sizeof text,
                  "%-16s %s %11.6f MHz  %10s %-3s [%s .. %s]  %5d -> %-5d %2d readings  %s",
                  p.procedure.c_str(), pointLabel(p.procedure, p.point).c_str(), p.frequencyHz / 1e6,
                  number(p.measured).c_str(), p.unit.c_str(), number(p.minimum).c_str(),
                  number(p.maximum).c_str(), p.oldValue, p.newValue, p.readings,
                  p.result == verdict::PASS ? "PASS" : "FAIL");
    return text + (p.note.empty() ? std::string() : "  " + p.note);
}

// The header comes first, then one line per skipped procedure, then the points in the order the
// run produced them.
void printTable(const alignResult& r, std::ostream& out) {
    out << "Radio " << r.radioModel << " serial " << r.radioSerial << "\n"
        << "Test set " << r.instrument << "\n"
        << "Limits " << r.limitsName << " (" << r.limitsHash << ")\n"
        << "Started " << r.startedAt << (r.testOnly ? " (test only)" : "") << "\n";
    for (const skippedProcedure& s : r.skipped)
        out << "Skipped " << s.procedure << ": " << s.reason << "\n";
    for (const pointResult& p : r.points)
        out << pointLine(p) << "\n";
}

// The JSON is written by hand. Every string goes through jsonString, and every double goes through
// number(), so the JSON shows the same digits as the table.
void printJson(const alignResult& r, std::ostream& out) {
    out << "{\n  \"radioModel\": " << jsonString(r.radioModel)
        << ",\n  \"radioSerial\": " << jsonString(r.radioSerial)
        << ",\n  \"instrument\": " << jsonString(r.instrument)
        << ",\n  \"limits\": " << jsonString(r.limitsName)
        << ",\n  \"limitsHash\": " << jsonString(r.limitsHash)
        << ",\n  \"started\": " << jsonString(r.startedAt)
        << ",\n  \"testOnly\": " << (r.testOnly ? "true" : "false")
        << ",\n  \"outcome\": " << jsonString(outcomeText(r.outcome))
        << ",\n  \"message\": " << jsonString(r.message) << ",\n  \"skipped\": [";
    for (std::size_t i = 0; i < r.skipped.size(); ++i)
        out << (i ? ", " : "") << "{\"procedure\": " << jsonString(r.skipped[i].procedure)
            << ", \"reason\": " << jsonString(r.skipped[i].reason) << "}";
    out << "],\n  \"points\": [";
    for (std::size_t i = 0; i < r.points.size(); ++i) {
        const pointResult& p = r.points[i];
        out << (i ? ",\n" : "\n") << "    {\"procedure\": " << jsonString(p.procedure)
            << ", \"point\": " << p.point << ", \"label\": " << jsonString(pointLabel(p.procedure, p.point))
            << ", \"frequencyHz\": " << number(p.frequencyHz)
            << ", \"min\": " << number(p.minimum) << ", \"measured\": " << number(p.measured)
            << ", \"max\": " << number(p.maximum) << ", \"unit\": " << jsonString(p.unit)
            << ", \"oldValue\": " << p.oldValue << ", \"newValue\": " << p.newValue
            << ", \"readings\": " << p.readings
            << ", \"result\": " << (p.result == verdict::PASS ? "\"PASS\"" : "\"FAIL\"")
            << ", \"note\": " << jsonString(p.note) << "}";
    }
    // An empty point list closes as "[]" on the same line. Otherwise each element starts on a new
    // line, and the closing bracket gets its own line.
    out << (r.points.empty() ? "]\n}\n" : "\n  ]\n}\n");
}

// The format --report writes, from the file's extension.
reportFormat reportFormatFor(const std::string& path) {
    // Called from run before the limits, the test set or the radio are touched, so a bad extension
    // ends as a usage error with nothing connected.
    const std::optional<reportFormat> format = reportFormatOf(path);
    if (!format)
        throw usageError("--report writes FILE.csv (the result table) or FILE.pdf (the certificate)");
#ifndef VELTRA_REPORT_PDF
    // In a build without PDF support the PDF branch of writeReport is never reached, because this
    // check has already refused it.
    if (*format == reportFormat::PDF_CERTIFICATE)
        throw usageError("--report FILE.pdf is not available: this veltra-cli was built without Qt Gui, "
                         "which draws the PDF; give FILE.csv");
#endif
    return *format;
}

// Through a temporary file renamed over the target, so that a failed write
// leaves an earlier report as it was. Says on stderr what was written.
bool writeReport(const alignResult& result, const std::string& path, reportFormat format) {
    // An empty failure means the write succeeded. The CSV text is built in full before
    // writeReplacing puts it in place.
    std::string failure;
    std::string written = "Result table written to " + path;
    if (format == reportFormat::CSV) {
        failure = writeReplacing(resultCsv(result), path, "The report").message;
    } else {
#ifdef VELTRA_REPORT_PDF
        // writePagedPdf chooses how many lines fit on a page and asks the lambda for pages laid
        // out to that count. The certificate is built here, not before.
        const reportPdfResult pdf =
            writePagedPdf([&](int linesPerPage) { return certificatePages(result, linesPerPage); }, path,
                          pdfFont::FIXED_PITCH);
        failure = pdf.message;
        written = "Certificate written to " + path + " (" + std::to_string(pdf.pages) + " pages)";
#endif
    }
    // Exactly one line goes to stderr: either what was written or the error.
    std::cerr << (failure.empty() ? written : "ERROR: " + failure) << '\n';
    return failure.empty();
}

// The names are padded so the titles start at column 22, with at least two spaces after a name of
// 20 characters or more.
int listProcedures() {
    for (const procedureRow& row : procedureTable())
        std::cout << row.name << std::string(std::max<std::size_t>(2, 22 - std::string(row.name).size()), ' ')
                  << row.title << " (" << measurementName(row.what) << ")\n";
    return EXIT_OK;
}

// A Ctrl-C stop gives EXIT_FAILED, and failed points give EXIT_NOT_TAKEN (6). The return after the
// switch covers values outside the enumerators.
int exitFor(runOutcome outcome) {
    switch (outcome) {
    case runOutcome::PASSED:
        return EXIT_OK;
    case runOutcome::FAILED_POINTS:
        return EXIT_NOT_TAKEN;
    case runOutcome::INSTRUMENT_ERROR:
        return EXIT_INSTRUMENT;
    case runOutcome::RADIO_ERROR:
        return EXIT_COMMUNICATION;
    case runOutcome::STOPPED:
        return EXIT_FAILED;
    }
    return EXIT_FAILED;
}

// Out of whatever state a failed read left the radio in, as far as it listens.
void resetQuietly(radioConnector& connector) {
    // It opens its own connection. Any Exception is swallowed, so the status of the error that led
    // here is the one returned.
    try {
        const auto connection = connector.connect();
        connection->protocol().dekey();
        connection->protocol().resetRadio();
    } catch (const Exception&) {
    }
}

// The checks run from the cheapest to the one that touches the radio: arguments, history URL,
// procedure names, report format, limits, test set, serial line, and only then the radio read and
// the run.
int run(const cliOptions& parsed) {
    if (!parsed.positionals().empty())
        throw usageError("align takes no argument");
    // The result is discarded. The call only makes a bad URL stop the command here.
    if (parsed.has("--history"))
        historyFromOptions(parsed); // a URL that cannot be used stops the command before the radio
    alignOptions options;
    options.testOnly = parsed.has("--test-only");
    if (const auto list = parsed.value("--procedures")) {
        options.procedures = splitList(*list);
        try {
            // Only checks the names. An unknown one throws std::invalid_argument, which becomes a
            // usage error pointing at --list.
            chooseProcedures(options.procedures);
        } catch (const std::invalid_argument& e) {
            throw usageError(std::string(e.what()) + " (veltra-cli align --list names them)");
        }
    }
    const bool json = parsed.has("--json");
    const std::optional<std::string> report = parsed.value("--report");
    const reportFormat reportAs = report ? reportFormatFor(*report) : reportFormat::CSV;

    alignLimits limits;
    try {
        // A limits file that cannot be loaded ends the command with EXIT_FILE before the test set
        // or the radio are reached.
        limits = parsed.has("--limits") ? alignLimits::load(*parsed.value("--limits"))
                                        : alignLimits::defaults(dataDirectory());
    } catch (const limitsError& e) {
        std::cerr << "veltra-cli align: " << e.what() << '\n';
        return EXIT_FILE;
    }
    const auto settings = instrumentSettings::load();
    const instrument::Address address = chosenAddress(parsed, settings);
    instrument::TestSetOptions setOptions = testSetOptions(parsed, settings);

    // The test set first: a wrong address shows at once, before the radio
    // is read, and the radio is not touched at all.
    std::optional<instrument::TestSet> set;
    try {
        // Held in an optional because a TestSet comes only from connect(). The meter later borrows
        // it through *set.
        set.emplace(instrument::TestSet::connect(address, std::move(setOptions)));
    } catch (const instrument::InstrumentError& e) {
        std::cerr << "ERROR: " << e.what() << '\n';
        return EXIT_INSTRUMENT;
    }

    // line lives until run returns, so the device override and the trace stay in place through the
    // read, the run and the report.
    cliConnection line(parsed);
    if (const int status = line.open(std::cerr); status != EXIT_OK)
        return status;
    comPortConnector connector;
    radioStorage image;
    try {
        consoleProgress progress(std::cerr, false);
        // The whole radio is read first because alignRun starts from this image. The progress is
        // not a terminal bar: each update prints its own line on stderr.
        const readRadioResult read = radioOperations(connector).readRadio(image, progress);
        progress.finish();
        if (read.outcome != readRadioOutcome::COMPLETE) {
            std::cerr << "ERROR: the radio could not be read completely (code " << read.code << ")\n";
            resetQuietly(connector);
            return EXIT_COMMUNICATION;
        }
    } catch (const Exception& error) {
        std::cerr << "ERROR: the radio could not be read: " << error.what() << "\n";
        resetQuietly(connector);
        return EXIT_COMMUNICATION;
    }

    instrumentMeter meter(*set);
    stopToken stop;
    alignEvents events;
    events.progress = [](const std::string& text) { std::cerr << text << '\n'; };
    events.pointDone = [](const pointResult& p) { std::cerr << pointLine(p) << '\n'; };
    alignResult result;
    try {
        // One connection serves the whole run. The watch is created after it, so a Ctrl-C during
        // the connect or the earlier read still gets the previous SIGINT handling.
        const auto connection = connector.connect();
        interruptWatch watch(stop);
        result = alignRun(connection->protocol(), image, meter, limits, options, stop, events).run();
    } catch (const Exception& error) {
        std::cerr << "ERROR: the radio could not be opened: " << error.what() << "\n";
        return EXIT_COMMUNICATION;
    }
    // Recorded whatever the outcome: a run that ended early may have stored values.
    const resultTable table = pointTable(result);
    recordInHistory(parsed,
                    alignEvent(result.radioSerial, result.radioModel, {table.columns, table.rows},
                               result.instrument, result.limitsHash),
                    std::cerr);

    // With --json, stdout carries only the JSON. Everything else here goes to stderr.
    if (json)
        printJson(result, std::cout);
    else
        printTable(result, std::cout);
    // A report that cannot be written turns the status into EXIT_FILE, whatever the points gave.
    // By then the table has been printed and the history recorded.
    if (report && !writeReport(result, *report, reportAs))
        return EXIT_FILE;
    if (!result.message.empty())
        std::cerr << "ERROR: " << result.message << '\n';
    // Each failed point is repeated on stderr, so a failure shows even when stdout goes to a file.
    for (const pointResult& p : result.points)
        if (p.result == verdict::FAIL)
            std::cerr << "FAIL: " << p.procedure << " " << pointLabel(p.procedure, p.point) << ": " << p.note
                      << '\n';
    return exitFor(result.outcome);
}

} // namespace

// Parsing errors come out of here as usageError for the caller. --help is looked at before --list,
// and --list before any other option, so "--list --instrument x" only lists. An instrument profile
// error maps to EXIT_FILE.
int alignCommand(std::span<const std::string> args) {
    const std::vector<optionSpec> options = alignCommandOptions();
    const cliOptions parsed(args, options);
    if (parsed.help()) {
        std::cout
            << HELP_HEAD << CONNECTION_HELP << HISTORY_HELP << HELP_TAIL << EXIT_CODE_HELP
            << "Here 6 means some point could not be brought into its limits (it kept its old value).\n";
        return EXIT_OK;
    }
    if (parsed.has("--list"))
        return listProcedures();
    try {
        return run(parsed);
    } catch (const instrument::ProfileError& e) {
        std::cerr << "veltra-cli align: " << e.what() << '\n';
        return EXIT_FILE;
    }
}
