// The RSSI screen: with a known signal applied, "Update" of a point makes the
// radio calibrate that point itself; the screen then reads the thresholds
// and signal levels back as a read of the radio does and shows them. Up to
// three points, the third only on the radios that have it.
#pragma once

#include "foundation/screenGeometry.h"
#include "model/rxRSSIData.h"
#include "screens/TRadioScreen.h"

#include <array>

class QLineEdit;
class QPushButton;
class radioStorage;

class TRSSIWindow final : public TRadioScreen {
    Q_OBJECT
public:
    static constexpr int MAX_POINTS = rxRSSIData::POINTS;

    explicit TRSSIWindow(const ScreenContext& context, QWidget* parent = nullptr);

    bool open();
    QRect windowRect() const;

    // Calibrates point 1..3 and shows the values read back.
    void update(int point);

    // 3 on the radios with a third calibration point, else 2.
    static int pointCount(const radioStorage& image);
    // The receive point code the screen tunes at.
    static int tuningCode(const radioStorage& image);

    int pointCount() const { return points_; }
    // The rows of points 1..3 exist on every radio; those beyond pointCount() are hidden.
    QLineEdit* levelField(int point) const { return level_[static_cast<std::size_t>(point - 1)]; }
    QLineEdit* valueField(int point) const { return value_[static_cast<std::size_t>(point - 1)]; }
    QPushButton* updateButton(int point) const { return update_[static_cast<std::size_t>(point - 1)]; }
    QLineEdit* statusLine() const { return statusLine_; }

private:
    void buildControls();
    void setupFields();
    void refreshAfterRead() override;

    screenGeometry geometry_;
    rxRSSIData data_;
    int points_;
    std::array<QLineEdit*, MAX_POINTS> level_{};
    std::array<QLineEdit*, MAX_POINTS> value_{};
    std::array<QPushButton*, MAX_POINTS> update_{};
    std::array<std::array<QWidget*, 6>, MAX_POINTS> rowWidgets_{};
    QLineEdit* statusLine_ = nullptr;
    bool setupDone_ = false;
};
