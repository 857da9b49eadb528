/*
 * Lets the technician choose which COM number the program uses and which serial device each COM
 * number opens. The constructor loads the serial port map and the com.ini selection, then builds
 * one check box and one editable device combo per COM number. The boxes behave as one choice:
 * `select` stores the number and `showSelected` checks only its box. `applySettings` writes the
 * selection with `writeComIni` and writes the map file only when it differs from the one loaded.
 */
#include "shell/TCommSetupDialog.h"

#include "foundation/dialogUnits.h"
#include "link/ComIni.h"

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

QString selectedText(int n) {
    return QStringLiteral("COM Port %1 currently selected").arg(n);
}

// A device without a description shows as its bare path; otherwise the path is followed by three
// spaces and the description in parentheses, e.g. "/dev/ttyUSB0   (USB serial)".
QString deviceItemText(const SerialDeviceInfo& d) {
    const auto path = QString::fromStdString(d.path);
    return d.description.empty()
               ? path
               : path + QStringLiteral("   (") + QString::fromStdString(d.description) + ')';
}

} // namespace

serialDeviceCombo::serialDeviceCombo(int portNumber, QWidget* parent) : QComboBox(parent), port(portNumber) {
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    setToolTip(
        tr("The serial device COM %1 opens. Choose one of the devices present, or type any other path.")
            .arg(portNumber));
    // The list shows descriptions; the field keeps only the path.
    connect(this, &QComboBox::activated, this,
            [this](int index) { setEditText(itemData(index).toString()); });
    // Fills the list at construction, so the first popup already has entries.
    rescan();
}

// `clear()` also empties the edit field, so the typed path is saved first and put back at the end.
// The default path is always the first item, and a detected device with that same path is skipped
// so it is not listed twice.
void serialDeviceCombo::rescan() {
    const QString current = devicePath();
    clear();
    const auto fallback = QString::fromStdString(defaultComDevicePath(port));
    addItem(fallback + tr("   (default for COM %1)").arg(port), fallback);
    for (const auto& d : listSerialDevices())
        if (QString::fromStdString(d.path) != fallback)
            addItem(deviceItemText(d), QString::fromStdString(d.path));
    setEditText(current);
}

QString serialDeviceCombo::devicePath() const {
    return currentText().trimmed();
}

void serialDeviceCombo::setDevicePath(const QString& path) {
    setEditText(path);
}

// Rescans on every opening, so devices plugged in since the last opening are listed.
void serialDeviceCombo::showPopup() {
    rescan();
    QComboBox::showPopup();
}

TCommSetupDialog::TCommSetupDialog(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("User COM Port Selection"));
    const dialogUnits du(*this);
    // The port selection keeps its own place on the left; the device of each
    // COM number follows on the same line.
    constexpr int width = 380;
    setFixedSize(du.size(width, 150));

    auto* frame = new QFrame(this);
    frame->setFrameStyle(QFrame::Box | QFrame::Sunken);
    frame->setGeometry(du.rect(8, 4, width - 16, 68));

    // Kept unchanged as loaded, so `applySettings` can tell whether the file needs rewriting.
    fileMap = readSerialPortMap(serialPortMapPath());
    for (int n = 1; n <= PORTS; ++n) {
        // Rows are 15 dialog units apart from y = 10: COM 1 at 10, COM 3 at 40.
        const int y = 10 + 15 * (n - 1);
        auto* box = new QCheckBox(QStringLiteral("    COM %1").arg(n), this);
        box->setGeometry(du.rect(20, y, 50, 10));
        // Only a click that checks a box changes the selection.
        connect(box, &QCheckBox::clicked, this, [this, n](bool checked) {
            if (checked)
                select(n);
        });
        boxes[static_cast<std::size_t>(n - 1)] = box;

        auto* combo = new serialDeviceCombo(n, this);
        combo->setGeometry(du.rect(75, y - 2, width - 75 - 16, 13));
        const auto known = fileMap.find(n);
        // The file's entry for this COM number, or the default path when it has none.
        combo->setDevicePath(
            QString::fromStdString(known != fileMap.end() ? known->second : defaultComDevicePath(n)));
        devices[static_cast<std::size_t>(n - 1)] = combo;
    }

    // Where the environment or the simulated radio decides the device, the
    // file's entry does not apply for this run; say so.
    QStringList notes;
    QString firstActive;
    bool allSame = true;
    for (int n = 1; n <= PORTS; ++n) {
        const auto active = QString::fromStdString(comDevicePath(n));
        if (active != devices[static_cast<std::size_t>(n - 1)]->devicePath())
            notes << tr("COM %1 opens %2").arg(n).arg(active);
        if (n == 1)
            firstActive = active;
        allSame = allSame && active == firstActive;
    }
    QString note = tr("Beside each COM port: the serial device it opens on this computer.");
    // One short sentence when every COM number opens a device other than the one shown and all of
    // them open the same device. Otherwise each differing number is listed, joined by "; ".
    if (notes.size() == PORTS && allSame)
        note = tr("In this run every COM port opens %1.").arg(firstActive);
    else if (!notes.isEmpty())
        note = tr("In this run: %1.").arg(notes.join(QStringLiteral("; ")));
    overrides = new QLabel(note, this);
    overrides->setWordWrap(true);
    overrides->setGeometry(du.rect(10, 73, width - 20, 12));
    overrides->setToolTip(note);

    apply = new QPushButton(QStringLiteral("Apply "), this);
    apply->setGeometry(du.rect(10, 86, 50, 15));
    connect(apply, &QPushButton::clicked, this, &TCommSetupDialog::applySettings);

    cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setGeometry(du.rect(75, 86, 50, 15));
    cancel->setDefault(true); // the dialog's OK button: Enter closes without writing
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    status = new QLineEdit(this);
    status->setGeometry(du.rect(8, 110, 192, 22));
    status->setMaxLength(50);
    status->setEnabled(false);

    // 1 to PORTS shows that selection and -1 shows the unconfigured text. Any other value leaves
    // the status empty, and `port` keeps that value for `applySettings` unless a box is clicked.
    port = readComIni();
    if (port >= 1 && port <= PORTS)
        showSelected(port);
    else if (port == -1)
        status->setText(QStringLiteral("COM Port profile is not currently configured"));
}

QString TCommSetupDialog::statusText() const {
    return status->text();
}

void TCommSetupDialog::select(int n) {
    port = n;
    showSelected(n);
}

void TCommSetupDialog::showSelected(int n) {
    for (int i = 1; i <= PORTS; ++i)
        portBox(i)->setChecked(i == n);
    status->setText(selectedText(n));
}

void TCommSetupDialog::applySettings() {
    writeComIni(port);
    SerialPortMap map = fileMap;
    // Empty paths and default paths are removed, so the file holds only real overrides. For
    // example, setting COM 2 back to its default drops COM 2's entry.
    for (int n = 1; n <= PORTS; ++n) {
        const auto path = deviceBox(n)->devicePath().toStdString();
        if (path.empty() || path == defaultComDevicePath(n))
            map.erase(n);
        else
            map[n] = path;
    }
    if (map != fileMap)
        writeSerialPortMap(serialPortMapPath(), map);
    accept();
}
