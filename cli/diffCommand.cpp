// veltra-cli diff A.sfp B.sfp [--json]: what differs between two archives,
// identity first, then every softpot group and point as the report names it.
#include "cliSupport.h"

#include "operations/fileModule.h"
#include "operations/softpotComparison.h"

#include <iostream>
#include <vector>

namespace {

const char* const HELP = "Usage: veltra-cli diff A.sfp B.sfp [--json]\n"
                         "\n"
                         "Compares two softpot archives. Prints first the identity fields that differ\n"
                         "(serial number, model number, radio type, frequency points), then every\n"
                         "softpot group and point whose values differ, with the value of each archive.\n"
                         "A group only one archive carries is named as such.\n"
                         "\n"
                         "Options:\n"
                         "  --json     print the same as one JSON object\n"
                         "  --help     this text\n"
                         "\n";

constexpr optionSpec OPTIONS[] = {{"--json", false}};

// Reads one archive into image with a fresh fileModule. On any result other than Loaded it prints
// the file, the load message and, when set, the system reason on stderr, and returns false.
// tuningAllowed is not looked at after the read.
bool loadArchive(const std::string& file, radioStorage& image) {
    bool tuningAllowed = true;
    std::error_code reason;
    fileModule files;
    const auto result = files.read(file, image, tuningAllowed, reason);
    if (result == archiveLoadResult::Loaded)
        return true;
    std::cerr << "veltra-cli diff: " << file << ": " << archiveLoadMessage(result).text;
    if (reason)
        std::cerr << " (" << reason.message() << ")";
    std::cerr << '\n';
    return false;
}

// Plain report: the two file names, one line per identity difference, then the softpot differences
// as describeDifference words them with A and B as labels, and a closing count line that judges
// equality on the softpots alone.
void printText(const std::string& a, const std::string& b, const std::vector<identityDifference>& identity,
               const std::vector<softpotDifference>& softpots) {
    std::cout << "A: " << a << "\nB: " << b << "\n";
    for (const identityDifference& d : identity)
        std::cout << d.field << ": A " << d.first << ", B " << d.second << "\n";
    for (const softpotDifference& d : softpots)
        std::cout << describeDifference(d, "A", "B") << "\n";
    if (softpots.empty())
        std::cout << "The softpots are equal\n";
    else
        std::cout << softpots.size() << " softpot value(s) differ\n";
}

void printJson(const std::string& a, const std::string& b, const std::vector<identityDifference>& identity,
               const std::vector<softpotDifference>& softpots) {
    // "equal" follows only the softpots, as the exit code does, so two archives that differ just
    // in serial number still give true.
    std::cout << "{\"a\": " << jsonString(a) << ", \"b\": " << jsonString(b)
              << ", \"equal\": " << (softpots.empty() ? "true" : "false") << ",\n \"identity\": [";
    // The separator starts empty and becomes a comma after the first element, so the arrays carry
    // no trailing comma and an empty list prints as [].
    const char* separator = "";
    for (const identityDifference& d : identity) {
        std::cout << separator << "\n  {\"field\": " << jsonString(d.field)
                  << ", \"a\": " << jsonString(d.first) << ", \"b\": " << jsonString(d.second) << "}";
        separator = ",";
    }
    std::cout << "],\n \"softpots\": [";
    separator = "";
    for (const softpotDifference& d : softpots) {
        // A side without values of the group is null.
        const bool noA = d.onlyInActual;
        const bool noB = d.missing;
        std::cout << separator << "\n  {\"group\": " << jsonString(d.group)
                  << ", \"point\": " << jsonString(d.where)
                  << ", \"a\": " << (noA ? "null" : std::to_string(d.expected))
                  << ", \"b\": " << (noB ? "null" : std::to_string(d.actual)) << "}";
        separator = ",";
    }
    std::cout << "]}\n";
}

} // namespace

int diffCommand(std::span<const std::string> args) {
    const cliOptions options(args, OPTIONS);
    if (options.help()) {
        std::cout << HELP << EXIT_CODE_HELP
                  << "Here 0 means the softpots are equal (identity differences alone do not count),\n"
                     "6 that they differ.\n";
        return EXIT_OK;
    }
    if (options.positionals().size() != 2)
        throw usageError("diff needs exactly two archive files");
    const std::string& a = options.positionals()[0];
    const std::string& b = options.positionals()[1];

    radioStorage first;
    radioStorage second;
    // The || stops at the first failure, so when A cannot be loaded B is not read and only one
    // error is printed; either failure gives exit code 3.
    if (!loadArchive(a, first) || !loadArchive(b, second))
        return EXIT_FILE;
    const auto identity = compareIdentity(first, second);
    const auto softpots = compareArchives(first, second);
    if (options.has("--json"))
        printJson(a, b, identity, softpots);
    else
        printText(a, b, identity, softpots);
    // A failed write to stdout, such as a closed pipe, counts as a file error rather than a
    // result.
    if (!std::cout.good())
        return EXIT_FILE;
    // 0 when no softpot value differs, 6 otherwise; identity differences never change the code.
    return softpots.empty() ? EXIT_OK : EXIT_NOT_TAKEN;
}
