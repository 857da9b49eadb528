// The radio traffic of the alignment, as the tuning screens send it: each
// procedure's test mode, the channel of a point, key-up and dekey, the live
// write (mode 2) of a value being tried, the stored write (mode 1) through
// the checked write, and the read-back of a stored value.
#pragma once

#include "align/procedureTable.h"
#include "link/EnhancedSBEP.h"
#include "model/radioStorage.h"

#include <cstdint>
#include <optional>

namespace align {

class radioSteps {
public:
    radioSteps(EnhancedSBEP& radio, radioStorage& image) : radio_(radio), image_(image) {}

    void enterTestMode(const procedureRow& row);
    // Receive procedures select the receive channel only, as their screens do.
    void selectChannel(const procedureRow& row, const tuningPoint& point);
    void keyUp(const procedureRow& row);
    void dekey();
    void reset();
    void liveWrite(const procedureRow& row, int value);
    // The K and M procedure keys at a DAC value through the power softpot.
    void liveWriteDAC(int dac);
    // False when the radio refused the value.
    bool store(const procedureRow& row, std::uint32_t value);
    // What the radio holds now for the row at the selected point; nothing
    // when it refuses the read.
    std::optional<std::uint32_t> readBack(const procedureRow& row);

    // The receive side. What the radio's RSSI detector reads now; nothing
    // when it refuses.
    std::optional<int> readDetector();
    // The value the radio's own tuning finds at the signal applied now;
    // nothing when it refuses.
    std::optional<std::uint32_t> autoTune(const procedureRow& row);
    // Makes the radio calibrate RSSI point 1..3 at the signal applied now
    // (the checked store of the point's index); false when it refuses.
    bool calibrateRSSI(int point);
    // The RSSI thresholds and levels into the image, as Read Radio reads them.
    void readRSSI();

    EnhancedSBEP& radio() { return radio_; }

private:
    EnhancedSBEP& radio_;
    radioStorage& image_;
};

} // namespace align
