// The certificate's pages from a small result: a cover naming the run, a
// page per procedure with its FAIL rows and verdict, long procedures carried
// over under their headings with no row lost, columns that stay in line.
#include "align/alignCertificate.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

namespace {

using namespace align;

// Measured and new values follow the verdict: PASS reads 5.01 W within 4.85 to 5.15 and moves 120
// to 131, while FAIL reads 4.2 W and keeps 120. Point n sits at 136.025 + n MHz.
pointResult point(const std::string& procedure, int n, verdict v, const std::string& note = {}) {
    pointResult p;
    p.procedure = procedure;
    p.point = n;
    p.frequencyHz = 136.025e6 + n * 1e6;
    p.minimum = 4.85;
    p.measured = v == verdict::PASS ? 5.01 : 4.2;
    p.maximum = 5.15;
    p.unit = "W";
    p.oldValue = 120;
    p.newValue = v == verdict::PASS ? 131 : 120;
    p.readings = 3;
    p.result = v;
    p.note = note;
    return p;
}

// Two procedures, tx-power-high with three points (F2 failing) and ref-osc with one, plus one
// skipped procedure, so the certificate should be a cover and two pages.
alignResult fixture() {
    alignResult r;
    r.radioModel = "M20URS9PW1AN";
    r.radioSerial = "123ABC4567";
    r.instrument = "SIMULATED,TESTSET,0,1.0  (plain)";
    r.limitsName = "/etc/veltra/shop.limits";
    r.limitsHash = "fnv1a64:0123456789abcdef";
    r.startedAt = "2026-12-13T14:05:09Z";
    r.points = {point("tx-power-high", 1, verdict::PASS),
                point("tx-power-high", 2, verdict::FAIL, "cannot reach the limits: closest 4.2 W"),
                point("tx-power-high", 3, verdict::PASS), point("ref-osc", 7, verdict::PASS)};
    r.skipped = {{"dtmf", "the radio does not support it"}};
    r.outcome = runOutcome::FAILED_POINTS;
    return r;
}

// getline splits on newlines and yields no final empty line for text that ends in one.
std::vector<std::string> linesOf(const std::string& page) {
    std::vector<std::string> lines;
    std::istringstream in(page);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

bool has(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// The table rows of every page, in order (lines that start with a point name).
std::vector<std::string> tableRows(const std::vector<std::string>& pages) {
    std::vector<std::string> rows;
    // Page 0 is the cover and is skipped. A row is recognised by its point label, "F" followed by
    // a digit.
    for (std::size_t i = 1; i < pages.size(); ++i)
        for (const std::string& line : linesOf(pages[i]))
            if (line.size() > 2 && line[0] == 'F' && std::isdigit(static_cast<unsigned char>(line[1])))
                rows.push_back(line);
    return rows;
}

TEST(alignCertificate, CoverNamesTheRunAndEachProcedureHasItsOwnPage) {
    // Sixty lines a page is enough for each procedure of the fixture to fit on one page.
    const std::vector<std::string> pages = certificatePages(fixture(), 60);
    ASSERT_EQ(pages.size(), 3u);
    const std::string& cover = pages[0];
    // The start time is expected in its printed form, date and time separated by a space and
    // marked UTC.
    for (const char* part :
         {"AUTO ALIGN CERTIFICATE", "M20URS9PW1AN", "123ABC4567", "SIMULATED,TESTSET,0,1.0  (plain)",
          "/etc/veltra/shop.limits", "fnv1a64:0123456789abcdef", "2026-12-13 14:05:09 UTC",
          "alignment: values found are stored", "failed points", "dtmf", "the radio does not support it"})
        EXPECT_TRUE(has(cover, part)) << part << "\n" << cover;
    // The cover's list of procedures says where each one's page is.
    const std::vector<std::string> coverLines = linesOf(cover);
    // Finds the cover line that starts with two spaces, the procedure name and a colon.
    const auto listed = [&](const std::string& name) {
        return *std::find_if(coverLines.begin(), coverLines.end(),
                             [&](const std::string& l) { return l.rfind("  " + name + ":", 0) == 0; });
    };
    EXPECT_TRUE(has(listed("tx-power-high"), "FAIL")) << listed("tx-power-high");
    EXPECT_TRUE(listed("tx-power-high").ends_with("page 2"));
    EXPECT_TRUE(has(listed("ref-osc"), "PASS"));
    EXPECT_TRUE(listed("ref-osc").ends_with("page 3"));

    for (std::size_t i = 0; i < pages.size(); ++i) {
        const std::vector<std::string> lines = linesOf(pages[i]);
        // Every page's first line carries the radio's serial and "page i of 3".
        EXPECT_TRUE(lines[0].ends_with("page " + std::to_string(i + 1) + " of 3")) << lines[0];
        EXPECT_TRUE(has(lines[0], "123ABC4567"));
    }
    // The third line of a procedure page opens with that procedure's heading.
    EXPECT_EQ(linesOf(pages[1])[2].rfind("tx-power-high: ", 0), 0u) << pages[1];
    EXPECT_EQ(linesOf(pages[2])[2].rfind("ref-osc: ", 0), 0u) << pages[2];
    EXPECT_FALSE(has(pages[2], "tx-power-high")) << "one procedure per page";
}

TEST(alignCertificate, FailRowsAndTheVerdictNameThePointsThatFailed) {
    const std::vector<std::string> pages = certificatePages(fixture(), 60);
    const std::vector<std::string> rows = tableRows(pages);
    // The rows keep fixture order, so rows[1] is tx-power-high F2, the failing point.
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_TRUE(has(rows[1], "FAIL")) << rows[1];
    EXPECT_TRUE(has(rows[1], "cannot reach the limits")) << rows[1];
    EXPECT_TRUE(has(pages[1], "closest 4.2 W")) << pages[1];
    // Both the old and new value columns read 120 for the point that was not moved.
    EXPECT_TRUE(has(rows[1], "120    120")) << "the old value kept: " << rows[1];
    // F1 sits at 136.025 + 1 = 137.025 MHz.
    EXPECT_TRUE(has(rows[0], "PASS") && has(rows[0], "137.025000")) << rows[0];
    EXPECT_TRUE(has(pages[1], "Verdict: FAIL (1 of 3 points failed: F2;")) << pages[1];
    EXPECT_TRUE(has(pages[2], "Verdict: PASS (1 of 1 points within limits)")) << pages[2];
}

TEST(alignCertificate, ColumnsLineUpUnderTheirHeadingsAndNoLineIsTooWide) {
    alignResult r = fixture();
    // A note this long cannot fit beside the other columns, so it has to wrap.
    r.points[1].note = std::string(60, 'x') + " and a long explanation of why the point failed";
    const std::vector<std::string> pages = certificatePages(r, 60);
    const std::vector<std::string> lines = linesOf(pages[1]);
    const auto heading = std::find_if(lines.begin(), lines.end(),
                                      [](const std::string& l) { return l.rfind("Point", 0) == 0; });
    ASSERT_NE(heading, lines.end());
    // Column positions are taken from the heading line, so the test holds whatever widths are
    // chosen.
    const std::size_t resultAt = heading->find("Result");
    const std::size_t noteAt = heading->find("Note");
    for (const std::string& row : tableRows(pages)) {
        EXPECT_EQ(row.substr(resultAt, 4) == "PASS" || row.substr(resultAt, 4) == "FAIL", true) << row;
    }
    // The long note goes on below itself, in the note's column.
    const auto failRow = std::find_if(lines.begin(), lines.end(), [&](const std::string& l) {
        // The size check comes first because std::string::compare throws when the start is past
        // the end.
        return l.size() > resultAt && l.compare(resultAt, 4, "FAIL") == 0;
    });
    ASSERT_NE(failRow + 1, lines.end());
    // The continuation line is indented exactly to the note column.
    EXPECT_EQ((failRow + 1)->find_first_not_of(' '), noteAt) << *(failRow + 1);
    for (const std::string& page : pages)
        for (const std::string& line : linesOf(page))
            EXPECT_LE(line.size(), static_cast<std::size_t>(CERTIFICATE_COLUMNS)) << line;
}

TEST(alignCertificate, ALongProcedureGoesOnOverTheNextPagesAndNoRowIsLost) {
    struct pagingCase {
        const char* name;
        int linesPerPage;
    };
    // Three lines a page cannot even hold the headings. Rows must still all appear, but the
    // page-length checks below apply only to the usual case.
    const pagingCase cases[] = {{"a usual page", 20}, {"a page shorter than the headings", 3}};
    alignResult r = fixture();
    r.points.clear();
    // Point labels cycle as 1 + i % 7, so the failing i = 33 is F6 (33 % 7 = 5). The notes n1 to
    // n40 let the row order be checked by each row's end.
    for (int i = 1; i <= 40; ++i)
        r.points.push_back(point("tx-power-low", 1 + i % 7, i == 33 ? verdict::FAIL : verdict::PASS,
                                 "n" + std::to_string(i)));
    for (const pagingCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<std::string> pages = certificatePages(r, c.linesPerPage);
        // More than three pages means the cover plus tx-power-low carried over at least three
        // pages.
        ASSERT_GT(pages.size(), 3u);
        const std::vector<std::string> rows = tableRows(pages);
        ASSERT_EQ(rows.size(), 40u);
        for (int i = 1; i <= 40; ++i)
            EXPECT_TRUE(rows[static_cast<std::size_t>(i - 1)].ends_with(" n" + std::to_string(i)))
                << rows[i - 1];
        EXPECT_TRUE(has(pages.back(), "Verdict: FAIL (1 of 40 points failed: F6;")) << pages.back();
        if (c.linesPerPage >= 20) {
            for (const std::string& page : pages)
                EXPECT_LE(linesOf(page).size(), static_cast<std::size_t>(c.linesPerPage)) << page;
            // From the third page on, each page carries on the procedure begun on the second and
            // repeats its headings.
            for (std::size_t i = 2; i < pages.size(); ++i) {
                EXPECT_TRUE(has(pages[i], "tx-power-low: Transmit") && has(pages[i], "(continued)"))
                    << pages[i];
                EXPECT_TRUE(has(pages[i], "Readings  Result  Note")) << pages[i];
            }
        }
    }
}

TEST(alignCertificate, ARunThatEndedEarlyOrOnlyMeasuredSaysSo) {
    alignResult r = fixture();
    r.points.clear();
    r.skipped.clear();
    r.testOnly = true;
    r.outcome = runOutcome::INSTRUMENT_ERROR;
    // Line ends and a form feed from a test set must not break lines or pages.
    r.message = "the test set went away\nsecond line\fthird";
    const std::vector<std::string> pages = certificatePages(r, 60);
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_TRUE(has(pages[0], "test only: every point measured, nothing changed")) << pages[0];
    EXPECT_TRUE(has(pages[0], "instrument error"));
    // Both the newline and the form feed are expected to become single spaces.
    EXPECT_TRUE(has(pages[0], "the test set went away second line third")) << pages[0];
    // A run with no points says that no procedure ran.
    EXPECT_TRUE(has(pages[0], "none ran"));
    EXPECT_FALSE(has(pages[0], "\f"));
}

TEST(alignCertificate, TheReportFormatFollowsTheExtension) {
    // Only the last extension counts, and its case is ignored: .PDF is a certificate, run.pdf.txt
    // is neither format, and a bare name or a trailing dot gives no format.
    const struct {
        const char* path;
        std::optional<reportFormat> format;
    } cases[] = {
        {"run.csv", reportFormat::CSV}, {"/shop/run.PDF", reportFormat::PDF_CERTIFICATE},
        {"run.pdf.txt", std::nullopt},  {"pdf", std::nullopt},
        {"run.", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(reportFormatOf(c.path), c.format) << c.path;
}

} // namespace
