/*
 * Shows the recorded history of one serial number: its events in a table and one softpot's value
 * over time in a TCurveChart. load runs from the Show button, from Return in the field or from
 * showSerial. It reads the events and softpot names from the recorder's store, fills the table row
 * by row from events, and picks a softpot, which drives showCourse. Row numbers index events
 * directly, and compareSelected relies on this to turn two selected rows into radio images for a
 * TCompareWindow that is made once and reused.
 */
#include "workbench/THistoryWindow.h"

#include "history/historyError.h"
#include "history/historyEvents.h"
#include "workbench/TCompareWindow.h"
#include "workbench/TCurveChart.h"

#include <QComboBox>
#include <QDateTime>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

const char* const CAPTION = "Radio History";
// COLUMNS follows the last column, so it is the column count used for the table and for the cell
// array in load.
enum eventColumn { COLUMN_TIME, COLUMN_KIND, COLUMN_BENCH, COLUMN_USER, COLUMN_SUMMARY, COLUMNS };

QString qs(const std::string& s) {
    return QString::fromStdString(s);
}

// The event's time as a year with its fraction, for the chart's axis.
double fractionalYear(const std::string& time) {
    // Converted to UTC before the date is taken, so the day and its fraction do not depend on the
    // zone in the string; a time that cannot be parsed gives 0.
    const QDateTime when = QDateTime::fromString(qs(time), Qt::ISODateWithMs);
    if (!when.isValid())
        return 0;
    const QDate date = when.toUTC().date();
    const double day = date.dayOfYear() - 1 + when.toUTC().time().msecsSinceStartOfDay() / 86'400'000.0;
    // The 183rd day at midnight in a 366-day year gives year + 182/366, about year + 0.497.
    return date.year() + day / date.daysInYear();
}

QString shortTime(const std::string& time) {
    // "2026-12-13T12:45:46.123Z" -> "2026-12-13 12:45:46 UTC"
    return time.size() >= 19 ? qs(time.substr(0, 10) + " " + time.substr(11, 8) + " UTC") : qs(time);
}

} // namespace

THistoryWindow::THistoryWindow(QWidget* parent, const historyLocation& where, const radioStorage& radioImage,
                               const shellServices& services)
    : QWidget(parent, Qt::Window), image(radioImage), ui(services), recorder(where, historyOutboxFile()) {
    setWindowTitle(QString::fromLatin1(CAPTION));
    setObjectName(QStringLiteral("THistoryWindow"));

    serial = new QLineEdit(this);
    showEvents = new QPushButton(QStringLiteral("&Show"), this);
    showEvents->setDefault(true);
    auto* serialLabel = new QLabel(QStringLiteral("&Serial number:"), this);
    serialLabel->setBuddy(serial);
    summaryLine = new QLabel(this);
    summaryLine->setWordWrap(true);

    eventTable = new QTableWidget(0, COLUMNS, this);
    eventTable->setHorizontalHeaderLabels({QStringLiteral("Time"), QStringLiteral("Kind"),
                                           QStringLiteral("Bench"), QStringLiteral("User"),
                                           QStringLiteral("Summary")});
    for (int c = COLUMN_TIME; c < COLUMN_SUMMARY; ++c)
        eventTable->horizontalHeader()->setSectionResizeMode(c, QHeaderView::ResizeToContents);
    eventTable->horizontalHeader()->setStretchLastSection(true);
    eventTable->verticalHeader()->setVisible(false);
    eventTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    eventTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Several rows can be selected so that two can be picked for comparing; compare stays disabled
    // until exactly two are.
    eventTable->setSelectionMode(QAbstractItemView::ExtendedSelection);
    compare = new QPushButton(QStringLiteral("&Compare the Two Selected"), this);
    compare->setEnabled(false);

    softpots = new QComboBox(this);
    auto* softpotLabel = new QLabel(QStringLiteral("Soft&pot:"), this);
    softpotLabel->setBuddy(softpots);
    courseChart = new TCurveChart(this);
    // Two decimals, because the horizontal values here are fractional years from fractionalYear,
    // not frequencies.
    courseChart->setAxis(QStringLiteral("Time (year, UTC)"), 2);
    courseChart->setEmptyText(QStringLiteral("No value recorded"));

    auto* top = new QHBoxLayout;
    top->addWidget(serialLabel);
    top->addWidget(serial, 1);
    top->addWidget(showEvents);

    auto* tableSide = new QWidget(this);
    auto* tableLayout = new QVBoxLayout(tableSide);
    tableLayout->setContentsMargins(0, 0, 0, 0);
    tableLayout->addWidget(eventTable, 1);
    tableLayout->addWidget(compare, 0, Qt::AlignRight);
    auto* chartSide = new QWidget(this);
    auto* chartLayout = new QVBoxLayout(chartSide);
    chartLayout->setContentsMargins(0, 0, 0, 0);
    auto* chooser = new QHBoxLayout;
    chooser->addWidget(softpotLabel);
    chooser->addWidget(softpots, 1);
    chartLayout->addLayout(chooser);
    chartLayout->addWidget(courseChart, 1);
    auto* split = new QSplitter(Qt::Horizontal, this);
    split->addWidget(tableSide);
    split->addWidget(chartSide);
    split->setSizes({560, 440});

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(summaryLine);
    layout->addWidget(split, 1);

    connect(showEvents, &QPushButton::clicked, this, &THistoryWindow::load);
    connect(serial, &QLineEdit::returnPressed, this, &THistoryWindow::load);
    connect(eventTable, &QTableWidget::itemSelectionChanged, this, &THistoryWindow::selectionChanged);
    connect(compare, &QPushButton::clicked, this, &THistoryWindow::compareSelected);
    connect(softpots, &QComboBox::currentIndexChanged, this, &THistoryWindow::showCourse);
    resize(1000, 560);
}

void THistoryWindow::showSerial(const QString& text) {
    serial->setText(text);
    load();
}

void THistoryWindow::load() {
    shownSerial = historyText(serial->text().toStdString());
    // Everything shown is reset first, so an empty serial or a store error leaves an empty table
    // and chart rather than the last radio's.
    events.clear();
    eventTable->setRowCount(0);
    // Signals are blocked so that clearing the chooser does not call showCourse; the chart is
    // cleared directly below.
    softpots->blockSignals(true);
    softpots->clear();
    softpots->blockSignals(false);
    courseChart->clear();
    if (shownSerial.empty()) {
        summaryLine->setText(QStringLiteral("Type a serial number."));
        return;
    }
    std::vector<std::string> names;
    try {
        historyDatabase& store = recorder.store();
        events = store.eventsOf(shownSerial);
        names = store.softpotNames(shownSerial);
    } catch (const historyError& e) {
        summaryLine->setText(QString::fromUtf8(e.what()));
        return;
    }
    eventTable->setRowCount(static_cast<int>(events.size()));
    for (int r = 0; r < static_cast<int>(events.size()); ++r) {
        const historyEvent& e = events[static_cast<std::size_t>(r)];
        const QString cells[COLUMNS] = {shortTime(e.time), qs(std::string(historyKindName(e.kind))),
                                        qs(e.bench), qs(e.user), qs(e.summary)};
        for (int c = 0; c < COLUMNS; ++c)
            eventTable->setItem(r, c, new QTableWidgetItem(cells[c]));
    }
    // The first arg fills %1 with the count, and the two-string arg then fills %2 and %3.
    summaryLine->setText(events.empty() ? QStringLiteral("No events recorded for %1").arg(qs(shownSerial))
                                        : QStringLiteral("%1 event(s) of %2 in %3")
                                              .arg(events.size())
                                              .arg(qs(shownSerial), qs(recorder.target().display)));
    // Blocked while filling and choosing, so showCourse runs once for the final choice and not
    // once per added item.
    softpots->blockSignals(true);
    for (const std::string& name : names)
        softpots->addItem(qs(name));
    // The classic drift first, when the radio has it.
    const int warp = softpots->findText(QStringLiteral("REFERENCE OSCILLATOR WARP"));
    // Without that softpot the first name is chosen, and -1 when the radio has none, which
    // showCourse turns into an empty chart.
    softpots->setCurrentIndex(warp >= 0 ? warp : (names.empty() ? -1 : 0));
    softpots->blockSignals(false);
    showCourse(softpots->currentIndex());
}

void THistoryWindow::selectionChanged() {
    compare->setEnabled(eventTable->selectionModel()->selectedRows().size() == 2);
}

void THistoryWindow::compareSelected() {
    const auto rows = eventTable->selectionModel()->selectedRows();
    if (rows.size() != 2)
        return;
    std::optional<radioStorage> images[2];
    QString labels[2];
    try {
        // The earlier row goes to slot 0 and the later one to slot 1, whatever order they were
        // picked in: rows 7 and 3 give 3*1 + 7*0 = 3 for i = 0 and 3*0 + 7*1 = 7 for i = 1.
        for (int i = 0; i < 2; ++i) {
            const historyEvent& listed =
                events[static_cast<std::size_t>(std::min(rows[0].row(), rows[1].row()) * (1 - i) +
                                                std::max(rows[0].row(), rows[1].row()) * i)];
            // The listed event is fetched again by id; when the store has none, that slot stays
            // empty and the note below is shown.
            const auto full = recorder.store().event(listed.id);
            if (full)
                images[i] = eventImage(*full);
            labels[i] = shortTime(listed.time) + " " + qs(std::string(historyKindName(listed.kind)));
        }
    } catch (const historyError& e) {
        ui.messages.show({e.what(), "ERROR", MessageIcon::Exclamation});
        return;
    }
    if (!images[0] || !images[1]) {
        ui.messages.show(
            {"Only reads, Program All and verifies carry the radio's values; choose two of those.", "NOTE",
             MessageIcon::Information});
        return;
    }
    // The compare window is made once, as a child of this window, and reused for later
    // comparisons.
    if (comparison == nullptr)
        comparison = new TCompareWindow(this, image, ui);
    comparison->compareImages(*images[0], labels[0], *images[1], labels[1]);
    comparison->show();
    comparison->raise();
}

void THistoryWindow::showCourse(int index) {
    if (index < 0) {
        courseChart->clear();
        return;
    }
    const std::string name = softpots->itemText(index).toStdString();
    groupCurves curve;
    curve.title = name + " of " + shownSerial;
    try {
        // Each point is placed at its time as a fractional year against its recorded value, in the
        // order softpotCourse returns them.
        for (const historyCoursePoint& p : recorder.store().softpotCourse(shownSerial, name))
            curve.a.emplace_back(fractionalYear(p.time), p.value);
    } catch (const historyError& e) {
        // On an error the chart keeps what it last showed, and the message goes to the summary
        // line.
        summaryLine->setText(QString::fromUtf8(e.what()));
        return;
    }
    // The course goes in series A only, with an empty B label, so the legend names just the
    // softpot.
    courseChart->setCurves(curve, QString::fromStdString(name), QString());
}
