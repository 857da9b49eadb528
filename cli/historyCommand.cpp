// veltra-cli history SERIAL | --since DATE [--softpot NAME] [--json | --csv]
// [--history URL]: a radio's events, every event since a date, or one
// softpot value's course over a radio's events.
#include "cliSupport.h"
#include "historyOption.h"

#include "history/historyError.h"
#include "history/historyRecorder.h"

#include <iostream>
#include <vector>

namespace {

const char* const HELP_HEAD =
    "Usage: veltra-cli history SERIAL [--json | --csv] [--history URL]\n"
    "       veltra-cli history --since DATE [--json | --csv] [--history URL]\n"
    "       veltra-cli history SERIAL --softpot NAME [--json | --csv] [--history URL]\n"
    "\n"
    "Lists what Veltra recorded of a radio, oldest first: every read, Program All,\n"
    "value stored from a tuning screen, verify and alignment, with the time (UTC),\n"
    "the bench, the user and a summary. --since lists the events of every radio\n"
    "from DATE (YYYY-MM-DD or YYYY-MM-DDThh:mm[:ss], UTC) on. --softpot prints one\n"
    "value's course over the radio's events (\"REFERENCE OSCILLATOR WARP\",\n"
    "\"TRANSMIT HIGH POWER F3\"); an unknown name lists the names recorded.\n"
    "Events that wait in this bench's outbox are sent first.\n"
    "\n"
    "Options:\n"
    "  --since DATE   every event at or after DATE\n"
    "  --softpot NAME one value's course\n"
    "  --json         a JSON array, one object per event (or value); nothing else on stdout\n"
    "  --csv          comma-separated values with a header line\n";
const char* const HELP_TAIL = "  --help         this text\n"
                              "\n";

const optionSpec OPTIONS[] = {
    {"--since", true}, {"--softpot", true}, {"--json", false}, {"--csv", false}, HISTORY_OPTION};

enum class outputForm { TEXT, JSON, CSV };

// Wraps a field in double quotes only when it holds a comma, a quote or a newline, and doubles
// each quote inside: a"b,c becomes "a""b,c". id, time and kind are written without it.
std::string csvField(const std::string& text) {
    if (text.find_first_of(",\"\n") == std::string::npos)
        return text;
    std::string out = "\"";
    for (const char c : text)
        out += c == '"' ? std::string("\"\"") : std::string(1, c);
    return out + "\"";
}

// Only the text form says so when there are no events; JSON gives [] and CSV just the header line,
// so data output stays parseable.
void printEvents(std::ostream& out, const std::vector<historyEvent>& events, outputForm form) {
    switch (form) {
    case outputForm::JSON:
        out << "[";
        for (std::size_t i = 0; i < events.size(); ++i) {
            const historyEvent& e = events[i];
            // Each object after the first is preceded by a comma and newline. details is the
            // payload written as it stands, not quoted, so it has to be JSON text already; an
            // empty payload becomes null.
            out << (i ? ",\n " : "\n ") << "{\"id\": " << jsonString(e.id)
                << ", \"time\": " << jsonString(e.time)
                << ", \"kind\": " << jsonString(historyKindName(e.kind))
                << ", \"serial\": " << jsonString(e.serial) << ", \"model\": " << jsonString(e.model)
                << ", \"bench\": " << jsonString(e.bench) << ", \"user\": " << jsonString(e.user)
                << ", \"version\": " << jsonString(e.version) << ", \"summary\": " << jsonString(e.summary)
                << ", \"details\": " << (e.payload.empty() ? "null" : e.payload) << "}";
        }
        // An empty list closes on the same line as its bracket, giving "[]"; otherwise the closing
        // bracket gets its own line.
        out << (events.empty() ? "]\n" : "\n]\n");
        return;
    case outputForm::CSV:
        out << "id,time,kind,serial,model,bench,user,version,summary\n";
        for (const historyEvent& e : events)
            out << e.id << ',' << e.time << ',' << historyKindName(e.kind) << ',' << csvField(e.serial) << ','
                << csvField(e.model) << ',' << csvField(e.bench) << ',' << csvField(e.user) << ','
                << csvField(e.version) << ',' << csvField(e.summary) << '\n';
        return;
    case outputForm::TEXT:
        // The kind name is padded to eight columns so the serials line up: a five-letter name gets
        // three spaces.
        for (const historyEvent& e : events)
            out << e.time << "  " << historyKindName(e.kind)
                << std::string(8 - historyKindName(e.kind).size(), ' ') << e.serial << "  " << e.bench << "  "
                << e.user << "  " << e.summary << '\n';
        if (events.empty())
            out << "No events recorded\n";
        return;
    }
}

// Writes one softpot's course in the same three forms. The serial and name are repeated in every
// JSON object, since a course point carries only time, kind, value and event id. The text form has
// no line for an empty course, because the caller never passes one.
void printCourse(std::ostream& out, const std::string& serial, const std::string& name,
                 const std::vector<historyCoursePoint>& course, outputForm form) {
    switch (form) {
    case outputForm::JSON:
        out << "[";
        for (std::size_t i = 0; i < course.size(); ++i) {
            const historyCoursePoint& p = course[i];
            out << (i ? ",\n " : "\n ") << "{\"id\": " << jsonString(p.eventId)
                << ", \"time\": " << jsonString(p.time)
                << ", \"kind\": " << jsonString(historyKindName(p.kind))
                << ", \"serial\": " << jsonString(serial) << ", \"softpot\": " << jsonString(name)
                << ", \"value\": " << p.value << "}";
        }
        out << (course.empty() ? "]\n" : "\n]\n");
        return;
    case outputForm::CSV:
        out << "time,kind,value,id\n";
        for (const historyCoursePoint& p : course)
            out << p.time << ',' << historyKindName(p.kind) << ',' << p.value << ',' << p.eventId << '\n';
        return;
    case outputForm::TEXT:
        out << name << " of " << serial << '\n';
        for (const historyCoursePoint& p : course)
            out << p.time << "  " << historyKindName(p.kind)
                << std::string(8 - historyKindName(p.kind).size(), ' ') << p.value << '\n';
        return;
    }
}

} // namespace

int historyCommand(std::span<const std::string> args) {
    const cliOptions parsed(args, OPTIONS);
    if (parsed.help()) {
        std::cout << HELP_HEAD << HISTORY_HELP << HELP_TAIL << EXIT_CODE_HELP;
        return EXIT_OK;
    }
    // All the option checks run before any history is opened, so a usage mistake never touches the
    // database.
    if (parsed.has("--json") && parsed.has("--csv"))
        throw usageError("--json and --csv exclude each other");
    const outputForm form = parsed.has("--json")  ? outputForm::JSON
                            : parsed.has("--csv") ? outputForm::CSV
                                                  : outputForm::TEXT;
    const auto since = parsed.value("--since");
    const auto softpot = parsed.value("--softpot");
    // --since is checked as a date first, then for company: it lists every radio, so it rejects a
    // SERIAL and --softpot. Without it, exactly one SERIAL is required.
    if (since && !validHistoryDate(*since))
        throw usageError("--since needs a date as YYYY-MM-DD or YYYY-MM-DDThh:mm[:ss] (UTC)");
    if (since && (softpot || !parsed.positionals().empty()))
        throw usageError("--since lists every radio: it takes no SERIAL and no --softpot");
    if (!since && parsed.positionals().size() != 1)
        throw usageError("history needs one SERIAL (or --since DATE)");
    // With --since the serial stays empty and unused; otherwise the positional goes through
    // historyText, and an empty result is refused.
    const std::string serial = since ? std::string() : historyText(parsed.positionals()[0]);
    if (!since && serial.empty())
        throw usageError("the serial number is empty");

    // The recorder is built before the try, so an exception from choosing the location reaches
    // main instead of becoming exit code 3 here.
    historyRecorder recorder(historyFromOptions(parsed), historyOutboxFile());
    try {
        historyDatabase& store = recorder.store();
        // The note appears only when the count is known and above zero. It goes to stderr, so JSON
        // or CSV on stdout stay untouched.
        if (const auto waiting = recorder.waiting(); waiting && *waiting > 0)
            std::cerr << "NOTE: " << *waiting << " event(s) of this bench still wait in the outbox\n";
        if (since) {
            printEvents(std::cout, store.eventsSince(*since), form);
        } else if (softpot) {
            const auto course = store.softpotCourse(serial, *softpot);
            // An empty course is taken as an unknown name for this serial. stderr gets the message
            // and the recorded names, JSON output still gets an empty array, and the exit code is
            // 1.
            if (course.empty()) {
                std::cerr << "veltra-cli history: no value \"" << *softpot << "\" recorded for " << serial
                          << "\n";
                const auto names = store.softpotNames(serial);
                if (!names.empty())
                    std::cerr << "Values recorded for " << serial << ":\n";
                for (const std::string& name : names)
                    std::cerr << "  " << name << "\n";
                if (form == outputForm::JSON)
                    std::cout << "[]\n";
                return EXIT_FAILED;
            }
            printCourse(std::cout, serial, *softpot, course, form);
        } else {
            printEvents(std::cout, store.eventsOf(serial), form);
        }
    } catch (const historyError& e) {
        std::cerr << "veltra-cli history: " << e.what() << "\n";
        return EXIT_FILE;
    }
    return EXIT_OK;
}
