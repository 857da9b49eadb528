// Options / "Radio History...": what the history holds of one radio (the
// radio on the bench, or any serial typed in). The events in a table, any
// two that carry the radio's values compared in the compare window, and one
// softpot value's course over the events as a chart (a reference oscillator
// drifting over the years).
#pragma once

#include "foundation/shellServices.h"
#include "history/historyEvent.h"
#include "history/historyRecorder.h"

#include <QWidget>

#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class TCompareWindow;
class TCurveChart;
class radioStorage;

class THistoryWindow final : public QWidget {
    Q_OBJECT
public:
    THistoryWindow(QWidget* parent, const historyLocation& where, const radioStorage& image,
                   const shellServices& services);

    // Puts the serial into the field and lists its events.
    void showSerial(const QString& serial);

    QLineEdit* serialField() const { return serial; }
    QPushButton* showButton() const { return showEvents; }
    QTableWidget* table() const { return eventTable; }
    QPushButton* compareButton() const { return compare; }
    QComboBox* softpotChooser() const { return softpots; }
    TCurveChart* chart() const { return courseChart; }
    QLabel* summary() const { return summaryLine; }
    TCompareWindow* compareWindow() const { return comparison; }

private:
    void load();
    void selectionChanged();
    void compareSelected();
    void showCourse(int index);

    const radioStorage& image;
    shellServices ui;
    historyRecorder recorder;
    QLineEdit* serial = nullptr;
    QPushButton* showEvents = nullptr;
    QLabel* summaryLine = nullptr;
    QTableWidget* eventTable = nullptr;
    QPushButton* compare = nullptr;
    QComboBox* softpots = nullptr;
    TCurveChart* courseChart = nullptr;
    TCompareWindow* comparison = nullptr;
    std::vector<historyEvent> events;
    std::string shownSerial;
};
