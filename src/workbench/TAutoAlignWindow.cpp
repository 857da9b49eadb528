/*
 * Builds and drives the auto-align window. The constructor lays out the widgets from the saved
 * instrument settings, and each button runs its work on the radio thread through
 * radioTask(...).exchange. That call returns only after the work has finished, so the captured
 * locals can be read afterwards. setRunning brackets every exchange: it locks the inputs and
 * decides from result_ whether Save and Restore are offered. During a run, progress, readings and
 * finished points are queued to the window's thread, where they land on the status label, the
 * chart and the table through addRow. The kept result_ feeds the CSV or PDF report and the restore
 * of old values.
 */
#include "workbench/TAutoAlignWindow.h"

#include "align/alignCertificate.h"
#include "align/alignLimits.h"
#include "align/alignRun.h"
#include "align/instrumentMeter.h"
#include "align/procedureTable.h"
#include "foundation/radioTask.h"
#include "instrument/Discovery.h"
#include "instrument/InstrumentErrors.h"
#include "instrument/TestSet.h"
#include "link/LinkErrors.h"
#include "link/ProgramDirectory.h"
#include "link/instrumentSettings.h"
#include "model/radioStorage.h"
#include "operations/radioOperations.h"
#include "report/pages/reportPdf.h"
#include "report/previewFileModule.h"
#include "workbench/TReadingChart.h"

#include <QCloseEvent>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QShortcut>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// std::string is taken as UTF-8, so library texts and names reach the widgets unchanged.
QString qs(const std::string& s) {
    return QString::fromStdString(s);
}

// Column order of the result table; addRow builds its cells in exactly this order, so a column
// added here needs a matching cell there.
const QStringList COLUMNS{"Procedure", "Point",     "Frequency (MHz)", "Min",      "Measured", "Max",
                          "Unit",      "Old value", "New value",       "Readings", "Result",   "Note"};

// A named profile is loaded and used as the only profile. An empty name hands over every shipped
// profile from the data directory instead, leaving the choice to the test set's identity, as the
// profile field's placeholder says. Parse, load and connect errors are not caught here; the
// callers catch them on the radio thread.
instrument::TestSet connectTestSet(const std::string& address, const std::string& profile, double lossDb) {
    instrument::TestSetOptions options;
    if (!profile.empty())
        options.profile = instrument::loadInstrumentProfile(profile);
    else
        options.shipped =
            instrument::loadInstrumentProfiles(instrument::instrumentProfileDirectory(dataDirectory()));
    options.lossDb = lossDb;
    return instrument::TestSet::connect(instrument::parseAddress(address), options);
}

} // namespace

// image and connector are held by reference, so both must outlive the window; services is copied
// into ui_.
TAutoAlignWindow::TAutoAlignWindow(radioStorage& image, radioConnector& connector,
                                   const shellServices& services, QWidget* parent)
    : QWidget(parent, Qt::Window), image_(image), connector_(connector), ui_(services) {
    setWindowTitle(QStringLiteral("Auto Align"));
    build();
    // Idle state from the start: with no run and no result, Stop, Save and Restore are off.
    setRunning(false);
}

TAutoAlignWindow::~TAutoAlignWindow() = default;

void TAutoAlignWindow::build() {
    // Address, profile and pad loss start from the saved settings; the limits field starts empty,
    // which startRun reads as the shipped limits.
    const instrumentSettings settings = instrumentSettings::load();
    address_ = new QLineEdit(qs(settings.address));
    find_ = new QPushButton(QStringLiteral("Find"));
    test_ = new QPushButton(QStringLiteral("Test connection"));
    identity_ = new QLabel;
    profile_ = new QLineEdit(qs(settings.profile));
    profile_->setPlaceholderText(QStringLiteral("chosen by the test set's identity"));
    padLoss_ = new QDoubleSpinBox;
    padLoss_->setRange(0, 60);
    padLoss_->setDecimals(2);
    padLoss_->setSuffix(QStringLiteral(" dB"));
    padLoss_->setValue(settings.lossDb);
    limits_ = new QLineEdit;
    limits_->setPlaceholderText(QStringLiteral("the shipped limits"));
    procedures_ = new QListWidget;
    // One checked item per procedure. The internal name is stored under Qt::UserRole, so
    // chosenProcedures returns names rather than the displayed "title  (name)" text.
    for (const align::procedureRow& row : align::procedureTable()) {
        auto* item = new QListWidgetItem(QStringLiteral("%1  (%2)").arg(row.title, row.name), procedures_);
        item->setData(Qt::UserRole, QString::fromUtf8(row.name));
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Checked);
    }
    start_ = new QPushButton(QStringLiteral("Start"));
    stop_ = new QPushButton(QStringLiteral("Stop"));
    save_ = new QPushButton(QStringLiteral("Save report"));
    restore_ = new QPushButton(QStringLiteral("Restore old values"));
    table_ = new QTableWidget(0, static_cast<int>(COLUMNS.size()));
    table_->setHorizontalHeaderLabels(COLUMNS);
    // The table is output only; its cells are rewritten by addRow.
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->horizontalHeader()->setStretchLastSection(true);
    chart_ = new TReadingChart;
    status_ = new QLabel;

    auto* addressRow = new QHBoxLayout;
    addressRow->addWidget(address_, 1);
    addressRow->addWidget(find_);
    addressRow->addWidget(test_);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Test set"), addressRow);
    form->addRow(QString(), identity_);
    form->addRow(QStringLiteral("Profile"), profile_);
    form->addRow(QStringLiteral("Pad loss"), padLoss_);
    form->addRow(QStringLiteral("Limits"), limits_);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {start_, stop_, save_, restore_})
        buttons->addWidget(b);
    auto* left = new QVBoxLayout;
    left->addLayout(form);
    left->addWidget(procedures_, 1);
    left->addLayout(buttons);
    auto* top = new QHBoxLayout;
    top->addLayout(left, 1);
    top->addWidget(chart_, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(table_, 1);
    layout->addWidget(status_);
    resize(980, 640);

    connect(find_, &QPushButton::clicked, this, &TAutoAlignWindow::findInstruments);
    connect(test_, &QPushButton::clicked, this, &TAutoAlignWindow::testConnection);
    connect(start_, &QPushButton::clicked, this, &TAutoAlignWindow::startRun);
    // Stop only requests. The run notices the token, dekeys and resets the radio, and startRun
    // then restores the idle state. setRunning also enables Stop during Find and Test connection;
    // there stopToken_ is null and a click only changes the status text.
    connect(stop_, &QPushButton::clicked, this, [this] {
        if (stopToken_ != nullptr)
            stopToken_->request();
        status_->setText(QStringLiteral("Stopping: dekeying and resetting the radio..."));
    });
    connect(save_, &QPushButton::clicked, this, &TAutoAlignWindow::saveReport);
    // The window is a top-level one: the main window's F1 does not reach it.
    connect(new QShortcut(QKeySequence(Qt::Key_F1), this), &QShortcut::activated, this, [this] {
        if (helpRequested)
            helpRequested();
    });
    connect(restore_, &QPushButton::clicked, this, &TAutoAlignWindow::restoreOldValues);
}

// Save needs a kept result. Restore additionally needs at least one point whose new value differs
// from its old one, so a run that changed nothing, or a result cleared after a full restore,
// offers no restore.
void TAutoAlignWindow::setRunning(bool running) {
    running_ = running;
    for (QWidget* w : std::initializer_list<QWidget*>{address_, find_, test_, profile_, padLoss_, limits_,
                                                      procedures_, start_})
        w->setEnabled(!running);
    stop_->setEnabled(running);
    const bool changed = result_ && std::any_of(result_->points.begin(), result_->points.end(),
                                                [](const auto& p) { return p.newValue != p.oldValue; });
    save_->setEnabled(!running && result_.has_value());
    restore_->setEnabled(!running && changed);
}

// Names come back in list order. An empty vector means nothing is checked, and startRun refuses to
// start on that.
std::vector<std::string> TAutoAlignWindow::chosenProcedures() const {
    std::vector<std::string> names;
    for (int i = 0; i < procedures_->count(); ++i)
        if (procedures_->item(i)->checkState() == Qt::Checked)
            names.push_back(procedures_->item(i)->data(Qt::UserRole).toString().toStdString());
    return names;
}

// Listens for test sets for two seconds with the inputs locked. The first answer goes into the
// address field, and every answer is listed in the status line as "address  identity" entries
// joined by "; ".
void TAutoAlignWindow::findInstruments() {
    std::vector<instrument::DiscoveredInstrument> found;
    NoProgress quiet;
    setRunning(true);
    radioTask(quiet).exchange(
        [&](ProgressSink&) { found = instrument::discoverInstruments(std::chrono::milliseconds{2000}); });
    setRunning(false);
    if (found.empty()) {
        status_->setText(QStringLiteral("No test set answered."));
        return;
    }
    address_->setText(qs(found.front().address));
    QStringList lines;
    for (const auto& d : found)
        lines << qs(d.address + "  " + d.identity);
    status_->setText(lines.join(QStringLiteral("; ")));
}

// The fields are read here on the window's thread; the radio-thread lambda touches only these
// copies and the two result strings. The label shows "identity  (profile name)" or the exception
// text.
void TAutoAlignWindow::testConnection() {
    const std::string address = address_->text().trimmed().toStdString();
    const std::string profile = profile_->text().trimmed().toStdString();
    const double loss = padLoss_->value();
    std::string identity;
    std::string failure;
    NoProgress quiet;
    setRunning(true);
    radioTask(quiet).exchange([&](ProgressSink&) {
        try {
            instrument::TestSet set = connectTestSet(address, profile, loss);
            identity = set.identity() + "  (" + set.profile().name + ")";
        } catch (const std::exception& e) { // instrument and profile errors alike
            failure = e.what();
        }
    });
    setRunning(false);
    identity_->setText(qs(failure.empty() ? identity : failure));
}

// Rows are matched by the procedure and point texts in the first two columns; an unmatched point
// is appended at the end. Frequency is shown in MHz with six decimals (146520000 Hz gives
// "146.520000"). Limits and the measurement use six significant digits (0.123456789 gives
// "0.123457").
void TAutoAlignWindow::addRow(const align::pointResult& p) {
    // A point found and then stored comes twice: the second replaces the first.
    const QString name = qs(p.procedure);
    const QString point = qs(align::pointLabel(p.procedure, p.point));
    int row = table_->rowCount();
    for (int r = 0; r < table_->rowCount(); ++r)
        if (table_->item(r, 0)->text() == name && table_->item(r, 1)->text() == point)
            row = r;
    if (row == table_->rowCount())
        table_->insertRow(row);
    const QStringList cells{name,
                            point,
                            QString::number(p.frequencyHz / 1e6, 'f', 6),
                            QString::number(p.minimum, 'g', 6),
                            QString::number(p.measured, 'g', 6),
                            QString::number(p.maximum, 'g', 6),
                            qs(p.unit),
                            QString::number(p.oldValue),
                            QString::number(p.newValue),
                            QString::number(p.readings),
                            p.result == align::verdict::PASS ? QStringLiteral("PASS")
                                                             : QStringLiteral("FAIL"),
                            qs(p.note)};
    // New items replace the old ones cell by cell, so a repeated point keeps its row position.
    for (int c = 0; c < cells.size(); ++c)
        table_->setItem(row, c, new QTableWidgetItem(cells[c]));
    table_->scrollToItem(table_->item(row, 0));
}

void TAutoAlignWindow::startRun() {
    // A second run is refused while this window or any other radio task is busy.
    if (running_ || radioTask::running())
        return;
    // Limits are loaded before anything else is touched. An empty field takes the defaults from
    // the data directory. A limitsError leaves only its message in the status line, with the table
    // and result_ untouched.
    align::alignLimits limits;
    try {
        const std::string path = limits_->text().trimmed().toStdString();
        limits =
            path.empty() ? align::alignLimits::defaults(dataDirectory()) : align::alignLimits::load(path);
    } catch (const align::limitsError& e) {
        status_->setText(qs(e.what()));
        return;
    }
    align::alignOptions options;
    options.procedures = chosenProcedures();
    if (options.procedures.empty()) {
        status_->setText(QStringLiteral("Choose at least one procedure."));
        return;
    }
    // Copied now because the run's lambda on the radio thread must not read widgets.
    const std::string address = address_->text().trimmed().toStdString();
    const std::string profile = profile_->text().trimmed().toStdString();
    const double loss = padLoss_->value();

    // From here on, the table shows only this run's points. A failed run leaves no result, so Save
    // stays off.
    table_->setRowCount(0);
    result_.reset();
    // The token lives on this stack frame. stopToken_ points at it only until the exchange has
    // returned, and the Stop button and closeEvent reach it through that pointer.
    align::stopToken stop;
    stopToken_ = &stop;
    setRunning(true);
    status_->setText(QStringLiteral("Connecting to the test set..."));
    // The run works on a fresh image read from the radio, never on image_. image_ takes the result
    // afterwards only if both hold the same serial number.
    radioStorage work;
    std::optional<align::alignResult> result;
    std::string failure;
    // What the run reports arrives on the radio thread: posted to the window,
    // never waited for.
    const auto post = [this](auto f) { QMetaObject::invokeMethod(this, f, Qt::QueuedConnection); };
    align::alignEvents events;
    // The line is converted before posting, so the queued call owns its text.
    events.progress = [&](const std::string& line) { post([this, t = qs(line)] { status_->setText(t); }); };
    // last holds the previous procedure+point key, so a new chart series starts only when the
    // point changes. For example, procedure "P" with point 3 gives "P3", and further readings of
    // P3 just add to the series.
    events.reading = [&, last = std::string()](const std::string& procedure, int point, int value,
                                               double reading) mutable {
        const std::string key = procedure + std::to_string(point);
        const bool fresh = key != last;
        last = key;
        // The band is target ± tolerance from the limits for this procedure and radio; target 1.0
        // with tolerance 0.05 gives 0.95 to 1.05. With no limit, both edges equal the reading.
        // Everything is computed on the radio thread, and only plain values are posted.
        const align::procedureLimit* limit = limits.find(procedure, work);
        const double low = limit ? limit->target - limit->tolerance : reading;
        const double high = limit ? limit->target + limit->tolerance : reading;
        const QString title = QStringLiteral("%1 F%2").arg(qs(procedure)).arg(point);
        post([this, fresh, title, low, high, value, reading] {
            if (fresh)
                chart_->startPoint(title, low, high);
            chart_->addReading(value, reading);
        });
    };
    // The point is captured by value, so addRow works on its own copy after the radio thread moves
    // on.
    events.pointDone = [&](const align::pointResult& p) { post([this, p] { addRow(p); }); };
    NoProgress quiet;
    // Order inside the exchange: connect the test set, read the whole radio into work, then open
    // the radio connection and run the alignment. An incomplete read ends with a message and no
    // result, so alignRun never starts from a partial image.
    radioTask(quiet).exchange([&](ProgressSink&) {
        try {
            instrument::TestSet set = connectTestSet(address, profile, loss);
            align::instrumentMeter meter(set);
            NoProgress reading;
            const readRadioResult read = radioOperations(connector_).readRadio(work, reading);
            if (read.outcome != readRadioOutcome::COMPLETE) {
                failure = "The radio could not be read completely (code " + std::to_string(read.code) + ").";
                return;
            }
            const auto connection = connector_.connect();
            result =
                align::alignRun(connection->protocol(), work, meter, limits, options, stop, events).run();
        } catch (const Exception& e) { // every link error
            failure = std::string("The radio could not be reached: ") + e.what();
        } catch (const std::exception& e) { // the test set and its profile
            failure = e.what();
        }
    });
    // Cleared at once, so a later Stop click or close cannot reach the token, which ends with this
    // function.
    stopToken_ = nullptr;
    if (result) {
        result_ = result;
        // Only the radio the application has open takes the new values; for another radio, the
        // result is still kept for the report.
        if (image_.getSerialNumber() == work.getSerialNumber())
            align::applyResult(image_, *result);
        int failed = 0;
        for (const auto& p : result->points)
            failed += p.result == align::verdict::FAIL ? 1 : 0;
        // For example: "<outcome text>: 12 points, 1 FAIL.", followed by the run's message if it
        // has one.
        QString text = QStringLiteral("%1: %2 points, %3 FAIL.")
                           .arg(qs(align::outcomeText(result->outcome)))
                           .arg(result->points.size())
                           .arg(failed);
        if (!result->message.empty())
            text += QStringLiteral(" ") + qs(result->message);
        status_->setText(text);
        if (runFinished)
            runFinished(*result);
    } else {
        status_->setText(qs(failure));
    }
    // Called after result_ is set, so Save turns on and Restore is judged on the new points.
    setRunning(false);
    // A close asked for during the run was ignored in closeEvent; it is carried out now that the
    // radio is dekeyed and reset.
    if (closePending_)
        close();
}

void TAutoAlignWindow::saveReport() {
    if (!result_)
        return;
    // CSV is the first filter offered and PDF the other; the format then follows the chosen name's
    // extension.
    fileDialogRequest request = fileDialogFor("Save report", "CSV files (*.csv)", "csv");
    request.otherFilters = {{"PDF certificate (*.pdf)", "pdf"}};
    const std::optional<std::string> path = ui_.files.saveFileName(request);
    if (!path)
        return;
    // A name with another extension gets the table, as the first kind offered.
    const align::reportFormat format = align::reportFormatOf(*path).value_or(align::reportFormat::CSV);
    std::string failure;
    QString saved = QStringLiteral("Report saved as %1.").arg(qs(*path));
    if (format == align::reportFormat::CSV) {
        // Both writers report success by an empty message.
        failure = writeReplacing(align::resultCsv(*result_), *path, "The report").message;
    } else {
        const align::alignResult& result = *result_;
        // The certificate generator receives the number of lines that fit a page and returns the
        // pages, which are printed in a fixed-pitch font.
        const reportPdfResult pdf = writePagedPdf(
            [&result](int linesPerPage) { return align::certificatePages(result, linesPerPage); }, *path,
            pdfFont::FIXED_PITCH);
        failure = pdf.message;
        saved = QStringLiteral("Certificate saved as %1 (%2 pages).").arg(qs(*path)).arg(pdf.pages);
    }
    if (failure.empty()) {
        status_->setText(saved);
        return;
    }
    status_->setText(qs(failure));
    // A failure is shown both in the status line and in a message box.
    ui_.messages.show(UserMessage{failure, "ERROR", MessageIcon::Exclamation});
}

// Reads the radio afresh and writes back the old values of result_. align::restoreOldValues
// returns the names of points the radio did not take. Then, if the serials match, image_ takes
// over what the radio now holds for those points.
void TAutoAlignWindow::restoreOldValues() {
    if (!result_ || running_ || radioTask::running())
        return;
    std::vector<std::string> notTaken;
    std::string failure;
    // Starts as image_, so a failed exchange leaves work with image_'s serial; the check below
    // also requires an empty failure.
    radioStorage work = image_;
    NoProgress quiet;
    setRunning(true);
    radioTask(quiet).exchange([&](ProgressSink&) {
        try {
            radioStorage radio;
            NoProgress reading;
            radioOperations(connector_).readRadio(radio, reading);
            const auto connection = connector_.connect();
            notTaken = align::restoreOldValues(connection->protocol(), radio, *result_);
            work = radio;
        } catch (const Exception& e) {
            failure = std::string("The radio could not be reached: ") + e.what();
        }
    });
    // Only what the radio took back: a point it refused keeps its new value.
    if (failure.empty() && image_.getSerialNumber() == work.getSerialNumber())
        align::takeRadioValues(image_, work, *result_);
    // For example, two refused points A and B give "Not restored: A; B; ". result_ is cleared only
    // when every point was taken, which turns Save and Restore off through setRunning(false).
    QString text = qs(failure);
    if (failure.empty()) {
        text = notTaken.empty() ? QStringLiteral("The old values are back in the radio.")
                                : QStringLiteral("Not restored: ");
        for (const std::string& n : notTaken)
            text += qs(n) + QStringLiteral("; ");
        if (notTaken.empty())
            result_.reset();
    }
    status_->setText(text);
    setRunning(false);
}

// The ignored close is repeated by startRun once the run ends, through closePending_.
void TAutoAlignWindow::closeEvent(QCloseEvent* event) {
    // The window stays until the run has dekeyed and reset the radio.
    if (running_) {
        closePending_ = true;
        if (stopToken_ != nullptr)
            stopToken_->request();
        event->ignore();
        return;
    }
    event->accept();
}
