/*
 * Shows a printout in a top-level preview window that has its own tool bar for paging, one or two
 * pages side by side, zoom, printing and closing. Each of the two QPrintPreviewWidget views
 * renders the whole printout through job.paintAll on its own printer. The left view always shows
 * the odd page in `shown`, and the right view, used only in two-page mode, shows the page after
 * it. Every navigation or zoom action ends in updateControls, which recomputes the page label and
 * enables or disables the buttons from `shown`, `twoPages` and the first view's page count.
 */
#include "report/print/TApxPreviewWin.h"

#include "report/print/printMessages.h"

#include <QAction>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QShortcut>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Zooming in multiplies by this factor and zooming out divides by it: 1.0 becomes 1.25 and then
// 1.5625, and zooming out goes back by a factor of 0.8 each time.
constexpr double ZOOM_STEP = 1.25;

} // namespace

TApxPreviewWin::TApxPreviewWin(QPrinter& printer, const TApxPrintout& printout, QWidget* parent)
    : QDialog(parent, Qt::Window), job(printout) {
    setWindowTitle(QString::fromLatin1(printMessages::PREVIEW_TITLE));
    setObjectName(QStringLiteral("TApxPreviewWin"));

    tools = new QToolBar(this);
    tools->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // Each action carries its command number in its data, and action() hands it back by command.
    auto add = [&](Command id, const char* text, QStyle::StandardPixmap icon) {
        QAction* a = tools->addAction(style()->standardIcon(icon), QString::fromLatin1(text));
        a->setData(static_cast<int>(id));
        return a;
    };
    previous = add(CM_PREVPAGE, "Previous Page", QStyle::SP_ArrowLeft);
    next = add(CM_NEXTPAGE, "Next Page", QStyle::SP_ArrowRight);
    onePage = add(CM_ONEPAGE, "One Page", QStyle::SP_FileIcon);
    twoPage = add(CM_TWOPAGE, "Two Pages", QStyle::SP_FileDialogDetailedView);
    tools->addSeparator();
    pageLabel = new QLabel(tools);
    // Sized for the widest label with four-digit page numbers, so the tool bar does not shift as
    // the label changes.
    pageLabel->setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("Page 8888 - 8888")));
    pageLabel->setAlignment(Qt::AlignCenter);
    tools->addWidget(pageLabel);
    tools->addSeparator();
    zoomIn = add(CM_ZOOM_IN, "Zoom In", QStyle::SP_ArrowUp);
    zoomOut = add(CM_ZOOM_OUT, "Zoom Out", QStyle::SP_ArrowDown);
    zoomFit = add(CM_ZOOM_FIT, "Fit", QStyle::SP_TitleBarNormalButton);
    zoomIn->setShortcut(QKeySequence::ZoomIn);
    zoomOut->setShortcut(QKeySequence::ZoomOut);
    tools->addSeparator();
    printAction = add(CM_PRINT, "Print", QStyle::SP_DialogSaveButton);
    done = add(CM_DONE, "Done", QStyle::SP_DialogCloseButton);

    auto* pages = new QHBoxLayout;
    pages->setContentsMargins(0, 0, 0, 0);
    pages->setSpacing(0);
    // The second printer copies the format, the printer name (native output only), the resolution
    // and the page layout, so its view pages the printout exactly as the first one does.
    secondPrinter = std::make_unique<QPrinter>();
    secondPrinter->setOutputFormat(printer.outputFormat());
    if (printer.outputFormat() == QPrinter::NativeFormat)
        secondPrinter->setPrinterName(printer.printerName());
    secondPrinter->setResolution(printer.resolution());
    secondPrinter->setPageLayout(printer.pageLayout());
    for (QPrintPreviewWidget** v : {&view, &second}) {
        *v = new QPrintPreviewWidget(v == &view ? &printer : secondPrinter.get(), this);
        // Each view asks for the whole printout to be drawn on the printer it was given: the
        // caller's printer for the first view and secondPrinter for the second.
        connect(*v, &QPrintPreviewWidget::paintRequested, this, [this](QPrinter* p) { job.paintAll(*p); });
        (*v)->setViewMode(QPrintPreviewWidget::SinglePageView);
        (*v)->setZoomMode(QPrintPreviewWidget::FitInView);
        pages->addWidget(*v, 1);
    }
    // Hidden until two-page mode is switched on.
    second->hide();
    // Only the first view's changes update the controls; both views hold the same pages.
    connect(view, &QPrintPreviewWidget::previewChanged, this, &TApxPreviewWin::updateControls);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(tools);
    layout->addLayout(pages, 1);

    connect(previous, &QAction::triggered, this, &TApxPreviewWin::previousPage);
    connect(next, &QAction::triggered, this, &TApxPreviewWin::nextPage);
    connect(onePage, &QAction::triggered, this, [this] { setTwoPages(false); });
    connect(twoPage, &QAction::triggered, this, [this] { setTwoPages(true); });
    connect(zoomIn, &QAction::triggered, this, [this] { zoom(ZOOM_STEP); });
    connect(zoomOut, &QAction::triggered, this, [this] { zoom(1 / ZOOM_STEP); });
    connect(zoomFit, &QAction::triggered, this, [this] { zoom(0); });
    connect(printAction, &QAction::triggered, this, &TApxPreviewWin::printRequested);
    connect(done, &QAction::triggered, this, &QDialog::accept);
    // Esc is the dialog's own; Alt+C is the preview's old close key.
    auto* closeKey = new QShortcut(QKeySequence(Qt::ALT | Qt::Key_C), this);
    connect(closeKey, &QShortcut::activated, this, &QDialog::accept);

    // The pages are drawn once, when the preview opens.
    view->updatePreview();
    // The hidden view is rendered now as well, so its pages already exist when two pages are first
    // shown.
    second->updatePreview();
    updateControls();
}

TApxPreviewWin::~TApxPreviewWin() {
    delete second; // before the printer it draws on
}

QAction* TApxPreviewWin::action(Command command) const {
    switch (command) {
    case CM_PREVPAGE:
        return previous;
    case CM_NEXTPAGE:
        return next;
    case CM_ONEPAGE:
        return onePage;
    case CM_TWOPAGE:
        return twoPage;
    case CM_PRINT:
        return printAction;
    case CM_DONE:
        return done;
    case CM_ZOOM_IN:
        return zoomIn;
    case CM_ZOOM_OUT:
        return zoomOut;
    case CM_ZOOM_FIT:
        return zoomFit;
    }
    // Reached only for a value outside the enum.
    return nullptr;
}

int TApxPreviewWin::pageCount() const {
    // At least 1, so the std::clamp in showPage always has a valid range, even for a view with no
    // pages.
    return std::max(1, view->pageCount());
}

QString TApxPreviewWin::pageText() const {
    return pageLabel->text();
}

// The two-page view shows the pairs 1-2, 3-4, ...; an odd last page stands alone.
int TApxPreviewWin::lastShownPage() const {
    if (!twoPages)
        return shown;
    // On 5 pages, the pair starting at 3 ends at 4, while page 5 ends at 5.
    return std::min(shown + 1, pageCount());
}

double TApxPreviewWin::zoomFactor() const {
    return view->zoomFactor();
}

void TApxPreviewWin::previousPage() {
    // In two-page mode this steps back a whole pair; showPage clamps 0 or -1 up to 1.
    showPage(shown - (twoPages ? 2 : 1));
}

void TApxPreviewWin::nextPage() {
    // From the pair 3-4 this asks for page 5.
    showPage(lastShownPage() + 1);
}

void TApxPreviewWin::setTwoPages(bool two) {
    // With a single page there is no pair to show, so the request is ignored.
    if (two && pageCount() < 2)
        return;
    twoPages = two;
    second->setVisible(two);
    // Both views change width when the second one appears or goes, so they are fitted again.
    zoom(0);
    // Re-aligns `shown` to an odd page for the new mode.
    showPage(shown);
}

void TApxPreviewWin::zoom(double factor) {
    for (QPrintPreviewWidget* v : {view, second}) {
        if (factor > 0)
            v->setZoomFactor(v->zoomFactor() * factor);
        else
            v->fitInView();
    }
    updateControls();
}

void TApxPreviewWin::showPage(int page) {
    // For example, page 4 in two-page mode becomes 3, and the pair 3-4 is shown.
    page = std::clamp(page, 1, pageCount());
    if (twoPages && page % 2 == 0)
        page -= 1; // the pair that holds this page
    shown = page;
    view->setCurrentPage(page);
    if (twoPages) {
        // An odd last page stands alone: the right-hand view stays empty.
        const bool neighbour = page + 1 <= pageCount();
        // Without a neighbour the second view gets a valid page but stays hidden.
        second->setCurrentPage(neighbour ? page + 1 : page);
        second->setVisible(neighbour);
    }
    updateControls();
}

void TApxPreviewWin::updateControls() {
    const int last = lastShownPage();
    pageLabel->setText(last != shown ? QString::fromLatin1(printMessages::PAGE_TWO).arg(shown).arg(last)
                                     : QString::fromLatin1(printMessages::PAGE_ONE).arg(shown));
    previous->setEnabled(shown > 1);
    // Next is enabled only while a page lies beyond the last one shown.
    next->setEnabled(last < pageCount());
    twoPage->setEnabled(pageCount() >= 2);
}
