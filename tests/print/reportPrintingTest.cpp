/*
 * Tests the report printing commands (printer setup, print preview, save as PDF) against a fake
 * print system and a scripted presenter, and tests the page layout that splits report text into
 * sheets. The fixture gives each test a fresh temporary directory and points the fake system's
 * output at a PDF there. It counts the notification dialogs and notes whether printed output
 * already existed when each one appeared. Parameterized suites drive every command through the
 * shared refusal and failure paths. Layout tests size an image device in line heights to check
 * paging, form feeds, trailing blanks and the font. Pictures are saved under the build directory
 * for review.
 */
#include "align/alignCertificate.h"
#include "foundation/scriptedPresenter.h"
#include "operations/ApplicationState.h"
#include "printTestSupport.h"
#include "report/pages/reportPageLayout.h"
#include "report/pages/reportPdf.h"
#include "report/previewFileModule.h"
#include "report/print/printMessages.h"

#include "../report/reportImages.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QImage>
#include <QKeyEvent>
#include <QMainWindow>
#include <QPainter>
#include <QPdfWriter>
#include <QPixmap>
#include <QShortcut>
#include <QTest>
#include <QToolBar>

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

// Creates one QApplication on first call and never destroys it. argc and argv are static because
// QApplication keeps referring to them for its whole lifetime. Every test that uses widgets, fonts
// or painters calls this first.
QApplication& application() {
    static QApplication* app = [] {
        static int argc = 1;
        static char name[] = "test_print";
        static char* argv[] = {name, nullptr};
        return new QApplication(argc, argv);
    }();
    return *app;
}

// Reads the whole file as bytes. A file that cannot be opened yields an empty string, so a "%PDF-"
// prefix check on it fails rather than throwing.
std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Page objects of a PDF written by Qt ("/Type /Page" but not "/Pages").
int pdfPageCount(const std::string& pdf) {
    int pages = 0;
    for (std::size_t at = pdf.find("/Type /Page"); at != std::string::npos;
         at = pdf.find("/Type /Page", at + 1)) {
        // "/Type /Pages" is 12 characters, so this skips the page-tree object. Example: "/Type
        // /Pages … /Type /Page … /Type /Page" counts 2.
        if (pdf.compare(at, 12, "/Type /Pages") != 0)
            ++pages;
    }
    return pages;
}

std::filesystem::path screenshotDirectory() {
    // create_directories does nothing when the directory already exists, so calling this once per
    // picture is harmless.
    const std::filesystem::path dir = std::filesystem::path(VELTRA_BINARY_DIR) / "screenshots";
    std::filesystem::create_directories(dir);
    return dir;
}

// A page as the PDF has it: A4 with 10 mm margins. The picture has 150
// pixels per inch but tells the painter 1200, the PDF writer's resolution, so
// that the fonts are measured and the lines fall as in the PDF; the painter
// scales the result down to the picture.
struct a4Picture {
    static constexpr double PICTURE_DPI = 150;
    static constexpr double PDF_DPI = 1200;
    // 10 mm at 1200 dpi is about 472.4 device units.
    static constexpr double MARGIN = 10 / 25.4 * PDF_DPI;
    // 210 mm and 297 mm at 150 dpi are about 1240 by 1754 pixels.
    QImage page{QSize(1240, 1754), QImage::Format_RGB32};
    // The page minus both margins at 1200 dpi: about 9921 − 945 = 8976 units wide and 14031 − 945
    // = 13087 units high.
    QSizeF printable{210 / 25.4 * PDF_DPI - 2 * MARGIN, 297 / 25.4 * PDF_DPI - 2 * MARGIN};

    a4Picture() {
        // 1200 / 0.0254 ≈ 47244 dots per meter, so the image reports about 1200 dpi to the painter
        // and to font metrics.
        page.setDotsPerMeterX(static_cast<int>(PDF_DPI / 0.0254));
        page.setDotsPerMeterY(static_cast<int>(PDF_DPI / 0.0254));
        // Format_RGB32 starts uninitialised, so the page must be whitened before drawing.
        page.fill(Qt::white);
    }
    // Draws sheet `n` of the layout and keeps the picture as a screenshot.
    bool save(const reportPageLayout& layout, int n, const char* name) {
        QPainter painter(&page);
        painter.setRenderHint(QPainter::TextAntialiasing);
        // Scales by 150/1200 = 0.125, so the 8976-unit printable width lands on about 1122 pixels.
        painter.scale(PICTURE_DPI / PDF_DPI, PICTURE_DPI / PDF_DPI);
        // Translating after scaling works in layout units, so the 472-unit margin becomes about 59
        // pixels.
        painter.translate(MARGIN, MARGIN);
        layout.drawPage(painter, n);
        painter.end();
        // Returns false when the image cannot be written.
        return page.save(QString::fromStdString((screenshotDirectory() / name).string()));
    }
};

class ReportPrinting : public testing::Test {
protected:
    void SetUp() override {
        application();
        // Names the directory after the running test so that tests never share files. remove_all
        // then clears anything left from an earlier run.
        dir = std::filesystem::temp_directory_path() /
              ("veltra-print-" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        auto owned = std::make_unique<fakePrintSystem>();
        // The raw pointer must be taken before the move, which leaves `owned` empty. It stays
        // valid only while `printing` owns the fake.
        platform = owned.get();
        // Sends every print job of the fake to a file in the test directory, so its pages can be
        // counted.
        platform->outputFile = QString::fromStdString((dir / "printed.pdf").string());
        printing = std::make_unique<reportPrinting>(presenter.services(), std::move(owned));
        printing->setReportFile(dir / REPORT_FILE_NAME);
        reportImages::portable(image);
        state.radioRead = true;
        // Counts notification dialogs, matched by their window title. A notification shown after
        // output already exists adds to pagesBeforeNotification. Tests expect that count to stay
        // 0, which shows the notice comes before the first page. Every dialog is answered with 1.
        presenter.onDialog = [this](QDialog& dialog) {
            if (dialog.windowTitle() == QStringLiteral("Print Notifcation")) {
                ++notifications;
                pagesBeforeNotification += std::filesystem::exists(printedFile()) ? 1 : 0;
            }
            return 1;
        };
    }
    void TearDown() override {
        // Destroys the printing object, and with it the fake it owns, before its files' directory
        // is removed.
        printing.reset();
        std::filesystem::remove_all(dir);
    }

    std::filesystem::path printedFile() const { return platform->outputFile.toStdString(); }
    std::filesystem::path reportFile() const { return dir / REPORT_FILE_NAME; }
    // The report text built directly from the image, to compare against what the commands write or
    // print.
    std::string expectedReport() { return previewFileModule(image).reportText(); }

    std::filesystem::path dir;
    scriptedPresenter presenter;
    fakePrintSystem* platform = nullptr;
    std::unique_ptr<reportPrinting> printing;
    radioStorage image;
    ApplicationState state;
    int notifications = 0;
    int pagesBeforeNotification = 0;
};

// Pairs a command with its name. The name becomes the gtest parameter name, and the captureless
// lambdas convert to the function pointer.
struct CommandCase {
    const char* name;
    void (*run)(reportPrinting&, const radioStorage&, const ApplicationState&, QWidget*);
};

// Order matters: PrinterCommand takes only the first two entries, so SaveReportPdf must stay last.
const CommandCase commandCases[] = {
    {"PrinterSetup", [](reportPrinting& p, const radioStorage& i, const ApplicationState& s,
                        QWidget* w) { p.printerSetup(i, s, w); }},
    {"PrintPreview", [](reportPrinting& p, const radioStorage& i, const ApplicationState& s,
                        QWidget* w) { p.printPreview(i, s, w); }},
    {"SaveReportPdf", [](reportPrinting& p, const radioStorage& i, const ApplicationState& s,
                         QWidget* w) { p.saveReportPdf(i, s, w); }},
};

class EveryReportCommand : public ReportPrinting, public testing::WithParamInterface<CommandCase> {};

TEST_P(EveryReportCommand, OpenScreenGivesTheCloseWindowsNoteAndLeavesTheReportFileAlone) {
    // Seeds a known report so the test can show the command stopped before rewriting it.
    std::ofstream(reportFile()) << "earlier report";
    // A nonzero open screen makes every command stop with the close-windows note.
    state.openScreenId = 4;
    GetParam().run(*printing, image, state, nullptr);
    ASSERT_EQ(presenter.shown.size(), 1u);
    EXPECT_EQ(presenter.shown[0].message.text, "Please close all windows before printing");
    EXPECT_EQ(presenter.shown[0].message.caption, "Note");
    EXPECT_EQ(presenter.shown[0].message.icon, MessageIcon::Information);
    EXPECT_EQ(readFile(reportFile()), "earlier report");
    EXPECT_EQ(printing->printer(), nullptr);
    EXPECT_EQ(notifications, 0);
    EXPECT_TRUE(platform->printDialogs.empty());
    EXPECT_EQ(platform->previews, 0);
}

TEST_P(EveryReportCommand, ReportFileThatCannotBeWrittenStopsTheJobWithTheReason) {
    // The report file's directory does not exist, so writing it fails.
    printing->setReportFile(dir / "missing" / REPORT_FILE_NAME);
    // Queues a PDF target anyway; the last check proves SaveReportPdf never reached it.
    presenter.files.push_back((dir / "copy.pdf").string());
    GetParam().run(*printing, image, state, nullptr);
    ASSERT_EQ(presenter.shown.size(), 1u);
    EXPECT_EQ(presenter.shown[0].message.caption, "ERROR");
    EXPECT_NE(presenter.shown[0].message.text.find("could not be written"), std::string::npos);
    EXPECT_EQ(notifications, 0);
    EXPECT_TRUE(platform->printDialogs.empty());
    EXPECT_EQ(platform->previews, 0);
    EXPECT_FALSE(std::filesystem::exists(dir / "copy.pdf"));
}

INSTANTIATE_TEST_SUITE_P(Print, EveryReportCommand, testing::ValuesIn(commandCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Only printer setup and preview look for a printer, hence the first two cases.
class PrinterCommand : public ReportPrinting, public testing::WithParamInterface<CommandCase> {};

TEST_P(PrinterCommand, WithoutPrinterNoteThenPdfOfferDeclined) {
    platform->installed = false;
    // Declines the PDF offer that follows the install note.
    presenter.answers.push_back(MessageAnswer::No);
    GetParam().run(*printing, image, state, nullptr);
    ASSERT_EQ(presenter.shown.size(), 2u);
    EXPECT_EQ(presenter.shown[0].message.text, "Please install Default Printer Device !!");
    EXPECT_EQ(presenter.shown[0].message.caption, "NOTE");
    EXPECT_FALSE(presenter.shown[0].question);
    EXPECT_TRUE(presenter.shown[1].question);
    EXPECT_TRUE(presenter.fileRequests.empty());
    EXPECT_EQ(notifications, 0);
    EXPECT_TRUE(platform->printDialogs.empty());
    EXPECT_EQ(platform->previews, 0);
    EXPECT_EQ(readFile(reportFile()), expectedReport()); // written before the printer is looked for
}

TEST_P(PrinterCommand, WithoutPrinterTheReportCanBeKeptAsPdf) {
    platform->installed = false;
    // Accepts the offer. The three messages are the install note, the question and the saved-as
    // confirmation.
    presenter.answers.push_back(MessageAnswer::Yes);
    const auto pdf = dir / "kept.pdf";
    presenter.files.push_back(pdf.string());
    GetParam().run(*printing, image, state, nullptr);
    ASSERT_EQ(presenter.shown.size(), 3u);
    EXPECT_EQ(presenter.shown[2].message.text, "The softpot report has been saved as " + pdf.string());
    EXPECT_EQ(readFile(pdf).substr(0, 5), "%PDF-");
    EXPECT_EQ(platform->previews, 0);
    ASSERT_EQ(presenter.fileRequests.size(), 1u);
    EXPECT_EQ(presenter.fileRequests[0].suggestedName, "display.pdf");
}

INSTANTIATE_TEST_SUITE_P(Print, PrinterCommand, testing::ValuesIn(commandCases, commandCases + 2),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ReportPrinting, PrintShowsTheNotificationOncePerJobBeforeItsFirstPage) {
    printing->printerSetup(image, state, nullptr);
    EXPECT_EQ(notifications, 1);
    EXPECT_EQ(pagesBeforeNotification, 0);
    ASSERT_EQ(platform->printDialogs.size(), 1u);
    // The fake's print dialog receives exactly the report text built from the image.
    EXPECT_EQ(platform->printDialogs[0].text.toStdString(), expectedReport());
    const std::string printed = readFile(printedFile());
    ASSERT_EQ(printed.substr(0, 5), "%PDF-");
    // The pages the fake says it printed match the page objects in the PDF it wrote.
    EXPECT_EQ(pdfPageCount(printed), platform->printDialogs[0].pages);
    EXPECT_GE(platform->printDialogs[0].pages, 2);
    EXPECT_TRUE(presenter.shown.empty());

    QPrinter* first = printing->printer();
    // Removing the output before the second job keeps pagesBeforeNotification a test of that job
    // alone.
    std::filesystem::remove(printedFile());
    printing->printerSetup(image, state, nullptr);
    EXPECT_EQ(notifications, 2);
    EXPECT_EQ(pagesBeforeNotification, 0);
    EXPECT_EQ(printing->printer(), first) << "the printer object lives from the first job on";
}

TEST_F(ReportPrinting, CancelledPrintDialogPrintsNothingAndGivesNoNotification) {
    // The fake rejects its print dialog, so no output and no notification may follow.
    platform->acceptPrintDialog = false;
    printing->printerSetup(image, state, nullptr);
    EXPECT_EQ(platform->printDialogs.size(), 1u);
    EXPECT_EQ(notifications, 0);
    EXPECT_FALSE(std::filesystem::exists(printedFile()));
}

TEST_F(ReportPrinting, PageRangeChosenInTheDialogIsPrinted) {
    printing->printerSetup(image, state, nullptr); // creates the printer object
    QPrinter* printer = printing->printer();
    ASSERT_NE(printer, nullptr);
    std::filesystem::remove(printedFile());
    // The range set on the kept printer object carries into the next job. Pages 2 to 2 give one
    // page, which needs a report of at least two pages.
    printer->setPrintRange(QPrinter::PageRange);
    printer->setFromTo(2, 2);
    printing->printerSetup(image, state, nullptr);
    EXPECT_EQ(pdfPageCount(readFile(printedFile())), 1);
}

namespace {

// The tool bar button of a preview command, to click as the technician does.
QWidget* toolButton(TApxPreviewWin& preview, TApxPreviewWin::Command command) {
    // Returns null when the preview has no tool bar.
    auto* bar = preview.findChild<QToolBar*>();
    return bar ? bar->widgetForAction(preview.action(command)) : nullptr;
}

} // namespace

TEST_F(ReportPrinting, PreviewPagesAndPrintFromThePreview) {
    QMainWindow mainWindow;
    mainWindow.setWindowTitle(QStringLiteral("Veltra"));
    mainWindow.resize(900, 700);
    mainWindow.show();
    const std::string openedWith = expectedReport();
    bool mainHiddenDuringPreview = false;

    // The fake calls this while the preview is up, so every check on the preview runs inside it.
    platform->onPreview = [&](TApxPreviewWin& preview) {
        mainHiddenDuringPreview = !mainWindow.isVisible();
        EXPECT_EQ(preview.windowTitle(), QStringLiteral("Veltra (Preview Window)"));
        EXPECT_EQ(notifications, 1) << "shown as the preview opens";
        preview.showMaximized();
        // Lets the maximised window lay out before its page state is read.
        QApplication::processEvents();
        const int pages = preview.pageCount();
        ASSERT_GE(pages, 2);
        EXPECT_EQ(preview.pageText(), QStringLiteral("Page 1"));
        auto* previous = preview.action(TApxPreviewWin::CM_PREVPAGE);
        auto* next = preview.action(TApxPreviewWin::CM_NEXTPAGE);
        EXPECT_FALSE(previous->isEnabled());
        EXPECT_TRUE(next->isEnabled());
        EXPECT_TRUE(preview.action(TApxPreviewWin::CM_TWOPAGE)->isEnabled());
        preview.grab().save(QString::fromStdString((screenshotDirectory() / "print-preview.png").string()));

        // Clicks the tool bar button rather than triggering the action, so the button's wiring is
        // exercised too.
        const auto click = [&](TApxPreviewWin::Command command) {
            QTest::mouseClick(toolButton(preview, command), Qt::LeftButton);
        };
        click(TApxPreviewWin::CM_NEXTPAGE);
        EXPECT_EQ(preview.pageText(), QStringLiteral("Page 2"));
        EXPECT_TRUE(previous->isEnabled());
        click(TApxPreviewWin::CM_TWOPAGE);
        QApplication::processEvents();
        // In two-page view the caption shows the pair of shown pages.
        EXPECT_EQ(preview.pageText(), QStringLiteral("Page 1 - 2")) << "pages 1 and 2 side by side";
        EXPECT_EQ(preview.firstShownPage(), 1);
        EXPECT_EQ(preview.lastShownPage(), 2);
        // A window as wide as a desktop's, for the picture of the two pages.
        preview.showNormal();
        preview.resize(1600, 1000);
        QApplication::processEvents();
        preview.grab().save(
            QString::fromStdString((screenshotDirectory() / "print-preview-two-pages.png").string()));
        // In two-page view Next moves by two. With four or more pages the next pair is 3 and 4;
        // with exactly three, page 3 stands alone.
        if (pages >= 3) {
            click(TApxPreviewWin::CM_NEXTPAGE);
            EXPECT_EQ(preview.pageText(),
                      pages >= 4 ? QStringLiteral("Page 3 - 4") : QStringLiteral("Page 3"));
        }
        // `pages` presses of Next are more than enough to reach the end from any start.
        for (int i = 0; i < pages; ++i)
            next->trigger();
        EXPECT_FALSE(next->isEnabled());
        // In two-page view the end shows an odd page first. Five pages end on page 5 alone; four
        // end on pages 3 and 4, so the first shown is 3.
        EXPECT_EQ(preview.firstShownPage(), pages % 2 == 1 ? pages : pages - 1)
            << preview.pageText().toStdString();

        // Zoom in and out from the fit, and back to the fit.
        const double fit = preview.zoomFactor();
        // One step in and then two out must leave the zoom below the fit, and Fit must restore it
        // exactly.
        click(TApxPreviewWin::CM_ZOOM_IN);
        EXPECT_GT(preview.zoomFactor(), fit);
        click(TApxPreviewWin::CM_ZOOM_OUT);
        click(TApxPreviewWin::CM_ZOOM_OUT);
        EXPECT_LT(preview.zoomFactor(), fit);
        click(TApxPreviewWin::CM_ZOOM_FIT);
        EXPECT_DOUBLE_EQ(preview.zoomFactor(), fit);
        // Back in one-page view the caption names the single shown page.
        preview.action(TApxPreviewWin::CM_ONEPAGE)->trigger();
        EXPECT_EQ(preview.pageText(), QStringLiteral("Page %1").arg(preview.firstShownPage()));

        // The image changes behind the preview's back (another command, a
        // load): Print still prints the report the preview shows.
        image.setSerialNumber("CHANGED000");
        preview.action(TApxPreviewWin::CM_PRINT)->trigger();
        // Done closes the preview, so printPreview can return and show the main window again.
        preview.action(TApxPreviewWin::CM_DONE)->trigger();
    };
    printing->printPreview(image, state, &mainWindow);

    EXPECT_EQ(platform->previews, 1);
    EXPECT_TRUE(mainHiddenDuringPreview);
    EXPECT_TRUE(mainWindow.isVisible());
    ASSERT_EQ(platform->printDialogs.size(), 1u);
    // The job printed from the preview carries the text captured before the serial number changed.
    EXPECT_EQ(platform->printDialogs[0].text.toStdString(), openedWith);
    EXPECT_EQ(notifications, 2) << "one for the preview, one for the print job started from it";
    EXPECT_EQ(pagesBeforeNotification, 0);
    EXPECT_EQ(readFile(printedFile()).substr(0, 5), "%PDF-");
}

TEST_F(ReportPrinting, EscapeAndAltCEndThePreview) {
    bool escaped = false;
    platform->onPreview = [&](TApxPreviewWin& preview) {
        QObject::connect(&preview, &QDialog::finished, [&] { escaped = true; });
        // open() shows the dialog without blocking, so the key can be sent within the callback.
        // Escape makes a QDialog reject, which emits finished.
        preview.open();
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(&preview, &press);
    };
    printing->printPreview(image, state, nullptr);
    EXPECT_TRUE(escaped);

    bool closedByAltC = false;
    platform->onPreview = [&](TApxPreviewWin& preview) {
        QObject::connect(&preview, &QDialog::finished, [&] { closedByAltC = true; });
        preview.open();
        const auto shortcuts = preview.findChildren<QShortcut*>();
        // Exactly one shortcut is expected, Alt+C. Emitting activated directly stands in for
        // pressing it.
        ASSERT_EQ(shortcuts.size(), 1);
        EXPECT_EQ(shortcuts[0]->key(), QKeySequence(Qt::ALT | Qt::Key_C));
        emit shortcuts[0]->activated();
    };
    printing->printPreview(image, state, nullptr);
    EXPECT_TRUE(closedByAltC);
}

TEST_F(ReportPrinting, PdfOfTheReportAndItsFirstPageForReview) {
    const auto pdf = dir / "report.pdf";
    presenter.files.push_back(pdf.string());
    // Starts from an empty image filled with the mobile sample instead of the portable one.
    image = radioStorage();
    reportImages::mobileGroupF(image);
    printing->saveReportPdf(image, state, nullptr);
    ASSERT_EQ(presenter.shown.size(), 1u);
    // The only message is the NOTE after a successful save.
    EXPECT_EQ(presenter.shown[0].message.caption, "NOTE");
    ASSERT_EQ(presenter.fileRequests.size(), 1u);
    EXPECT_EQ(presenter.fileRequests[0].pattern, "*.pdf");
    const std::string written = readFile(pdf);
    ASSERT_EQ(written.substr(0, 5), "%PDF-");
    EXPECT_EQ(readFile(reportFile()), expectedReport());
    EXPECT_EQ(notifications, 0) << "a PDF is no print job";

    // The first page as the PDF has it, for review.
    a4Picture picture;
    // Lays the report out on the 1200 dpi picture at the PDF's printable size. Matching page
    // counts show the picture pages the report as the PDF does.
    const reportPageLayout layout(QString::fromStdString(expectedReport()), picture.page, picture.printable);
    EXPECT_EQ(pdfPageCount(written), layout.pageCount());
    EXPECT_TRUE(picture.save(layout, 1, "report-page1.png"));
}

TEST_F(ReportPrinting, PdfThatCannotBeWrittenIsReported) {
    presenter.files.push_back((dir / "missing" / "report.pdf").string());
    printing->saveReportPdf(image, state, nullptr);
    ASSERT_EQ(presenter.shown.size(), 1u);
    EXPECT_EQ(presenter.shown[0].message.caption, "ERROR");
    // A failed save must not create the missing directory.
    EXPECT_FALSE(std::filesystem::exists(dir / "missing"));
}

TEST_F(ReportPrinting, CancelledPdfDialogWritesNoPdf) {
    printing->saveReportPdf(image, state, nullptr); // no file queued: the dialog is cancelled
    EXPECT_TRUE(presenter.shown.empty());
    EXPECT_EQ(presenter.fileRequests.size(), 1u);
}

// The alignment certificate: the PDF has exactly the pages the certificate
// asked for at the page's line count, a long procedure's pages included, and
// its fixed-pitch lines fit across A4 and Letter.
TEST_F(ReportPrinting, CertificatePdfHasThePagesTheCertificateAskedFor) {
    align::alignResult result;
    result.radioModel = "M20URS9PW1AN";
    result.radioSerial = "123ABC4567";
    result.startedAt = "2026-12-13T14:05:09Z";
    // 150 points of one procedure and 1 of another make a certificate longer than two pages.
    for (const auto& [procedure, points] : {std::pair{"tx-power-high", 150}, std::pair{"ref-osc", 1}})
        for (int i = 0; i < points; ++i) {
            align::pointResult p;
            p.procedure = procedure;
            // Point numbers cycle through 1 to 7.
            p.point = 1 + i % 7;
            p.frequencyHz = 136.025e6;
            p.unit = "W";
            // The sixth point fails with a note, so a failing row appears among the passes.
            p.result = i == 5 ? align::verdict::FAIL : align::verdict::PASS;
            p.note = i == 5 ? "cannot reach the limits" : "";
            result.points.push_back(p);
        }
    const auto pdf = dir / "certificate.pdf";
    std::vector<std::string> asked;
    const reportPdfResult written =
        writePagedPdf([&](int linesPerPage) { return asked = align::certificatePages(result, linesPerPage); },
                      pdf, pdfFont::FIXED_PITCH);
    ASSERT_TRUE(written) << written.message;
    ASSERT_GT(asked.size(), 3u) << "150 points go on over a second page";
    EXPECT_EQ(written.pages, static_cast<int>(asked.size()));
    EXPECT_EQ(pdfPageCount(readFile(pdf)), static_cast<int>(asked.size()));
    // A successful write leaves no ".tmp" file beside the PDF.
    EXPECT_FALSE(std::filesystem::exists(dir / "certificate.pdf.tmp"));

    for (const QPageSize::PageSizeId paper : {QPageSize::A4, QPageSize::Letter}) {
        QPdfWriter writer(QString::fromStdString((dir / "measure.pdf").string()));
        writer.setPageLayout(QPageLayout(QPageSize(paper), QPageLayout::Portrait, QMarginsF(10, 10, 10, 10),
                                         QPageLayout::Millimeter));
        const QFontMetricsF metrics(reportPageLayout::makeFixedPitchFont(), &writer);
        // A fixed-pitch font makes all characters equally wide, so a row of CERTIFICATE_COLUMNS
        // zeros measures the widest line. writer.width() is the width inside the 10 mm margins.
        EXPECT_LE(metrics.horizontalAdvance(QString(align::CERTIFICATE_COLUMNS, QLatin1Char('0'))),
                  writer.width())
            << QPageSize::name(paper).toStdString();
    }

    // Page 2 for review, drawn as the PDF draws it.
    a4Picture picture;
    const QFont font = reportPageLayout::makeFixedPitchFont();
    // Lays out empty text only to learn how many lines fit on the picture's page in this font.
    const reportPageLayout sizing(QString(), picture.page, picture.printable, font);
    QStringList texts;
    for (const std::string& text : align::certificatePages(result, sizing.linesPerPage()))
        texts += QString::fromStdString(text);
    // Form feeds between the certificate pages make each one start a new sheet. A count equal to
    // the PDF's shows both paginate alike.
    const reportPageLayout layout(texts.join(QLatin1Char('\f')), picture.page, picture.printable, font);
    EXPECT_EQ(layout.pageCount(), static_cast<int>(asked.size()));
    EXPECT_TRUE(picture.save(layout, 2, "certificate-page2.png"));
}

// Paging: whole lines per page, and a last partial page is a page of its own.
struct PagingCase {
    const char* name;
    // Fractional values test rounding down to whole lines.
    double pageLines; // printable height in line heights
    int textLines;
    int pages;
    int perPage;
};

class Paging : public testing::TestWithParam<PagingCase> {};

TEST_P(Paging, CountsWholeLinesAndThePartialLastPage) {
    application();
    QImage device(QSize(800, 800), QImage::Format_RGB32);
    // One line's height on this device, measured from an empty layout.
    const double h = reportPageLayout(QString(), device).lineHeight();
    ASSERT_GT(h, 0);
    QString text;
    for (int i = 0; i < GetParam().textLines; ++i)
        text += QStringLiteral("line\t%1\n").arg(i);
    const reportPageLayout layout(text, device, QSizeF(800, h * GetParam().pageLines));
    EXPECT_EQ(layout.linesPerPage(), GetParam().perPage);
    EXPECT_EQ(layout.pageCount(), GetParam().pages);
    // The report's lines in order, each page a run of whole pages' worth.
    QStringList drawn;
    for (int page = 1; page <= layout.pageCount(); ++page) {
        const QStringList lines = layout.pageLines(page);
        EXPECT_EQ(lines.size(),
                  std::min(GetParam().perPage, GetParam().textLines - static_cast<int>(drawn.size())));
        drawn += lines;
    }
    // An empty report gives one page with no lines, and the empty text compares unchopped.
    EXPECT_EQ(drawn.join(QLatin1Char('\n')), text.chopped(text.isEmpty() ? 0 : 1));
}

// A form feed starts a new page; a part longer than a page goes on over the
// next; no line is left out or drawn twice.
struct FormFeedCase {
    const char* name;
    std::vector<int> partLines; // lines of each part between form feeds
    std::vector<int> pageLines; // lines on each page, 3 to a page
};

class FormFeeds : public testing::TestWithParam<FormFeedCase> {};

TEST_P(FormFeeds, StartNewPagesAndLoseNoLine) {
    application();
    QImage device(QSize(800, 800), QImage::Format_RGB32);
    const double h = reportPageLayout(QString(), device).lineHeight();
    QStringList parts;
    QStringList all;
    for (int lines : GetParam().partLines) {
        QString part;
        for (int i = 0; i < lines; ++i) {
            const QString line = QStringLiteral("part %1 line %2").arg(parts.size()).arg(i);
            part += line + QLatin1Char('\n');
            all += line;
        }
        // Two blank lines end each part. The final comparison with `all` shows these blank lines
        // appear in no page.
        parts += part + QStringLiteral("\n\n"); // blank ends make no page of their own
    }
    // 3.5 line heights give 3 lines per page. Example "ALongPart…": parts of 1, 7 and 2 lines
    // become pages of 1; 3, 3, 1; 2.
    const reportPageLayout layout(parts.join(QLatin1Char('\f')), device, QSizeF(800, h * 3.5));
    ASSERT_EQ(layout.pageCount(), static_cast<int>(GetParam().pageLines.size()));
    QStringList drawn;
    for (int page = 1; page <= layout.pageCount(); ++page) {
        EXPECT_EQ(layout.pageLines(page).size(), GetParam().pageLines[static_cast<std::size_t>(page - 1)])
            << page;
        drawn += layout.pageLines(page);
    }
    EXPECT_EQ(drawn, all);
}

INSTANTIATE_TEST_SUITE_P(Print, FormFeeds,
                         testing::Values(FormFeedCase{"TwoShortParts", {2, 1}, {2, 1}},
                                         FormFeedCase{"FullPagesThenABreak", {3, 3}, {3, 3}},
                                         FormFeedCase{
                                             "ALongPartGoesOnOverTheNextPage", {1, 7, 2}, {1, 3, 3, 1, 2}},
                                         FormFeedCase{"AnEmptyPartMakesNoBlankSheet", {2, 0, 2}, {2, 2}}),
                         [](const auto& info) { return std::string(info.param.name); });

// Blank lines at the end of the report make no page of their own (on Letter
// paper a portable radio's report gave an empty last sheet).
TEST(PagingBlankEnd, TrailingBlankLinesMakeNoPage) {
    application();
    QImage device(QSize(800, 800), QImage::Format_RGB32);
    const double h = reportPageLayout(QString(), device).lineHeight();
    // Three lines fit one 3-line page. The empty, space-only and tab-only lines after them must
    // not start a second sheet.
    const QString text = QStringLiteral("a\nb\nc\n\n \n\t\n\n");
    const reportPageLayout layout(text, device, QSizeF(800, h * 3.5));
    EXPECT_EQ(layout.pageCount(), 1);
}

INSTANTIATE_TEST_SUITE_P(Print, Paging,
                         testing::Values(PagingCase{"ExactlyOnePage", 3.5, 3, 1, 3},
                                         PagingCase{"OneLineOver", 3.5, 4, 2, 3},
                                         PagingCase{"EmptyReportStillOnePage", 3.5, 0, 1, 3},
                                         PagingCase{"PageSmallerThanALine", 0.5, 2, 2, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PagingFont, TimesNewRomanOrItsMetricTwinAtTheReportSize) {
    application();
    const QFont font = reportPageLayout::makeFont();
    EXPECT_EQ(font.families().value(0), QStringLiteral("Times New Roman"));
    EXPECT_EQ(font.families().value(1), QStringLiteral("Liberation Serif"));
    EXPECT_DOUBLE_EQ(font.pointSizeF(), 7.5);
    EXPECT_EQ(font.weight(), QFont::Medium);
    // The family actually resolved must be one of the two, so the test needs one of these fonts
    // installed.
    const QString resolved = QFontInfo(font).family();
    EXPECT_TRUE(resolved == QStringLiteral("Times New Roman") ||
                resolved == QStringLiteral("Liberation Serif"))
        << resolved.toStdString();
}

} // namespace
