/*
 * Turns report text into a PDF whose sheets match the printed pages, because every page is drawn
 * through reportPageLayout with the writer's own page size. Both public functions hand writePdf a
 * callback that builds the text once the lines per page are known; writeReportPdf ignores that
 * count, while writePagedPdf lets the caller page its text to it. writePdf makes sure a GUI
 * application exists, starting an off-screen one for the call when there is none. It then draws
 * into path plus ".tmp" and renames that over the target only after the painter has ended without
 * error.
 */
#include "report/pages/reportPdf.h"

#include "report/pages/reportPageLayout.h"

#include <QGuiApplication>
#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QStringList>

#include <memory>
#include <system_error>

namespace {

// A4 with the margins a printer's unprintable edge usually leaves.
QPageLayout defaultLayout() {
    return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(10, 10, 10, 10),
                       QPageLayout::Millimeter);
}

// Fonts need a GUI application; the command-line tool has none.
std::unique_ptr<QGuiApplication> offscreenApplicationIfNeeded() {
    // Any running application, even a non-GUI one, is kept; the qobject_cast check in writePdf
    // rejects the non-GUI case.
    if (QCoreApplication::instance() != nullptr)
        return nullptr;
    // Static, because the application keeps using argc and argv for as long as it lives; the three
    // arguments ask for the off-screen platform.
    static int argc = 3;
    static char name[] = "veltra";
    static char option[] = "-platform";
    static char platform[] = "offscreen";
    static char* argv[] = {name, option, platform, nullptr};
    return std::make_unique<QGuiApplication>(argc, argv);
}

// The text for pages of a given number of lines, with form feeds between pages.
using textForPages = std::function<QString(int linesPerPage)>;

reportPdfResult writePdf(const textForPages& textFor, const std::filesystem::path& path, pdfFont fontChoice,
                         const QPageLayout* layout) {
    reportPdfResult result;
    // Held until writePdf returns, so the application outlives the writer and painter in the inner
    // block and is destroyed after them.
    const auto application = offscreenApplicationIfNeeded();
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr) {
        result.message = "PDF output needs the window system libraries, which are not running";
        return result;
    }

    // For example "report.pdf" becomes "report.pdf.tmp", beside the target.
    std::filesystem::path temporary = path;
    temporary += ".tmp";
    {
        // The inner block closes the writer, and with it the file, before the rename.
        QPdfWriter writer(QString::fromStdString(temporary.string()));
        writer.setPageLayout(layout != nullptr ? *layout : defaultLayout());
        writer.setTitle(QStringLiteral("Document"));
        writer.setCreator(QStringLiteral("Veltra"));
        QPainter painter;
        if (!painter.begin(&writer)) {
            result.message = "The PDF file " + path.string() + " could not be created";
            return result;
        }
        // Fonts are made once the application runs.
        const QFont font = fontChoice == pdfFont::FIXED_PITCH ? reportPageLayout::makeFixedPitchFont()
                                                              : reportPageLayout::makeFont();
        // A layout of empty text only measures the page: textFor needs the line count before the
        // real text exists.
        const int linesPerPage = reportPageLayout(QString(), writer, font).linesPerPage();
        const reportPageLayout pages(textFor(linesPerPage), writer, font);
        result.pages = pages.pageCount();
        for (int page = 1; page <= result.pages; ++page) {
            // The writer starts with one page already open, so a new sheet is added only before
            // pages 2 and later.
            if (page > 1)
                writer.newPage();
            pages.drawPage(painter, page);
        }
        // Ending the painter finishes the file; if that fails the partial temporary file is
        // removed and the target is left untouched.
        if (!painter.end()) {
            std::error_code ignored;
            std::filesystem::remove(temporary, ignored);
            result.message = "The PDF file " + path.string() + " could not be written";
            return result;
        }
    }
    std::error_code ec;
    // The rename replaces any earlier file at path.
    std::filesystem::rename(temporary, path, ec);
    if (ec) {
        std::error_code ignored;
        std::filesystem::remove(temporary, ignored);
        result.message = "The PDF file " + path.string() + " could not be written: " + ec.message();
        return result;
    }
    result.ok = true;
    return result;
}

} // namespace

reportPdfResult writeReportPdf(const std::string& text, const std::filesystem::path& path,
                               const QPageLayout* layout) {
    // Latin-1 maps each byte to exactly one character, so no byte of the report is dropped.
    const QString report = QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
    // The line count is ignored: the report is paged by reportPageLayout alone.
    return writePdf([&](int) { return report; }, path, pdfFont::REPORT, layout);
}

reportPdfResult writePagedPdf(const pageTexts& pagesFor, const std::filesystem::path& path, pdfFont font,
                              const QPageLayout* layout) {
    return writePdf(
        [&](int linesPerPage) {
            QStringList pages;
            for (const std::string& page : pagesFor(linesPerPage))
                pages.append(QString::fromUtf8(page.data(), static_cast<qsizetype>(page.size())));
            // Form feeds start each page text on a new sheet; pages "A" and "B" become "A\fB".
            return pages.join(QLatin1Char('\f'));
        },
        path, font, layout);
}
