/*
 * Runs the report's print, preview and save-as-PDF jobs through one application printer object,
 * kept between jobs. Every job first checks that no screen is open and regenerates the report
 * file, then prints, previews or saves the text that was written, so the file and the output
 * always agree. printSystem wraps the platform's printer list, print dialog and preview loop so
 * they can be replaced. Printing and previewing also need an installed printer; without one the
 * user is offered a PDF instead.
 */
#include "report/print/reportPrinting.h"

#include "foundation/infoDialogs.h"
#include "link/ProgramDirectory.h"
#include "operations/ApplicationState.h"
#include "report/pages/reportPdf.h"
#include "report/previewFileModule.h"
#include "report/print/TApxPreviewWin.h"
#include "report/print/printMessages.h"

#include <QPageLayout>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QWidget>

#include <algorithm>

namespace {

// The report is plain 8-bit text; identity bytes above 127 are shown as the
// Latin-1 characters they are rather than dropped as broken UTF-8.
QString reportString(const std::string& report) {
    // Each byte becomes one character, matching the text written to the report file.
    return QString::fromLatin1(report.data(), static_cast<qsizetype>(report.size()));
}

} // namespace

// The checks run in order: no printers at all gives false, an installed current choice is kept,
// and an output file picked as PDF is kept. Anything else falls back to the default printer.
bool printSystem::selectInstalledPrinter(QPrinter& printer) {
    const QStringList names = QPrinterInfo::availablePrinterNames();
    if (names.isEmpty())
        return false;
    if (names.contains(printer.printerName()))
        return true;
    if (printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty())
        return true; // "print to file" chosen in the print dialog stays chosen
    const QString fallback = QPrinterInfo::defaultPrinterName();
    // When the system names no default, the first listed printer is used.
    printer.setPrinterName(fallback.isEmpty() ? names.front() : fallback);
    return true;
}

QString printSystem::defaultPrinterName() {
    return QPrinterInfo::defaultPrinterName();
}

bool printSystem::runPrintDialog(QPrinter& printer, const TApxPrintout&, int pages, QWidget* parent) {
    QPrintDialog dialog(&printer, parent);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
    dialog.setMinMax(1, pages);
    // The whole job is preselected, and the page range is limited to 1..pages.
    dialog.setFromTo(1, pages);
    return dialog.exec() == QDialog::Accepted;
}

void printSystem::runPreview(TApxPreviewWin& preview) {
    // Maximising adds to the existing window state rather than replacing it.
    preview.setWindowState(preview.windowState() | Qt::WindowMaximized);
    preview.exec();
}

// A null platform gives the real printSystem.
reportPrinting::reportPrinting(shellServices s, std::unique_ptr<printSystem> platform)
    : services(s), system(platform ? std::move(platform) : std::make_unique<printSystem>()),
      reportFile(REPORT_FILE_NAME) {}

reportPrinting::~reportPrinting() = default;

std::optional<std::string> reportPrinting::writeReport(const radioStorage& image,
                                                       const ApplicationState& state) {
    // An open screen stops every job after its message is shown.
    if (state.openScreenId != 0) {
        services.messages.show(printMessages::closeAllWindows());
        return std::nullopt;
    }
    previewFileModule report(image);
    std::string text = report.reportText();
    const reportWriteResult written = previewFileModule::writeText(text, writableWorkingFile(reportFile));
    if (!written) {
        services.messages.show(printMessages::reportNotWritten(written.message));
        return std::nullopt;
    }
    // The written text itself is returned, so each job prints exactly what the file holds.
    return text;
}

QPrinter& reportPrinting::printerObject() {
    const QString systemDefault = system->defaultPrinterName();
    if (!veltraPrinter) {
        // Created on first use at high resolution, then kept so the printer and paper chosen carry
        // over to later jobs.
        veltraPrinter = std::make_unique<QPrinter>(QPrinter::HighResolution);
    } else if (systemDefault != lastDefaultPrinter && !systemDefault.isEmpty()) {
        // The system's default printer was changed since the last job.
        veltraPrinter->setPrinterName(systemDefault);
    }
    // Stored even when empty. With default A then B, the next job switches to B, while a printer
    // picked in the dialog stays chosen as long as the default is unchanged.
    lastDefaultPrinter = systemDefault;
    return *veltraPrinter;
}

bool reportPrinting::printerReady(const std::string& report) {
    if (system->selectInstalledPrinter(printerObject()))
        return true;
    services.messages.show(printMessages::noDefaultPrinter());
    // Only a Yes answer leads to the PDF save; either way the print job stops.
    if (services.messages.ask(printMessages::offerPdfInstead(), MessageButtons::YesNo) == MessageAnswer::Yes)
        savePdf(report);
    return false;
}

void reportPrinting::notifyFirstPage(QWidget* parent) {
    TVeltraNotifyDlg notification(parent);
    services.dialogs.run(notification);
}

void reportPrinting::printJob(const TApxPrintout& printout, QWidget* parent) {
    QPrinter& p = printerObject();
    // The dialog gets the page count for the paper currently set.
    if (!system->runPrintDialog(p, printout, printout.pageCount(p), parent))
        return;
    // The dialog may have changed the paper, and with it the paging.
    const int pages = printout.pageCount(p);
    int from = 1;
    int to = pages;
    // A page range of 0 means none was chosen, so the whole job prints.
    if (p.printRange() == QPrinter::PageRange && p.fromPage() > 0) {
        from = p.fromPage();
        // The end is clamped to the real page count: a range of 2-9 on 5 pages prints 2-5.
        to = std::min(pages, p.toPage() > 0 ? p.toPage() : pages);
    }
    // A range starting past the end, such as 7-9 on 5 pages, prints nothing.
    if (from > to)
        return;
    notifyFirstPage(parent);
    if (!printout.print(p, from, to))
        services.messages.show(printMessages::printingFailed());
}

void reportPrinting::printerSetup(const radioStorage& image, const ApplicationState& state, QWidget* parent) {
    const auto report = writeReport(image, state);
    if (!report || !printerReady(*report))
        return;
    // The printout is built from the same text that went into the report file.
    const TApxPrintout printout(reportString(*report));
    printJob(printout, parent);
}

void reportPrinting::printPreview(const radioStorage& image, const ApplicationState& state,
                                  QWidget* mainWindow) {
    const auto report = writeReport(image, state);
    if (!report || !printerReady(*report))
        return;
    const TApxPrintout printout(reportString(*report));
    notifyFirstPage(mainWindow); // the preview draws its pages as it opens

    // Null parent: the preview is its own top-level window and lives only for this call.
    TApxPreviewWin preview(printerObject(), printout, nullptr);
    // Using the preview as the context drops the connection together with the preview; its Print
    // button opens the dialog over the preview.
    QObject::connect(&preview, &TApxPreviewWin::printRequested, &preview,
                     [this, &preview] { printJob(preview.printout(), &preview); });
    if (mainWindow != nullptr) {
        preview.setWindowTitle(mainWindow->windowTitle() +
                               QString::fromLatin1(printMessages::PREVIEW_CAPTION_SUFFIX));
        preview.setWindowIcon(mainWindow->windowIcon());
        // The preview takes the main window's place on screen, and the main window gets the
        // preview's final geometry back afterwards.
        preview.setGeometry(mainWindow->geometry());
        mainWindow->hide();
    }
    system->runPreview(preview);
    if (mainWindow != nullptr) {
        mainWindow->setGeometry(preview.geometry());
        mainWindow->showMaximized();
    }
}

void reportPrinting::saveReportPdf(const radioStorage& image, const ApplicationState& state, QWidget*) {
    if (const auto report = writeReport(image, state))
        savePdf(*report);
}

void reportPrinting::savePdf(const std::string& report) {
    fileDialogRequest request;
    request.caption = printMessages::PDF_DIALOG_CAPTION;
    request.filterName = "PDF files (*.pdf)";
    request.pattern = "*.pdf";
    request.defaultExtension = "pdf";
    request.suggestedName = printMessages::PDF_SUGGESTED_NAME;
    const auto path = services.files.saveFileName(request);
    if (!path)
        return;
    // The page layout of the last chosen printer is used once a printer object exists; before
    // that, writeReportPdf falls back to its A4 default.
    QPageLayout layout;
    if (veltraPrinter)
        layout = veltraPrinter->pageLayout();
    const reportPdfResult result = writeReportPdf(report, *path, veltraPrinter ? &layout : nullptr);
    if (result)
        services.messages.show(printMessages::pdfSaved(*path));
    else
        services.messages.show(printMessages::pdfFailed(result.message));
}
