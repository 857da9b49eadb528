// veltra-cli: the radio library on the command line. Each subcommand lives
// in its own file (cli/<name>Command.cpp); add it with one declaration and
// one line of the table below.
#include "cliSupport.h"

#include "link/LinkErrors.h"
#include "link/ProgramDirectory.h"
#include "link/veltraVersion.h"
#include "model/modelCatalogue.h"

#include <cstring>
#include <exception>
#include <iostream>
#include <span>
#include <string>
#include <vector>

using cliRun = int (*)(std::span<const std::string> args);

int showCommand(std::span<const std::string> args);
int simulateCommand(std::span<const std::string> args);
int bboCfgCommand(std::span<const std::string> args);
int readCommand(std::span<const std::string> args);
int programCommand(std::span<const std::string> args);
int reportCommand(std::span<const std::string> args);
int verifyCommand(std::span<const std::string> args);
int diffCommand(std::span<const std::string> args);
int instrumentCommand(std::span<const std::string> args);
int historyCommand(std::span<const std::string> args);
int alignCommand(std::span<const std::string> args);

namespace {

// One row of the subcommand table: the word typed, the summary line shown in the general usage,
// and the function handed the arguments after that word.
struct cliCommand {
    const char* name;
    const char* summary;
    cliRun run;
};

// The order here is the order of the command list in the usage text.
const cliCommand COMMANDS[] = {
    {"show", "print the identity and softpots of an archive (*.sfp)", showCommand},
    {"read", "read a radio's identity and softpots, optionally save them as an archive", readCommand},
    {"program", "write the softpots of an archive into the radio it was saved from", programCommand},
    {"verify", "read the radio and compare it with an archive; nothing is stored", verifyCommand},
    {"diff", "compare two archives: identity, then every softpot value that differs", diffCommand},
    {"history", "a radio's recorded events, events since a date, or one value's course", historyCommand},
    {"report", "write the softpot report of an archive (display.txt), optionally as PDF", reportCommand},
    {"align", "tune the radio against the test set point by point, or test it against limits", alignCommand},
    {"instrument", "identify the test set on the LAN, or take one reading (power, frequency error...)",
     instrumentCommand},
    {"simulate", "run the simulated radio on a pseudo-terminal (as veltra-radiosim)", simulateCommand},
    {"bbo-cfg", "decode bbo.cfg into its plain form, or encode a plain form into bbo.cfg", bboCfgCommand},
};

void usage(std::ostream& out) {
    out << "Usage: veltra-cli COMMAND [OPTIONS]\n"
           "       veltra-cli COMMAND --help\n"
           "       veltra-cli --version\n"
           "\n"
           "Commands:\n";
    for (const auto& c : COMMANDS) {
        const std::string name = c.name;
        // Names are padded to ten columns with at least one space: show gets six spaces, and
        // instrument exactly one.
        out << "  " << name << std::string(name.size() < 10 ? 10 - name.size() : 1, ' ') << c.summary << '\n';
    }
    out << "\n" << EXIT_CODE_HELP;
}

// Linear search by exact name, returning nullptr for an unknown word.
const cliCommand* find(const std::string& name) {
    for (const auto& c : COMMANDS)
        if (name == c.name)
            return &c;
    return nullptr;
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    // No arguments at all is a usage error, with the usage printed on stderr.
    if (args.empty()) {
        usage(std::cerr);
        return EXIT_USAGE;
    }
    // --version and help are recognised only as the first argument; after a subcommand they belong
    // to that subcommand's own options.
    if (args[0] == "--version") {
        std::cout << "veltra-cli " << VELTRA_RELEASE << '\n';
        return EXIT_OK;
    }
    if (args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
        // help NAME for a known NAME is rewritten to NAME --help, so the subcommand prints its own
        // text. Any other help prints the general usage on stdout and exits 0.
        if (args.size() > 1 && find(args[1]) != nullptr)
            args = {args[1], "--help"};
        else {
            usage(std::cout);
            return EXIT_OK;
        }
    }
    const cliCommand* command = find(args[0]);
    if (command == nullptr) {
        std::cerr << "veltra-cli: unknown command \"" << args[0] << "\"\n\n";
        usage(std::cerr);
        return EXIT_USAGE;
    }

    // Model numbers are recognised through the catalogue beside the program,
    // as in the window application.
    const auto catalogue = modelCatalogue::load(dataDirectory());
    // A catalogue that fails to load is reported but not fatal: the subcommand still runs, on the
    // built-in catalogue.
    if (!catalogue.error.empty())
        std::cerr << "veltra-cli: " << catalogue.error << " (using the built-in model catalogue)\n";

    // The subcommand sees only the words after its name.
    const std::span<const std::string> rest(args.data() + 1, args.size() - 1);
    try {
        return command->run(rest);
    } catch (const usageError& e) {
        std::cerr << "veltra-cli " << command->name << ": " << e.what() << "\n"
                  << "Try 'veltra-cli " << command->name << " --help'.\n";
        return EXIT_USAGE;
    } catch (const Exception& e) {
        std::cerr << "veltra-cli " << command->name << ": " << e.what() << '\n';
        return EXIT_COMMUNICATION;
    } catch (const std::exception& e) {
        std::cerr << "veltra-cli " << command->name << ": " << e.what() << '\n';
        return EXIT_FAILED;
    }
}
