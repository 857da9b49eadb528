// The "Auto Align" window: the test set (address, "Find", "Test connection",
// profile, pad loss), the limits file, the procedures to run, Start and Stop,
// the result table filled point by point, a chart of the readings against
// the softpot value of the point being tuned, and at the end "Save report"
// (the CSV table or the PDF certificate) and "Restore old values". F1 asks
// for the manual's Auto Align page. The radio and the test set are talked to
// on the radio thread only; the window keeps repainting and takes Stop.
#pragma once

#include "align/alignResult.h"
#include "align/keySafety.h"
#include "foundation/shellServices.h"

#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTableWidget;
class TReadingChart;
class radioStorage;
class radioConnector;

class TAutoAlignWindow final : public QWidget {
    Q_OBJECT
public:
    // image: the application's radio image (updated with what the run
    // stores, when it holds the same radio); connector: how the radio is reached.
    TAutoAlignWindow(radioStorage& image, radioConnector& connector, const shellServices& services,
                     QWidget* parent = nullptr);
    ~TAutoAlignWindow() override;

    QLineEdit* addressField() const { return address_; }
    QLineEdit* profileField() const { return profile_; }
    QDoubleSpinBox* padLossField() const { return padLoss_; }
    QLineEdit* limitsField() const { return limits_; }
    QListWidget* procedureList() const { return procedures_; }
    QPushButton* startButton() const { return start_; }
    QPushButton* stopButton() const { return stop_; }
    QPushButton* testButton() const { return test_; }
    QPushButton* saveButton() const { return save_; }
    QPushButton* restoreButton() const { return restore_; }
    QTableWidget* table() const { return table_; }
    QLabel* statusLabel() const { return status_; }
    QLabel* identityLabel() const { return identity_; }
    const std::optional<align::alignResult>& lastResult() const { return result_; }

    // Called with every finished run (the hook for a run history).
    std::function<void(const align::alignResult&)> runFinished;
    // F1 in the window.
    std::function<void()> helpRequested;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void build();
    void findInstruments();
    void testConnection();
    void startRun();
    void saveReport();
    void restoreOldValues();
    void addRow(const align::pointResult& point);
    void setRunning(bool running);
    std::vector<std::string> chosenProcedures() const;

    radioStorage& image_;
    radioConnector& connector_;
    shellServices ui_;
    QLineEdit* address_ = nullptr;
    QPushButton* find_ = nullptr;
    QPushButton* test_ = nullptr;
    QLabel* identity_ = nullptr;
    QLineEdit* profile_ = nullptr;
    QDoubleSpinBox* padLoss_ = nullptr;
    QLineEdit* limits_ = nullptr;
    QListWidget* procedures_ = nullptr;
    QPushButton* start_ = nullptr;
    QPushButton* stop_ = nullptr;
    QPushButton* save_ = nullptr;
    QPushButton* restore_ = nullptr;
    QTableWidget* table_ = nullptr;
    TReadingChart* chart_ = nullptr;
    QLabel* status_ = nullptr;

    align::stopToken* stopToken_ = nullptr; // while a run goes
    bool running_ = false;
    bool closePending_ = false;
    std::optional<align::alignResult> result_;
};
