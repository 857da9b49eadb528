// veltra-cli report FILE.sfp [-o PATH] [--pdf PATH]: the softpot report of an
// archive, the same text Print and Print Preview write to display.txt.
#include "cliSupport.h"

#include "link/ProgramDirectory.h"
#include "operations/fileModule.h"
#include "report/previewFileModule.h"

#ifdef VELTRA_REPORT_PDF
#include "report/pages/reportPdf.h"
#endif

#include <iostream>

namespace {

const char* const HELP = "Usage: veltra-cli report FILE.sfp [-o PATH] [--pdf PATH]\n"
                         "\n"
                         "Writes the softpot report of a softpot archive, exactly as printing and the\n"
                         "print preview write it: display.txt in the current directory (in ~/.cache/veltra\n"
                         "when that is not writable) unless -o names another file (\"-o -\" prints it).\n"
                         "The file is replaced as a whole.\n"
                         "\n"
                         "Options:\n"
                         "  -o, --output PATH  where the report text goes (default display.txt)\n"
                         "  --pdf PATH         also write the printed pages as a PDF file (A4)\n"
                         "  --help             this text\n"
                         "\n";

// -o and --output both take a value. They are two spellings of the same option, and giving both is
// refused below.
constexpr optionSpec OPTIONS[] = {{"-o", true}, {"--output", true}, {"--pdf", true}};

} // namespace

int reportCommand(std::span<const std::string> args) {
    const cliOptions options(args, OPTIONS);
    if (options.help()) {
        std::cout << HELP << EXIT_CODE_HELP;
        return EXIT_OK;
    }
    if (options.positionals().size() != 1)
        throw usageError("report needs exactly one archive file");
    if (options.has("-o") && options.has("--output"))
        throw usageError("give the output either as -o or as --output");
    const std::string& file = options.positionals()[0];
    // Whichever spelling was given is used. If neither was given, chosen is empty and the default
    // file name applies.
    const auto chosen = options.has("-o") ? options.value("-o") : options.value("--output");
    // "-" is kept as given and selects standard output further down.
    const std::string output = chosen ? *chosen : writableWorkingFile(REPORT_FILE_NAME).string();
    const auto pdf = options.value("--pdf");
#ifndef VELTRA_REPORT_PDF
    // A build without PDF support rejects --pdf before the archive is read, so nothing is written.
    if (pdf)
        throw usageError("--pdf is not available: this veltra-cli was built without Qt");
#endif

    radioStorage image;
    // read requires tuningAllowed as an out-parameter, but the report does not use its value.
    bool tuningAllowed = true;
    std::error_code reason;
    fileModule files;
    // read, unlike load, has no presenter. Failures are printed here, with the system reason added
    // when one was set.
    const auto loaded = files.read(file, image, tuningAllowed, reason);
    if (loaded != archiveLoadResult::Loaded) {
        std::cerr << "veltra-cli report: " << file << ": " << archiveLoadMessage(loaded).text;
        if (reason)
            std::cerr << " (" << reason.message() << ")";
        std::cerr << '\n';
        return EXIT_FILE;
    }

    previewFileModule report(image);
    const std::string text = report.reportText();
    // When printing to standard output, a failed stream still gives EXIT_FILE.
    if (output == "-") {
        std::cout << text;
        if (!std::cout.good())
            return EXIT_FILE;
    } else {
        // The result converts to false on failure and carries the text to print.
        const reportWriteResult written = previewFileModule::writeText(text, output);
        if (!written) {
            std::cerr << "veltra-cli report: " << written.message << '\n';
            return EXIT_FILE;
        }
        std::cout << "Softpot report written to " << output << '\n';
    }

#ifdef VELTRA_REPORT_PDF
    if (pdf) {
        // The PDF is made from the same text, after the text output has succeeded. The closing
        // note goes to standard error under "-o -" so that standard output holds only the report.
        const reportPdfResult result = writeReportPdf(text, *pdf);
        if (!result) {
            std::cerr << "veltra-cli report: " << result.message << '\n';
            return EXIT_FILE;
        }
        (output == "-" ? std::cerr : std::cout)
            << "PDF of " << result.pages << (result.pages == 1 ? " page" : " pages") << " written to " << *pdf
            << '\n';
    }
#endif
    return EXIT_OK;
}
