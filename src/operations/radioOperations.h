// The Read Radio sequence and the serial-number check every screen and
// Program All run before they talk to a radio. One object lives next to the
// radio image; it keeps nothing between calls but the way to the radio.
#pragma once

#include "link/EnhancedSBEP.h"
#include "link/LinkErrors.h"
#include "model/radioStorage.h"
#include "operations/UserMessage.h"
#include "operations/radioConnection.h"

enum class readRadioOutcome {
    COMPLETE,         // every softpot the radio supports is in the image
    NO_VALID_POINTS,  // no used transmit or no used receive frequency point
    POWER_UP_FAILURE, // the radio reported a power-up status other than 0 or 0x20
};

enum class readPurpose {
    READ,   // Read Radio: everything the radio holds
    VERIFY, // reading back what was written: read requests only, no auto-tune
};

struct readRadioResult {
    readRadioOutcome outcome = readRadioOutcome::COMPLETE;
    // 0 complete, 2 no valid point, otherwise the radio's power-up status.
    int code = 0;
};

// Nothing came back for the read's first request, not even its echo, after
// every retry: no radio answers on this line (cable, power, port). A
// TimeoutOnReceive, so that every handler of link errors still takes it.
class RadioNotAnswering : public TimeoutOnReceive {
public:
    RadioNotAnswering() : TimeoutOnReceive("nothing came back from the radio") {}
};

class radioOperations {
public:
    static constexpr int READ_COMPLETE = 0;
    static constexpr int READ_NO_VALID_POINTS = 2;
    static constexpr int POWER_UP_HARDWARE_FAILURE = 16;
    static constexpr std::uint8_t READ_STATUS_COMPLETE = 35;

    explicit radioOperations(radioConnector& connector) : connector_(&connector) {}

    // Fills the image from the radio over one connection, counting "5%
    // Complete" ... on `progress`. Raises the link's errors unchanged (the
    // values read so far stay in the image), RadioNotAnswering for a line
    // that gave nothing back at all.
    readRadioResult readRadio(radioStorage& storage, ProgressSink& progress,
                              readPurpose purpose = readPurpose::READ);

    // The softpot part of the read (every procedure's values, the RSSI
    // thresholds and the temperature compensation) over an open connection.
    static void readSoftpots(radioStorage& storage, EnhancedSBEP& protocol, ProgressSink& progress,
                             readPurpose purpose);

    // True only when the radio on the line reports the 10 characters of the
    // image's serial number (never while the image holds "Invalid").
    static bool verifySerialNo(const radioStorage& storage, EnhancedSBEP& protocol);

    radioConnector& connector() const { return *connector_; }

private:
    radioConnector* connector_;
};
