// Every value a tuning screen stores in the radio is told to the history
// (the window program's THistory), with the procedure, the point and the
// value before and after; a cancelled Program tells nothing.
#include "screenHarness.h"

#include "foundation/softpotStoreRecorder.h"
#include "screens/TBatteryVoltageWindow.h"
#include "screens/TVeltraEditBox.h"
#include "screens/tuningScreens.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace screentest;

namespace {

class collectedStores : public softpotStoreRecorder {
public:
    void valueStored(const storedSoftpotValue& value) override { stored.push_back(value); }
    std::vector<storedSoftpotValue> stored;
};

TEST(storeRecording, ProgramTellsTheHistoryEveryPointWithItsOldAndNewValue) {
    harness h(sim::radioProfile::builtIn("portable"));
    collectedStores history;
    ScreenContext context = h.context();
    context.history = &history;
    TTransmitLowPowerWindow screen(context);
    screen.open();
    std::array<int, 7> before{};
    for (int row = 0; row < 7; ++row) {
        before[static_cast<std::size_t>(row)] = h.image.getSoftpot(ROW_TX_POWER, 7 + row);
        QLineEdit* field = screen.workingField(row);
        QTest::mouseClick(field, Qt::LeftButton);
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(field, QString::number(60 + row));
    }

    h.presenter.answers.push_back(MessageAnswer::Cancel);
    QTest::mouseClick(screen.programButton(), Qt::LeftButton);
    EXPECT_TRUE(history.stored.empty()) << "nothing stored, nothing told";

    QTest::mouseClick(screen.programButton(), Qt::LeftButton);
    ASSERT_EQ(history.stored.size(), 7u);
    for (int row = 0; row < 7; ++row) {
        const storedSoftpotValue& v = history.stored[static_cast<std::size_t>(row)];
        EXPECT_EQ(v.serial, h.image.getSerialNumber());
        EXPECT_FALSE(v.procedure.empty());
        EXPECT_EQ(v.point.rfind("F" + std::to_string(row + 1) + " (", 0), 0u) << v.point;
        EXPECT_EQ(v.oldValue, before[static_cast<std::size_t>(row)]);
        EXPECT_EQ(v.newValue, 60 + row);
    }
}

// A screen with its own store step (here the battery threshold) tells the
// history too, without a point.
TEST(storeRecording, AOneValueScreenTellsTheHistoryItsStore) {
    harness h(sim::radioProfile::builtIn("mobile"));
    h.image.setSoftpot(ROW_BATTERY, 97, 1);
    h.image.setSupported(FLAG_BATTERY);
    h.radio.withState([](sim::radioState& s) { s.radio.batteryReading = 113; });
    collectedStores history;
    ScreenContext context = h.context();
    context.history = &history;
    TBatteryVoltageWindow screen(context);
    screen.open();
    QTest::mouseClick(screen.programButton(), Qt::LeftButton);
    ASSERT_EQ(history.stored.size(), 1u);
    EXPECT_EQ(history.stored[0].point, "");
    EXPECT_EQ(history.stored[0].oldValue, 97);
    EXPECT_EQ(history.stored[0].newValue, 113);
}

} // namespace
