// The print preview: a top-level window over the printer object and one
// printout, with its own tool bar. Two pages side by side are 1 and 2, 3 and
// 4, and so on ("Page 1 - 2"): two single-page views, as the page view's own
// facing pages put page 1 alone. The tool bar also zooms both views.
#pragma once

#include "report/print/TApxPrintout.h"

#include <QDialog>

#include <memory>

class QAction;
class QLabel;
class QPrintPreviewWidget;
class QPrinter;
class QToolBar;

class TApxPreviewWin : public QDialog {
    Q_OBJECT
public:
    // The tool bar commands, numbered as the menu commands are.
    enum Command {
        CM_PREVPAGE = 24500,
        CM_NEXTPAGE = 24501,
        CM_ONEPAGE = 24502,
        CM_TWOPAGE = 24503,
        CM_PRINT = 24337,
        CM_DONE = 24505,
        // Our own: zoom in, zoom out, fit the page(s) to the window.
        CM_ZOOM_IN = 24506,
        CM_ZOOM_OUT = 24507,
        CM_ZOOM_FIT = 24508,
    };

    TApxPreviewWin(QPrinter& printer, const TApxPrintout& printout, QWidget* parent = nullptr);
    ~TApxPreviewWin() override;

    QAction* action(Command command) const;
    QString pageText() const;
    int pageCount() const;
    int firstShownPage() const { return shown; }
    int lastShownPage() const;
    // The zoom of the page views, 1.0 at the page's real size.
    double zoomFactor() const;
    bool showsTwoPages() const { return twoPages; }
    const TApxPrintout& printout() const { return job; }

signals:
    // The Print button: print this preview's printout with the print dialog.
    void printRequested();

private:
    void previousPage();
    void nextPage();
    void setTwoPages(bool two);
    void showPage(int page);
    void zoom(double factor); // 0: fit in the window
    void updateControls();

    const TApxPrintout& job;
    QPrintPreviewWidget* view = nullptr;   // the first page shown
    QPrintPreviewWidget* second = nullptr; // its right-hand neighbour in the two-page view
    // A page view keeps the pages its printer drew: the second view draws
    // on a printer of its own, set up as the first.
    std::unique_ptr<QPrinter> secondPrinter;
    QToolBar* tools = nullptr;
    QLabel* pageLabel = nullptr;
    QAction* previous = nullptr;
    QAction* next = nullptr;
    QAction* onePage = nullptr;
    QAction* twoPage = nullptr;
    QAction* printAction = nullptr;
    QAction* done = nullptr;
    QAction* zoomIn = nullptr;
    QAction* zoomOut = nullptr;
    QAction* zoomFit = nullptr;
    int shown = 1;
    bool twoPages = false;
};
