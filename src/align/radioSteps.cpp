/*
 * Carries out the radio-side steps of a procedure through radio_ and image_: entering its test
 * mode, selecting the channel, keying, live writes, storing, reading back and the radio's own
 * tuning and calibration commands. Checked exchanges report through a SupportRecorder. flagNote
 * captures that answer locally, so the image's support flags stay untouched, and answered turns it
 * into an optional value. The test mode is chosen by switching on the row's testMode, with the
 * spacing taken from the image where the screen does the same.
 */
#include "align/radioSteps.h"

#include "model/radiomodel.h"
#include "model/rxPointData.h"
#include "model/rxRSSIData.h"
#include "model/singleSoftpotData.h"
#include "model/softpotBase.h"
#include "model/txAttnData.h"
#include "model/txPowerData.h"

namespace align {

namespace {

// Byte positions in a detector reply. A reply whose opcode byte equals NOT_SUPPORTED is taken as a
// refusal.
constexpr int REPLY_OPCODE = 1;
constexpr int REPLY_VALUE = 3;
constexpr std::uint8_t NOT_SUPPORTED = 0x86;

// Records what a checked exchange says without touching the image's flags.
class flagNote final : public SupportRecorder {
public:
    // The last call wins: a set after a clear counts as answered.
    void setSupported(int) override { answered = true; }
    void clearSupported(int) override { answered = false; }
    bool answered = false;
};

// The value of a checked exchange, or nothing when the radio refused it.
template <typename Exchange> std::optional<std::uint32_t> answered(Exchange&& exchange) {
    // The note starts false, so an exchange that reports neither way counts as refused.
    flagNote note;
    std::uint32_t value = 0;
    exchange(note, value);
    if (!note.answered)
        return std::nullopt;
    return value;
}

// Builds the signalling data's description from the row, with the test mode byte as the signalling
// mode and the row maximum as the limit.
singleSoftpot signallingDescription(const procedureRow& row) {
    return {row.softpotType,  row.flag,    row.row,      row.firstColumn,
            row.testModeByte, row.maximum, row.valueSize};
}

} // namespace

void radioSteps::enterTestMode(const procedureRow& row) {
    switch (row.testMode) {
    case testModeKind::POWER_HIGH:
    case testModeKind::POWER_LOW: {
        txTransmitPowData power;
        // The spacing is taken from the image before entering the test mode, as in the other
        // bandwidth-dependent cases.
        power.bandwidthCode(image_);
        power.enterTestMode(row.testMode == testModeKind::POWER_HIGH ? POWER_HIGH : POWER_LOW, radio_, true,
                            false);
        break;
    }
    case testModeKind::REF_OSC: {
        txRefOscData warp;
        warp.bandwidthCode(image_);
        warp.enterTestMode(radio_, true, false);
        break;
    }
    case testModeKind::VCO_ATTENUATION:
        txVCOAttnData().enterTestMode(row.testModeByte, radio_, true, false);
        break;
    case testModeKind::MOD_BALANCE: {
        const radiomodel m;
        // Model groups A to D take the narrow spacing variant.
        const bool narrow = m.isModelGroupA(image_) || m.isModelGroupB(image_) || m.isModelGroupC(image_) ||
                            m.isModelGroupD(image_);
        txModAttnData().enterTestMode(narrow ? txModAttnData::NARROW_SPACING : txModAttnData::NORMAL_SPACING,
                                      radio_);
        break;
    }
    case testModeKind::RATED_VOLUME:
    case testModeKind::RATED_VOLUME_SONARO: {
        rxRatedVolumeData volume;
        volume.bandwidthCode(image_);
        volume.enterTestMode(radio_, row.testMode == testModeKind::RATED_VOLUME
                                         ? ratedVolumeVariant::CARRIER_SQUELCH
                                         : ratedVolumeVariant::SONARO);
        break;
    }
    case testModeKind::FRONT_END_FILTER: {
        rxFEBPData filter;
        // Group I radios peak their filter in the 25 kHz test mode, as the screen does.
        if (radiomodel().isModelGroupI(image_))
            filter.setSpacingCode(BANDWIDTH_25_KHZ);
        else
            filter.bandwidthCode(image_);
        filter.enterTestMode(radio_);
        break;
    }
    case testModeKind::SQUELCH:
        rxAutoSquelchData().enterTestMode(row.testModeByte, radio_, true, false);
        break;
    case testModeKind::RSSI:
        rxRSSIData().enterTestMode(radio_, rxRSSIData::narrowTestMode(image_));
        break;
    case testModeKind::SIGNALLING: {
        singleSoftpotData data(signallingDescription(row));
        data.bandwidthCode(image_);
        data.enterTestMode(radio_);
        break;
    }
    }
}

void radioSteps::selectChannel(const procedureRow& row, const tuningPoint& point) {
    // Receive procedures set only the receive code; transmit procedures send the pair.
    if (row.side == procedureSide::RECEIVE)
        softpotBase::setChannel(radio_, point.rxCode);
    else
        softpotBase::setChannelPair(radio_, point.txCode, point.rxCode);
}

void radioSteps::keyUp(const procedureRow& row) {
    // The voltage limit is opened only after keying up.
    radio_.keyUp();
    // The K and M readings need the PA voltage limit fully open, so that
    // the DAC alone sets the output.
    if (row.tuning == tuningKind::KM_PAIR)
        txTransmitPowData().openVoltageLimit(radio_);
}

void radioSteps::dekey() {
    radio_.dekey();
}

void radioSteps::reset() {
    radio_.resetRadio();
}

void radioSteps::liveWrite(const procedureRow& row, int value) {
    const auto v = static_cast<std::uint32_t>(value);
    // Writing the VCO attenuation at 0 first and at VCO_ATTN_OPEN after brackets each balance
    // write; every other row is one plain live write of valueSize bytes.
    if (row.testMode == testModeKind::MOD_BALANCE) {
        // As the screen does: the VCO attenuation closed around the write.
        txModAttnData balance;
        balance.liveWriteVCOAttn(0, radio_);
        balance.liveWrite(v, radio_);
        balance.liveWriteVCOAttn(txModAttnData::VCO_ATTN_OPEN, radio_);
        return;
    }
    softpotBase::liveWrite(v, row.softpotType, radio_, row.valueSize);
}

void radioSteps::liveWriteDAC(int dac) {
    txTransmitPowData().liveWrite(static_cast<std::uint32_t>(dac), radio_);
}

// True only when the radio acknowledged the stored write.
bool radioSteps::store(const procedureRow& row, std::uint32_t value) {
    flagNote note;
    radio_.writeSoftpotChecked(note, row.softpotType, WRITE_STORE, value, row.valueSize);
    return note.answered;
}

// Nothing when the radio refused the read.
std::optional<std::uint32_t> radioSteps::readBack(const procedureRow& row) {
    return answered([&](flagNote& note, std::uint32_t& value) {
        radio_.readSoftpotChecked(row.softpotType, value, note, row.flag);
    });
}

std::optional<int> radioSteps::readDetector() {
    // Only the value byte is returned, so the result lies in 0..255.
    EnhancedSBEP::ReplyBuffer reply{};
    radio_.readRSSICalDac(reply);
    if (reply[REPLY_OPCODE] == NOT_SUPPORTED)
        return std::nullopt;
    return reply[REPLY_VALUE];
}

// The value the radio settled on, or nothing when it refused to tune.
std::optional<std::uint32_t> radioSteps::autoTune(const procedureRow& row) {
    return answered([&](flagNote& note, std::uint32_t& value) {
        radio_.autoTune(row.softpotType, value, note, row.flag);
    });
}

// The calibration point 1..3 goes out as a one-byte index counted from 0, so point 2 is sent as 1.
bool radioSteps::calibrateRSSI(int point) {
    flagNote note;
    radio_.writeSoftpotChecked(note, rxRSSIData::CALIBRATE_TYPE, WRITE_STORE,
                               static_cast<std::uint32_t>(point - 1), 1);
    return note.answered;
}

// Reads the radio's RSSI thresholds into image_.
void radioSteps::readRSSI() {
    rxRSSIData::readThresholds(image_, radio_);
}

} // namespace align
