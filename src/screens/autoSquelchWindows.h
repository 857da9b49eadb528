// The auto squelch screens, one per channel spacing: seven-point receive
// screens whose rows each have an "Auto Tune" button that lets the radio find
// the squelch setting of the row's point by itself.
#pragma once

#include "model/rxPointData.h"
#include "screens/TuningScreen.h"

#include <array>

class QPushButton;

class TAutoSquelchWindow : public TuningScreen {
    Q_OBJECT
public:
    // The "Auto Tune" button of a row: the radio tunes the row's point; the
    // value it finds is shown and stored in the radio image, the default
    // field keeps the value the radio was read with.
    void autoTunePoint(int row);

    QPushButton* autoTuneButton(int row) const { return autoTuneButtons_[row]; }

protected:
    TAutoSquelchWindow(const ScreenContext& context, const screenDescription& description, int variant,
                       QWidget* parent);

    void enterTestMode(EnhancedSBEP& radio) override;
    void liveWrite(EnhancedSBEP& radio, int value) override;
    bool programPoint(EnhancedSBEP& radio, int row, int value) override;
    void buildExtras() override;
    void setupExtras() override;

private:
    rxAutoSquelchData data;
    int variant_;
    std::array<QPushButton*, MAX_ROWS> autoTuneButtons_{};
};

class TAutoSquelch125KHzWindow final : public TAutoSquelchWindow {
public:
    explicit TAutoSquelch125KHzWindow(const ScreenContext& context, QWidget* parent = nullptr);
};

class TAutoSquelch20KHzWindow final : public TAutoSquelchWindow {
public:
    explicit TAutoSquelch20KHzWindow(const ScreenContext& context, QWidget* parent = nullptr);
};

class TAutoSquelch25KHzWindow final : public TAutoSquelchWindow {
public:
    explicit TAutoSquelch25KHzWindow(const ScreenContext& context, QWidget* parent = nullptr);
};
