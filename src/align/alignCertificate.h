// The alignment certificate: the run's identity on a cover page, then one
// page per procedure that ran with its table of points and its verdict. A
// procedure longer than a page goes on over the next pages under the same
// headings. Plain text in fixed-pitch columns, one string per page; the
// report code's page layout draws it (see writePagedPdf).
#pragma once

#include "align/alignResult.h"

#include <optional>
#include <string>
#include <vector>

namespace align {

// Characters per line: what a fixed-pitch font at the report's size leaves
// on A4 or Letter with 10 mm margins.
constexpr int CERTIFICATE_COLUMNS = 116;

// The pages for a page of `linesPerPage` lines, each line ended by '\n'. No
// line is longer than CERTIFICATE_COLUMNS unless a single value is.
std::vector<std::string> certificatePages(const alignResult& result, int linesPerPage);

// What a report file holds, by its extension (either case): the result table
// as CSV or the certificate as PDF. Nothing for another extension.
enum class reportFormat { CSV, PDF_CERTIFICATE };
std::optional<reportFormat> reportFormatOf(const std::string& path);

} // namespace align
