/*
 * Builds the compare window and runs its comparisons. Two archives, or the image in memory as A,
 * are loaded through load, and showComparison fills rows and curves. The table, the summary line,
 * the group chooser and the chart are all drawn from those two members. showGroup draws one group
 * at a time. saveTable and saveChart write what the last comparison left. labelA and labelB name
 * the two sides; they travel into the chart and the CSV and are set before each showComparison.
 */
#include "workbench/TCompareWindow.h"

#include "operations/fileModule.h"
#include "operations/replaceFile.h"
#include "workbench/TCurveChart.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

const char* const CAPTION = "Compare Archives";
// PNGs have this fixed size whatever the chart's size on screen.
constexpr QSize PNG_SIZE(900, 520);

// Only the caption is set; every other field keeps its default.
fileDialogRequest archiveRequest(const char* caption) {
    fileDialogRequest r;
    r.caption = caption;
    return r;
}

} // namespace

// image is held by reference and so must outlive the window.
TCompareWindow::TCompareWindow(QWidget* parent, const radioStorage& radioImage, const shellServices& services)
    : QWidget(parent, Qt::Window), image(radioImage), ui(services) {
    setWindowTitle(QString::fromLatin1(CAPTION));
    setObjectName(QStringLiteral("TCompareWindow"));

    // Starts unchecked; setImagePresent decides whether it may be ticked.
    useImage = new QCheckBox(QStringLiteral("A is the &radio image in memory"), this);
    fieldA = new QLineEdit(this);
    fieldB = new QLineEdit(this);
    browseButtonA = new QPushButton(QStringLiteral("Browse..."), this);
    browseButtonB = new QPushButton(QStringLiteral("Browse..."), this);
    compare = new QPushButton(QStringLiteral("&Compare"), this);
    compare->setDefault(true);
    summaryLine = new QLabel(this);

    auto* sources = new QGridLayout;
    sources->addWidget(useImage, 0, 1, 1, 2);
    sources->addWidget(new QLabel(QStringLiteral("Archive &A:"), this), 1, 0);
    sources->addWidget(fieldA, 1, 1);
    sources->addWidget(browseButtonA, 1, 2);
    sources->addWidget(new QLabel(QStringLiteral("Archive &B:"), this), 2, 0);
    sources->addWidget(fieldB, 2, 1);
    sources->addWidget(browseButtonB, 2, 2);
    sources->addWidget(compare, 3, 2);
    sources->addWidget(summaryLine, 3, 0, 1, 2);
    // Looks up the labels just placed so their & shortcuts move the focus to the path fields;
    // those cells hold QLabels, so the cast holds.
    static_cast<QLabel*>(sources->itemAtPosition(1, 0)->widget())->setBuddy(fieldA);
    static_cast<QLabel*>(sources->itemAtPosition(2, 0)->widget())->setBuddy(fieldB);

    // Four columns, matching the four texts showComparison writes per row.
    differences = new QTableWidget(0, 4, this);
    differences->setHorizontalHeaderLabels(
        {QStringLiteral("Group"), QStringLiteral("Point"), QStringLiteral("A"), QStringLiteral("B")});
    differences->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    differences->horizontalHeader()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    differences->horizontalHeader()->setStretchLastSection(true);
    differences->verticalHeader()->setVisible(false);
    differences->setEditTriggers(QAbstractItemView::NoEditTriggers);
    differences->setSelectionBehavior(QAbstractItemView::SelectRows);

    groups = new QComboBox(this);
    curveChart = new TCurveChart(this);
    saveCsv = new QPushButton(QStringLiteral("Save Table as &CSV..."), this);
    savePng = new QPushButton(QStringLiteral("Save Chart as &PNG..."), this);
    // Nothing to save until the first comparison.
    saveCsv->setEnabled(false);
    savePng->setEnabled(false);

    auto* chartSide = new QWidget(this);
    auto* chartLayout = new QVBoxLayout(chartSide);
    chartLayout->setContentsMargins(0, 0, 0, 0);
    chartLayout->addWidget(groups);
    chartLayout->addWidget(curveChart, 1);
    auto* split = new QSplitter(Qt::Horizontal, this);
    split->addWidget(differences);
    split->addWidget(chartSide);
    split->setStretchFactor(0, 1);
    split->setStretchFactor(1, 1);
    split->setSizes({500, 500});

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(saveCsv);
    buttons->addWidget(savePng);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(sources);
    layout->addWidget(split, 1);
    layout->addLayout(buttons);

    // With the image as A, the path and browse button for A are locked.
    connect(useImage, &QCheckBox::toggled, this, [this](bool on) {
        fieldA->setEnabled(!on);
        browseButtonA->setEnabled(!on);
    });
    connect(browseButtonA, &QPushButton::clicked, this, [this] { browse(fieldA); });
    connect(browseButtonB, &QPushButton::clicked, this, [this] { browse(fieldB); });
    connect(compare, &QPushButton::clicked, this, &TCompareWindow::runComparison);
    // Every user choice of group redraws the chart; showComparison blocks this signal while it
    // refills the list.
    connect(groups, &QComboBox::currentIndexChanged, this, &TCompareWindow::showGroup);
    connect(saveCsv, &QPushButton::clicked, this, &TCompareWindow::saveTable);
    connect(savePng, &QPushButton::clicked, this, &TCompareWindow::saveChart);
    resize(1000, 560);
}

// Unchecking when the image goes keeps runComparison from using it; runComparison also checks
// isEnabled.
void TCompareWindow::setImagePresent(bool present) {
    useImage->setEnabled(present);
    if (!present)
        useImage->setChecked(false);
}

void TCompareWindow::browse(QLineEdit* field) {
    // A cancelled dialog leaves the field as it was.
    if (const auto path = ui.files.openFileName(archiveRequest("Compare Archives")))
        field->setText(QString::fromStdString(*path));
}

// tuningAllowed and reason are filled by the read but not used here. Any result other than Loaded
// shows its message prefixed with the path and returns nullopt.
std::optional<radioStorage> TCompareWindow::load(const QString& path) {
    radioStorage loaded;
    bool tuningAllowed = true;
    std::error_code reason;
    fileModule files;
    const auto result = files.read(path.toStdString(), loaded, tuningAllowed, reason);
    if (result == archiveLoadResult::Loaded)
        return loaded;
    UserMessage message = archiveLoadMessage(result);
    message.text = path.toStdString() + ": " + message.text;
    ui.messages.show(message);
    return std::nullopt;
}

// A failed load of A stops before B is read, so at most one error message appears per click.
void TCompareWindow::runComparison() {
    std::optional<radioStorage> a;
    if (useImage->isChecked() && useImage->isEnabled()) {
        // A copy of the image, so the comparison is unaffected by later changes to it.
        a = image;
        labelA = QStringLiteral("A: radio image");
    } else {
        a = load(fieldA->text());
        labelA = QStringLiteral("A: ") + QFileInfo(fieldA->text()).fileName();
    }
    if (!a)
        return;
    const auto b = load(fieldB->text());
    if (!b)
        return;
    labelB = QStringLiteral("B: ") + QFileInfo(fieldB->text()).fileName();
    showComparison(*a, *b);
}

// The two names go into the path fields and labels as given, with the image box cleared so the
// fields show them.
void TCompareWindow::compareImages(const radioStorage& a, const QString& nameA, const radioStorage& b,
                                   const QString& nameB) {
    useImage->setChecked(false);
    fieldA->setText(nameA);
    fieldB->setText(nameB);
    labelA = QStringLiteral("A: ") + nameA;
    labelB = QStringLiteral("B: ") + nameB;
    showComparison(a, b);
}

void TCompareWindow::showComparison(const radioStorage& a, const radioStorage& b) {
    // rows and curves are replaced whole; the table is resized to the new count and every cell is
    // rewritten.
    rows = compareRows(a, b);
    curves = sevenPointCurves(a, b);
    differences->setRowCount(static_cast<int>(rows.size()));
    for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
        const compareRow& row = rows[static_cast<std::size_t>(r)];
        int column = 0;
        for (const std::string* text : {&row.group, &row.point, &row.a, &row.b})
            differences->setItem(r, column++, new QTableWidgetItem(QString::fromStdString(*text)));
    }
    // Rows not flagged as identity are softpot rows. Three such rows give "3 softpot value(s)
    // differ"; none gives "The softpots are equal".
    const auto softpotRows =
        std::count_if(rows.begin(), rows.end(), [](const compareRow& r) { return !r.identity; });
    summaryLine->setText(softpotRows == 0 ? QStringLiteral("The softpots are equal")
                                          : QStringLiteral("%1 softpot value(s) differ").arg(softpotRows));

    // Blocked so clearing and refilling the list does not call showGroup for each passing index.
    groups->blockSignals(true);
    groups->clear();
    for (const groupCurves& g : curves)
        groups->addItem(QString::fromStdString(g.title));
    groups->blockSignals(false);
    // Open on the first group that differs: that is what the technician is after.
    const int opening = curves.empty() ? -1 : static_cast<int>(firstDifferingGroup(curves));
    groups->blockSignals(true);
    groups->setCurrentIndex(opening);
    groups->blockSignals(false);
    // Called directly because the index was set with signals blocked.
    showGroup(opening);
    saveCsv->setEnabled(true);
    // The CSV is offered even for an empty table; the PNG only when a group can be drawn.
    savePng->setEnabled(!curves.empty());
}

void TCompareWindow::showGroup(int index) {
    // Covers -1 from an empty list as well as a stale index.
    if (index < 0 || index >= static_cast<int>(curves.size())) {
        curveChart->clear();
        return;
    }
    curveChart->setCurves(curves[static_cast<std::size_t>(index)], labelA, labelB);
}

void TCompareWindow::saveTable() {
    const auto path = ui.files.saveFileName(fileDialogFor("Save Table as CSV", "CSV files (*.csv)", "csv"));
    if (!path)
        return;
    std::error_code reason;
    // The whole CSV is written at once; a false return turns the error reason into the message.
    if (!replaceFile(*path, compareCsv(rows, labelA.toStdString(), labelB.toStdString()), reason))
        ui.messages.show({"The table could not be saved in " + *path + " (" + reason.message() + ").",
                          "ERROR", MessageIcon::Exclamation});
}

void TCompareWindow::saveChart() {
    const auto path =
        ui.files.saveFileName(fileDialogFor("Save Chart as PNG", "PNG pictures (*.png)", "png"));
    if (!path)
        return;
    // The chart is rendered at PNG_SIZE; a failed save gives a message without a reason.
    if (!curveChart->render(PNG_SIZE).save(QString::fromStdString(*path), "PNG"))
        ui.messages.show(
            {"The chart could not be saved in " + *path + ".", "ERROR", MessageIcon::Exclamation});
}
