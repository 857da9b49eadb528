#include "align/alignCertificate.h"

#include "align/procedureTable.h"

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <filesystem>

namespace align {

namespace {

constexpr const char* TITLE = "AUTO ALIGN CERTIFICATE";
// Blank-padded columns: the certificate is drawn in a fixed-pitch font.
constexpr int GAP = 2;
constexpr int LABEL_WIDTH = 19;

struct column {
    const char* heading;
    int width;
    bool rightAligned;
};

// The cells of pointTable after the procedure's name; the note takes the rest of the line.
constexpr column COLUMNS[] = {
    {"Point", 5, false},   {"Freq MHz", 11, true}, {"Min", 9, true}, {"Measured", 9, true},
    {"Max", 9, true},      {"Unit", 4, false},     {"Old", 5, true}, {"New", 5, true},
    {"Readings", 8, true}, {"Result", 6, false},
};
// In a row of pointTable: the procedure's name, the columns above, the note.
constexpr std::size_t RESULT_CELL = std::size(COLUMNS);
constexpr std::size_t NOTE_CELL = RESULT_CELL + 1;

constexpr int noteColumn() {
    int at = 0;
    for (const column& c : COLUMNS)
        at += c.width + GAP;
    return at;
}

std::string padded(const std::string& text, std::size_t width, bool rightAligned = false) {
    if (text.size() >= width)
        return text;
    const std::string blanks(width - text.size(), ' ');
    return rightAligned ? blanks + text : text + blanks;
}

// Texts from the radio, the test set or an error: a line end or a form
// feed in them must not break the certificate's lines or pages.
std::string oneLine(std::string text) {
    std::replace_if(
        text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < ' '; }, ' ');
    return text;
}

// Lines of at most `width` characters, broken at blanks where there are any.
std::vector<std::string> wrapped(const std::string& text, std::size_t width) {
    std::vector<std::string> lines;
    std::string rest = oneLine(text);
    while (rest.size() > width) {
        std::size_t cut = rest.rfind(' ', width);
        if (cut == std::string::npos || cut == 0)
            cut = width;
        lines.push_back(rest.substr(0, cut));
        const std::size_t nextWord = rest.find_first_not_of(' ', cut);
        rest.erase(0, nextWord == std::string::npos ? rest.size() : nextWord);
    }
    if (!rest.empty() || lines.empty())
        lines.push_back(rest);
    return lines;
}

// "Label              value", the value wrapped under itself.
void addField(std::vector<std::string>& lines, const std::string& label, const std::string& value) {
    const std::vector<std::string> parts = wrapped(value, CERTIFICATE_COLUMNS - LABEL_WIDTH);
    for (std::size_t i = 0; i < parts.size(); ++i)
        lines.push_back(padded(i == 0 ? label : std::string(), LABEL_WIDTH) + parts[i]);
}

std::string readableTime(const std::string& iso) {
    // "2026-12-13T14:05:09Z" -> "2026-12-13 14:05:09 UTC"
    if (iso.size() == 20 && iso[10] == 'T' && iso[19] == 'Z')
        return iso.substr(0, 10) + " " + iso.substr(11, 8) + " UTC";
    return iso;
}

std::string trimmedEnd(std::string line) {
    line.erase(line.find_last_not_of(' ') + 1);
    return line;
}

// A part of the certificate: headings for its first page and for the pages
// it runs on to, then its lines.
struct section {
    std::vector<std::string> firstHeadings;
    std::vector<std::string> nextHeadings;
    std::vector<std::string> lines;
};

// The lines of each page a section fills, below the page's own head of
// `headLines` lines. Every page carries at least one line of the section, so
// a page too short for the headings still moves on (its layout then carries
// the overflow to the next sheet).
std::vector<std::vector<std::string>> paged(const section& s, int linesPerPage, int headLines) {
    std::vector<std::vector<std::string>> pages;
    std::size_t next = 0;
    do {
        std::vector<std::string> page = pages.empty() ? s.firstHeadings : s.nextHeadings;
        const int room = std::max(1, linesPerPage - headLines - static_cast<int>(page.size()));
        const std::size_t end = std::min(s.lines.size(), next + static_cast<std::size_t>(room));
        page.insert(page.end(), s.lines.begin() + static_cast<std::ptrdiff_t>(next),
                    s.lines.begin() + static_cast<std::ptrdiff_t>(end));
        next = end;
        pages.push_back(std::move(page));
    } while (next < s.lines.size());
    return pages;
}

struct procedureRun {
    std::string name;
    std::vector<std::vector<std::string>> rows; // of pointTable
    std::vector<std::string> failed;            // "F3", ...
};

std::vector<procedureRun> procedureRuns(const alignResult& result) {
    std::vector<procedureRun> runs;
    const resultTable table = pointTable(result);
    for (const std::vector<std::string>& row : table.rows) {
        auto run =
            std::find_if(runs.begin(), runs.end(), [&](const procedureRun& r) { return r.name == row[0]; });
        if (run == runs.end())
            run = runs.insert(runs.end(), procedureRun{row[0], {}, {}});
        run->rows.push_back(row);
        if (row[RESULT_CELL] != "PASS")
            run->failed.push_back(row[1]);
    }
    return runs;
}

std::string titleOf(const std::string& name) {
    const procedureRow* row = findProcedure(name);
    return row != nullptr ? name + ": " + row->title : name;
}

std::string verdictText(const procedureRun& run) {
    const std::size_t total = run.rows.size();
    if (run.failed.empty())
        return "PASS (" + std::to_string(total) + " of " + std::to_string(total) + " points within limits)";
    std::string names;
    for (const std::string& point : run.failed)
        names += (names.empty() ? "" : ", ") + point;
    // Outside the limits (the old value kept) or refused by the radio: the note says which.
    return "FAIL (" + std::to_string(run.failed.size()) + " of " + std::to_string(total) +
           " points failed: " + names + "; the note of each says why)";
}

std::vector<std::string> tableHeadings() {
    std::string heading;
    for (const column& c : COLUMNS)
        heading +=
            padded(c.heading, static_cast<std::size_t>(c.width), c.rightAligned) + std::string(GAP, ' ');
    heading += "Note";
    return {heading, std::string(static_cast<std::size_t>(CERTIFICATE_COLUMNS), '-')};
}

section procedureSection(const procedureRun& run) {
    section s;
    const std::string title = titleOf(run.name);
    s.firstHeadings = {title, ""};
    s.nextHeadings = {title + " (continued)", ""};
    for (const std::string& line : tableHeadings()) {
        s.firstHeadings.push_back(line);
        s.nextHeadings.push_back(line);
    }
    const int noteAt = noteColumn();
    for (const std::vector<std::string>& row : run.rows) {
        std::string line;
        for (std::size_t i = 0; i < std::size(COLUMNS); ++i)
            line += padded(row[i + 1], static_cast<std::size_t>(COLUMNS[i].width), COLUMNS[i].rightAligned) +
                    std::string(GAP, ' ');
        const std::vector<std::string> note =
            wrapped(row[NOTE_CELL], static_cast<std::size_t>(std::max(10, CERTIFICATE_COLUMNS - noteAt)));
        s.lines.push_back(trimmedEnd(line + note[0]));
        for (std::size_t i = 1; i < note.size(); ++i)
            s.lines.push_back(std::string(static_cast<std::size_t>(noteAt), ' ') + note[i]);
    }
    s.lines.push_back("");
    for (const std::string& line : wrapped("Verdict: " + verdictText(run), CERTIFICATE_COLUMNS))
        s.lines.push_back(line);
    return s;
}

// The cover: who, what with, against which limits, when, how it ended, and
// where each procedure's page is. `firstPages` holds each procedure's page.
section coverSection(const alignResult& r, const std::vector<procedureRun>& runs,
                     const std::vector<int>& firstPages) {
    section s;
    s.firstHeadings = {TITLE, std::string(std::char_traits<char>::length(TITLE), '='), ""};
    s.nextHeadings = {std::string(TITLE) + " (continued)", ""};
    addField(s.lines, "Radio model", r.radioModel);
    addField(s.lines, "Radio serial", r.radioSerial);
    addField(s.lines, "Test set", r.instrument);
    addField(s.lines, "Limits file", r.limitsName);
    addField(s.lines, "Limits hash", r.limitsHash);
    addField(s.lines, "Date and time", readableTime(r.startedAt));
    addField(s.lines, "Mode",
             r.testOnly ? "test only: every point measured, nothing changed in the radio"
                        : "alignment: values found are stored in the radio and read back");
    addField(s.lines, "Outcome", outcomeText(r.outcome));
    if (!r.message.empty())
        addField(s.lines, "Message", r.message);
    s.lines.push_back("");
    s.lines.push_back("Procedures");
    if (runs.empty())
        s.lines.push_back("  none ran");
    for (std::size_t i = 0; i < runs.size(); ++i) {
        const procedureRun& run = runs[i];
        const std::string summary = run.failed.empty() ? "PASS" : "FAIL";
        s.lines.push_back(trimmedEnd("  " + padded(titleOf(run.name), 56) + "  " + padded(summary, 6) +
                                     padded(std::to_string(run.rows.size()) + " points, " +
                                                std::to_string(run.failed.size()) + " FAIL",
                                            22) +
                                     "page " + std::to_string(firstPages[i])));
    }
    if (!r.skipped.empty()) {
        s.lines.push_back("");
        s.lines.push_back("Skipped procedures");
        for (const skippedProcedure& skipped : r.skipped) {
            const std::vector<std::string> reason =
                wrapped(skipped.reason, static_cast<std::size_t>(CERTIFICATE_COLUMNS - LABEL_WIDTH - 2));
            for (std::size_t i = 0; i < reason.size(); ++i)
                s.lines.push_back("  " +
                                  padded(i == 0 ? oneLine(skipped.procedure) : std::string(), LABEL_WIDTH) +
                                  reason[i]);
        }
    }
    return s;
}

std::string runLine(const alignResult& r, std::size_t page, std::size_t pages) {
    const std::string left = oneLine(std::string(TITLE) + "   radio " + r.radioModel + " serial " +
                                     r.radioSerial + "   " + readableTime(r.startedAt));
    const std::string right = "page " + std::to_string(page) + " of " + std::to_string(pages);
    const std::size_t width = static_cast<std::size_t>(CERTIFICATE_COLUMNS);
    return left.size() + 2 + right.size() <= width ? padded(left, width - right.size()) + right
                                                   : left + "  " + right;
}

} // namespace

std::vector<std::string> certificatePages(const alignResult& result, int linesPerPage) {
    // Every page opens with the run's line and a blank line.
    constexpr int HEAD_LINES = 2;
    const std::vector<procedureRun> runs = procedureRuns(result);
    std::vector<std::vector<std::vector<std::string>>> procedurePages;
    for (const procedureRun& run : runs)
        procedurePages.push_back(paged(procedureSection(run), linesPerPage, HEAD_LINES));

    // The cover's length does not depend on the page numbers it names.
    const std::vector<int> unnumbered(runs.size(), 0);
    const std::size_t coverPages =
        paged(coverSection(result, runs, unnumbered), linesPerPage, HEAD_LINES).size();
    std::vector<int> firstPages;
    int next = static_cast<int>(coverPages) + 1;
    for (const auto& pages : procedurePages) {
        firstPages.push_back(next);
        next += static_cast<int>(pages.size());
    }

    std::vector<std::vector<std::string>> all =
        paged(coverSection(result, runs, firstPages), linesPerPage, HEAD_LINES);
    for (auto& pages : procedurePages)
        for (auto& page : pages)
            all.push_back(std::move(page));

    std::vector<std::string> texts;
    for (std::size_t i = 0; i < all.size(); ++i) {
        std::string text = runLine(result, i + 1, all.size()) + "\n\n";
        for (const std::string& line : all[i])
            text += line + "\n";
        texts.push_back(std::move(text));
    }
    return texts;
}

std::optional<reportFormat> reportFormatOf(const std::string& path) {
    std::string extension = std::filesystem::path(path).extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (extension == ".csv")
        return reportFormat::CSV;
    if (extension == ".pdf")
        return reportFormat::PDF_CERTIFICATE;
    return std::nullopt;
}

} // namespace align
