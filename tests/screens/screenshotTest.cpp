// Pictures of a seven-point and a one-point screen after a read of the
// simulated radio, for a reviewer to look at (build/screenshots/).
#include "screenHarness.h"

#include "screens/tuningScreens.h"

#include <QDir>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace screentest;

namespace {

// Shows the widget and processes events so that layout and painting happen before the grab. An
// ASSERT failure here returns from this helper only, not from the calling test.
void save(QWidget& screen, const char* name) {
    const QString directory = QStringLiteral(VELTRA_BINARY_DIR "/screenshots");
    QDir().mkpath(directory);
    screen.show();
    QApplication::processEvents();
    const QPixmap picture = screen.grab();
    ASSERT_FALSE(picture.isNull());
    EXPECT_TRUE(picture.save(directory + "/" + name));
}

} // namespace

// Each block has its own scope, so one harness is destroyed, its port override cleared and its
// radio stopped, before the next one is created.
TEST(screenshots, SevenPointAndOnePointScreens) {
    {
        harness h(sim::radioProfile::builtIn("portable"));
        auto screen = h.open<TTransmitLowPowerWindow>();
        save(*screen, "transmit-low-power.png");
    }
    {
        // F3 and F6 have transmit code 0, so those points are absent.
        harness h(withTxPoints(sim::radioProfile::builtIn("portable"), {5, 1200, 0, 3800, 5000, 0, 7595}));
        auto screen = h.open<TTransmitHighPowerWindow>();
        screen->pttButton()->click();
        save(*screen, "transmit-high-power-keyed-absent-points.png");
    }
    {
        harness h(sim::radioProfile::builtIn("portable"));
        auto screen = h.open<TRefOscWarpWindow>();
        screen->pttButton()->click();
        save(*screen, "reference-oscillator-warp.png");
    }
    {
        harness h(withModel(sim::radioProfile::builtIn("portable"), "V42R5DKDC1"));
        auto screen = h.open<TFrontEndFilterWindow>();
        save(*screen, "front-end-filter-rssi-dac.png");
    }
}

// The frequency and default fields close up: read-only, in the normal text colour.
TEST(screenshots, ReadableFrequencyAndDefaultFields) {
    harness h(withTxPoints(sim::radioProfile::builtIn("portable"), {5, 1200, 0, 3800, 5000, 0, 7595}));
    auto screen = h.open<TTransmitLowPowerWindow>();
    screen->show();
    QApplication::processEvents();
    // The rectangle runs from the top-left of the first frequency field to the bottom-right of
    // default field 3, with a 6-pixel margin on each side.
    const QRect fields(screen->frequencyField(0)->pos() - QPoint(6, 6),
                       screen->defaultField(3)->geometry().bottomRight() + QPoint(6, 6));
    const QPixmap picture = screen->grab(fields);
    ASSERT_FALSE(picture.isNull());
    const QString directory = QStringLiteral(VELTRA_BINARY_DIR "/screenshots");
    QDir().mkpath(directory);
    EXPECT_TRUE(picture.save(directory + "/readable-frequency-and-default-fields.png"));
}

TEST(screenshots, PABiasScreen) {
    harness h(sim::radioProfile::builtIn("portable"));
    auto screen = h.open<TPABiasHighVoltageWindow>();
    // The voltage toggle is clicked before the picture is taken, so the screenshot shows it
    // switched on.
    screen->toggleButton(paBiasRow::VOLTAGE)->click();
    save(*screen, "pa-bias-high-power-voltage-on.png");
}

TEST(screenshots, AutoTuneScreens) {
    {
        auto profile = sim::radioProfile::builtIn("portable");
        // These values are keyed by type 7, the auto squelch type. The receive points below leave
        // F7 at 0.
        profile.autoTunePoints[7] = {11, 12, 13, 14, 15, 16, 17};
        harness h(withRxPoints(profile, {5, 1200, 2400, 3800, 5000, 6200, 0}));
        auto screen = h.open<TAutoSquelch25KHzWindow>();
        // Index 2 is the third point, which the file name calls F3.
        screen->autoTunePoint(2);
        save(*screen, "auto-squelch-25-khz-f3-tuned.png");
    }
    {
        auto profile = sim::radioProfile::builtIn("mobile");
        // The third auto-tune value for type 6 is 0, and the picture is named for a failure at F3.
        profile.autoTunePoints[6] = {41, 42, 0, 44, 45, 46, 47};
        harness h(profile);
        auto screen = h.open<TPAVoltageLimitWindow>();
        screen->autoTune();
        save(*screen, "pa-voltage-limit-failed-at-f3.png");
    }
}

TEST(screenshots, KAndMScreen) {
    harness h(withTxPoints(sim::radioProfile::builtIn("mobile"), {20, 2200, 4400, 0, 8800, 11000, 13380}));
    // The K and M bytes and the DACs must be in the image before the screen opens, because the
    // screen's setup reads the image.
    loadMobileKM(h);
    auto screen = h.open<TMobilePowerTuneHI>();
    screen->pttButton()->click();
    save(*screen, "mobile-k-and-m.png");
}
