/*
 * Drives the RSSI calibration through the protocol. It decides, from the radio's model group, how
 * many points to calibrate, at which receive code and in which test mode. readThresholds copies
 * two replies into one storage row. The static helpers only query the image through a locally
 * built radiomodel.
 */
#include "model/rxRSSIData.h"

#include "model/RF_Frequency.h"
#include "model/radiomodel.h"

namespace {

constexpr int REPLY_OPCODE = 1;
constexpr int FIRST_VALUE = 3;
constexpr std::uint8_t NOT_SUPPORTED = 0x86;
constexpr int LEVEL_COLUMN = 3;
constexpr int RX_F4_COLUMN = COL_RX_POINT_F1 + 3;

} // namespace

void rxRSSIData::enterTestMode(EnhancedSBEP& protocol, bool narrow) {
    protocol.setTestMode(0, 2, narrow ? BANDWIDTH_12_5_KHZ : BANDWIDTH_25_KHZ);
}

void rxRSSIData::readCalibration(EnhancedSBEP& protocol) {
    // Zeroed first, as the reply in readThresholds is, so each read starts from a clean buffer.
    buffer.fill(0);
    protocol.readRSSICalDac2(buffer);
}

void rxRSSIData::readThresholds(radioStorage& storage, EnhancedSBEP& protocol) {
    EnhancedSBEP::ReplyBuffer reply{};
    protocol.readRSSI(reply);
    // A refusal clears FLAG_RSSI and returns before the second read, leaving ROW_RSSI unchanged.
    if (reply[REPLY_OPCODE] == NOT_SUPPORTED) {
        storage.clearSupported(FLAG_RSSI);
        return;
    }
    storage.setSupported(FLAG_RSSI);
    // Reply bytes 3, 4 and 5 go to columns 0, 1 and 2; the calibration read below fills columns 3
    // to 5 from the same byte positions.
    for (int i = 0; i < POINTS; ++i)
        storage.setSoftpot(ROW_RSSI, reply[FIRST_VALUE + i], i);
    reply.fill(0);
    protocol.readRSSICalDac2(reply);
    for (int i = 0; i < POINTS; ++i)
        storage.setSoftpot(ROW_RSSI, reply[FIRST_VALUE + i], LEVEL_COLUMN + i);
}

int rxRSSIData::thresholdCount(const radioStorage& storage) {
    const radiomodel model;
    const bool twoPoints =
        model.isModelGroupE(storage) || model.isModelGroupF(storage) || model.isModelGroupO(storage) ||
        model.isModelGroupP(storage) || model.isModelGroupQ(storage) || model.isModelGroupR(storage) ||
        model.isModelGroupB(storage) || model.isModelGroupA(storage) || model.isModelGroupD(storage) ||
        model.isModelGroupC(storage) || model.isModelGroupJ(storage);
    // A model in any listed group gives 2; every other model gives 3.
    return twoPoints ? 2 : POINTS;
}

int rxRSSIData::calibrationPoints(const radioStorage& image) {
    const radiomodel m;
    const bool twoPoints = m.isModelGroupA(image) || m.isModelGroupB(image) || m.isModelGroupC(image) ||
                           m.isModelGroupD(image) || m.isModelGroupE(image) || m.isModelGroupF(image) ||
                           m.isModelGroupJ(image) || m.isModelGroupP(image) || m.isModelGroupQ(image) ||
                           m.isModelGroupR(image) || m.isModelGroupS(image) || m.isModelGroupV(image);
    // Groups T and U give 3 even when one of the listed groups also matches.
    return !twoPoints || m.isModelGroupT(image) || m.isModelGroupU(image) ? POINTS : 2;
}

bool rxRSSIData::narrowTestMode(const radioStorage& image) {
    const radiomodel m;
    return m.isModelGroupA(image) || m.isModelGroupB(image) || m.isModelGroupC(image) ||
           m.isModelGroupD(image);
}

// Checked in order: groups A, B, P, Q, R and S take the column three after F1. C and D take F1
// itself, and all others go to RF_Frequency.
int rxRSSIData::calibrationCode(const radioStorage& image) {
    const radiomodel m;
    if (m.isModelGroupA(image) || m.isModelGroupB(image) || m.isModelGroupP(image) ||
        m.isModelGroupQ(image) || m.isModelGroupR(image) || m.isModelGroupS(image))
        return image.getSoftpot(ROW_RADIO_INFO, RX_F4_COLUMN);
    if (m.isModelGroupC(image) || m.isModelGroupD(image))
        return image.getSoftpot(ROW_RADIO_INFO, COL_RX_POINT_F1);
    RF_Frequency frequency;
    return frequency.middleRxCode(image);
}
