/*
 * Writes the radio image back to the radio as a fixed sequence of steps, then reads it back to
 * find values the radio did not take. Each step opens its own connection through step(), which
 * points the protocol at the shared refusals list before running the step's body. The first step
 * reads the codeplug level, which allPointsAllowed() then uses to decide whether whole point
 * groups and the RSSI record may be written. The last step writes the Sonaro volume, reads back
 * and resets the radio. A failure in any later step triggers a best-effort reset before the
 * exception continues.
 */
#include "operations/radioProgramAll.h"

#include "model/radiomodel.h"
#include "model/rxPointData.h"
#include "model/rxRSSIData.h"
#include "model/singleSoftpotData.h"
#include "model/softpotPoints.h"
#include "model/txAttnData.h"
#include "model/txPABiasData.h"
#include "model/txPowerData.h"
#include "operations/radioOperationsMessages.h"

#include <array>
#include <vector>

namespace {

// The same radio-type value the read uses for its mobile branches.
constexpr int MOBILE_RADIO = 2;
// Softpot type numbers passed to the byte and value writes for the RSSI, temperature-compensation
// and battery records.
constexpr int RSSI_TYPE = 26;
constexpr int TEMP_COMP_TYPE = 1;
constexpr int TEMP_COMP_BYTES = 4;
constexpr int BATTERY_TYPE = 10;
constexpr int LONG_FORM_LENGTH = 0x0F;
constexpr int MEMORY_DATA = 5;
constexpr int MEMORY_DATA_LONG_FORM = 7;

// A single-value softpot, stored when its procedure is supported.
void programSingle(singleSoftpotData&& data, const radioStorage& storage, EnhancedSBEP& protocol) {
    // The stored value is cast to uint32_t for program; an unsupported procedure sends no request
    // at all.
    if (storage.isSupported(data.description().flag))
        data.program(static_cast<std::uint32_t>(data.storedValue(storage)), protocol);
}

// Keeps only the stored cell's low byte, so a stored 300 is sent as 44.
std::uint8_t cellByte(const radioStorage& storage, int row, int column) {
    return static_cast<std::uint8_t>(storage.getSoftpot(row, column));
}

} // namespace

bool radioProgramAll::mobile() const {
    return storage.getRadioType() == MOBILE_RADIO;
}

// Trunking radios (Select5 or MPT1327) may have whole point groups written only from codeplug
// level FIRST_ALL_POINTS_LEVEL up; non-trunking radios always may. level is set by programAll's
// first step, so calls made before that step see no level read from the radio.
bool radioProgramAll::allPointsAllowed() const {
    const bool trunking = storage.isSupported(FLAG_SELECT5) || storage.isSupported(FLAG_MPT1327);
    return !trunking || level >= FIRST_ALL_POINTS_LEVEL;
}

// Each step gets a fresh connection, released when the step ends or throws; every step's protocol
// collects into the same refusals member.
void radioProgramAll::step(const std::function<void(EnhancedSBEP&)>& body) {
    const std::unique_ptr<radioConnection> connection = connector.connect();
    // What the radio refuses is found and named by the read-back.
    connection->protocol().collectRefusals(&refusals);
    body(connection->protocol());
}

void radioProgramAll::setProgress(int percent) {
    progress.setProgress(percent, radioMessages::percentComplete(percent));
}

// The first step runs outside the try, so if reading the level fails, no reset is attempted and
// its exception propagates as it is. A later failure resets the radio and then rethrows the
// original exception. On success it returns the differences the read-back found.
std::vector<softpotDifference> radioProgramAll::programAll() {
    // The codeplug level is read before anything is written.
    step([this](EnhancedSBEP& p) { programCodeplugLevelAndRefOsc(p); });
    try {
        step([this](EnhancedSBEP& p) { programTransmitPower(p); });
        step([this](EnhancedSBEP& p) { programPAVoltageLimit(p); });
        step([this](EnhancedSBEP& p) { programModulationBalance(p); });
        step([this](EnhancedSBEP& p) { programVCOAttenuation(p); });
        step([this](EnhancedSBEP& p) { programSingle(txDTMFData(), storage, p); });
        step([this](EnhancedSBEP& p) { programPABias(p); });
        step([this](EnhancedSBEP& p) { programSingle(txVYS1200Data(), storage, p); });
        step([this](EnhancedSBEP& p) { programSingle(txSelect5Data(), storage, p); });
        step([this](EnhancedSBEP& p) { programSingle(txMPT1200Data(), storage, p); });
        step([this](EnhancedSBEP& p) { programSingle(txHSSData(), storage, p); });
        step([this](EnhancedSBEP& p) { programFrontEndFilter(p); });
        step([this](EnhancedSBEP& p) { programAutoSquelch(p); });
        step([this](EnhancedSBEP& p) { programSingle(rxRatedVolumeData(), storage, p); });
        step([this](EnhancedSBEP& p) { programRSSI(p); });
        step([this](EnhancedSBEP& p) { programTempComp(p); });
        step([this](EnhancedSBEP& p) { programMobilePower(p); });
        step([this](EnhancedSBEP& p) { programBattery(p); });
        // The last step reads back everything before its reset.
        std::vector<softpotDifference> notTaken;
        // Sonaro volume, read-back and reset share one connection so the reset comes after the
        // read-back. The refusals list is detached before the reads, so read requests add nothing
        // to it.
        step([&](EnhancedSBEP& p) {
            programSonaroVolume(p);
            p.collectRefusals(nullptr);
            notTaken = readBack(p);
            p.resetRadio();
        });
        // The gauge reaches 100 only after the read-back has returned.
        progress.setGauge(100);
        return notTaken;
    } catch (...) {
        resetAfterFailure();
        throw;
    }
}

// Opens one more connection and resets the radio. Any exception from this attempt is swallowed, so
// programAll rethrows the original failure.
void radioProgramAll::resetAfterFailure() {
    // Out of test mode, dekeyed and with no live value left in use, as far as
    // the radio still listens; the failure that got us here is what counts.
    try {
        step([](EnhancedSBEP& p) {
            p.collectRefusals(nullptr);
            p.resetRadio();
        });
    } catch (...) {
    }
}

std::vector<softpotDifference> radioProgramAll::readBack(EnhancedSBEP& protocol) {
    // Read into a copy that keeps the identity and the frequency points (the
    // reads go to those points) and nothing of the written values.
    radioStorage radio = storage;
    markSoftpotsUnread(radio);
    // NoProgress keeps the read-back from moving the caller's gauge, which programAll sets to 100
    // afterwards.
    NoProgress quiet;
    radioOperations::readSoftpots(radio, protocol, quiet, readPurpose::VERIFY);
    // The thresholds exist only as one record, written only where the
    // all-points writes are allowed.
    bool (*rssiNotWritten)(const softpotSection&, const radioStorage&) =
        [](const softpotSection& s, const radioStorage&) { return s.row == ROW_RSSI; };
    // nullptr compares every section; otherwise the predicate passed returns true exactly for
    // sections of ROW_RSSI.
    return compareSoftpots(storage, radio, allPointsAllowed() ? nullptr : rssiNotWritten);
}

void radioProgramAll::programCodeplugLevelAndRefOsc(EnhancedSBEP& protocol) {
    EnhancedSBEP::ReplyBuffer reply{};
    protocol.readMemory(reply, CODEPLUG_LEVEL_ADDRESS, 1);
    // The low nibble of reply[0] picks the level byte. For example, 0x2F has low nibble 0x0F, so
    // the level comes from reply[7]; 0x25 gives 5, so it comes from reply[5].
    level = (reply[0] & 0x0F) == LONG_FORM_LENGTH ? reply[MEMORY_DATA_LONG_FORM] : reply[MEMORY_DATA];
    // The reference oscillator shares the level step, so progress reaches 5 before programAll's
    // try begins.
    programSingle(txRefOscData(), storage, protocol);
    setProgress(5);
}

void radioProgramAll::programTransmitPower(EnhancedSBEP& protocol) {
    // Mobile radios write their power later, through programMobilePower.
    if (mobile() || !storage.isSupported(FLAG_TX_POWER))
        return;
    txTransmitPowData power;
    power.bandwidthCode(storage);
    power.enterTestMode(POWER_HIGH, protocol, false, true);
    // The radio refuses a high power above the highest power it has stored
    // for the point, so the highest power goes first: an archive whose high
    // power was raised together with its limit then takes fully. A radio
    // without the highest-power softpot has no values of it to write.
    if (storage.isSupported(FLAG_TX_POWER_MAX))
        programPointGroup(txTransmitPowData::MAX_POWER, storage, protocol);
    programPointGroup(txTransmitPowData::HIGH_POWER, storage, protocol);
    setProgress(15);
    power.enterTestMode(POWER_LOW, protocol, false, true);
    programPointGroup(txTransmitPowData::LOW_POWER, storage, protocol);
    setProgress(20);
    setProgress(25);
}

// Only mobile radios have the PA voltage limit written, which is why the read-back reads it back
// for mobile radios only.
void radioProgramAll::programPAVoltageLimit(EnhancedSBEP& protocol) {
    if (!mobile() || !storage.isSupported(FLAG_PA_VOLTAGE_LIMIT))
        return;
    txPAVoltageLimitData limit;
    limit.bandwidthCode(storage);
    limit.enterTestMode(POWER_HIGH, protocol, false, true);
    programPointGroup(txPAVoltageLimitData::POINTS, storage, protocol);
    setProgress(25);
}

void radioProgramAll::programModulationBalance(EnhancedSBEP& protocol) {
    if (!storage.isSupported(FLAG_MOD_BALANCE))
        return;
    txModAttnData modulation;
    modulation.enterTestMode(txModAttnData::NORMAL_SPACING, protocol);
    programPointGroup(txModAttnData::POINTS, storage, protocol);
    setProgress(35);
}

void radioProgramAll::programVCOAttenuation(EnhancedSBEP& protocol) {
    if (!storage.isSupported(FLAG_VCO_ATTN))
        return;
    txVCOAttnData vco;
    vco.enterTestMode(VARIANT_25_KHZ, protocol, false, true);
    // Only the 25 kHz group follows allPointsAllowed; the 20 and 12.5 kHz variants each write a
    // single column.
    programPointGroup(txVCOAttnData::POINTS_25_KHZ, storage, protocol, allPointsAllowed());
    setProgress(45);
    vco.enterTestMode(VARIANT_20_KHZ, protocol, false, true);
    vco.programSinglePoint(storage, protocol, txVCOAttnData::COLUMN_20_KHZ);
    setProgress(55);
    vco.enterTestMode(VARIANT_12_5_KHZ, protocol, false, true);
    vco.programSinglePoint(storage, protocol, txVCOAttnData::COLUMN_12_5_KHZ);
    setProgress(60);
}

void radioProgramAll::programPABias(EnhancedSBEP& protocol) {
    txPABiasHighVoltageData high;
    high.bandwidthCode(storage);
    high.enterTestMode(protocol);
    // Indices run from 1 to BIAS_COUNT inclusive, and each is written only if its own flag is
    // supported.
    for (int index = 1; index <= paBiasData::BIAS_COUNT; ++index) {
        const paBias& bias = paBiasData::bias(index);
        if (storage.isSupported(bias.flag))
            high.programBias(index,
                             static_cast<std::uint32_t>(storage.getSoftpot(ROW_PA_BIAS, bias.highColumn)),
                             protocol);
    }
    txPABiasLowVoltageData low;
    low.bandwidthCode(storage);
    low.enterTestMode(protocol);
    // Only bias 1 has a low-voltage value. It is written when FLAG_PA_BIAS_LOW is set, a flag the
    // read clears for mobile radios.
    if (storage.isSupported(FLAG_PA_BIAS_LOW))
        low.programBias(
            1, static_cast<std::uint32_t>(storage.getSoftpot(ROW_PA_BIAS, paBiasData::bias(1).lowColumn)),
            protocol);
}

void radioProgramAll::programFrontEndFilter(EnhancedSBEP& protocol) {
    if (!storage.isSupported(FLAG_FRONT_END_FILTER))
        return;
    rxFEBPData filter;
    filter.bandwidthCode(storage);
    filter.enterTestMode(protocol);
    programPointGroup(rxFEBPData::POINTS, storage, protocol, allPointsAllowed());
    setProgress(80);
}

void radioProgramAll::programAutoSquelch(EnhancedSBEP& protocol) {
    if (!storage.isSupported(FLAG_AUTO_SQUELCH))
        return;
    rxAutoSquelchData squelch;
    squelch.enterTestMode(VARIANT_12_5_KHZ, protocol, false, true);
    // All three squelch variants follow allPointsAllowed, each in its own test mode; the 25 kHz
    // group sets no progress of its own.
    programPointGroup(rxAutoSquelchData::POINTS_12_5_KHZ, storage, protocol, allPointsAllowed());
    setProgress(85);
    squelch.enterTestMode(VARIANT_20_KHZ, protocol, false, true);
    programPointGroup(rxAutoSquelchData::POINTS_20_KHZ, storage, protocol, allPointsAllowed());
    setProgress(90);
    squelch.enterTestMode(VARIANT_25_KHZ, protocol, false, true);
    programPointGroup(rxAutoSquelchData::POINTS_25_KHZ, storage, protocol, allPointsAllowed());
}

void radioProgramAll::programRSSI(EnhancedSBEP& protocol) {
    // The thresholds exist only as one record; there is no point-by-point form.
    if (!storage.isSupported(FLAG_RSSI) || !allPointsAllowed())
        return;
    // All three ROW_RSSI cells are packed, but only the first thresholdCount(storage) bytes are
    // sent; a count of 2 leaves the third cell unsent. The count must not exceed 3, the array
    // size, for first() to be valid.
    const std::array<std::uint8_t, 3> thresholds{
        cellByte(storage, ROW_RSSI, 0), cellByte(storage, ROW_RSSI, 1), cellByte(storage, ROW_RSSI, 2)};
    protocol.writeSoftpotBytes(RSSI_TYPE, WRITE_STORE_ALL,
                               std::span<const std::uint8_t>(thresholds)
                                   .first(static_cast<std::size_t>(rxRSSIData::thresholdCount(storage))));
}

// Written for every radio without any support check, from four consecutive ROW_RADIO_INFO columns,
// each cut to its low byte.
void radioProgramAll::programTempComp(EnhancedSBEP& protocol) {
    std::array<std::uint8_t, TEMP_COMP_BYTES> bytes{};
    for (int i = 0; i < TEMP_COMP_BYTES; ++i)
        bytes[static_cast<std::size_t>(i)] = cellByte(storage, ROW_RADIO_INFO, COL_TEMP_COMP_1 + i);
    protocol.writeSoftpotBytes(TEMP_COMP_TYPE, WRITE_STORE, bytes);
}

void radioProgramAll::programMobilePower(EnhancedSBEP& protocol) {
    if (mobile() && storage.isSupported(FLAG_MOBILE_KM))
        programPointGroup(txTransmitPowData::MOBILE_POWER, storage, protocol);
}

void radioProgramAll::programBattery(EnhancedSBEP& protocol) {
    // Mobile radios only; the value comes from column 1 of ROW_BATTERY.
    if (mobile())
        protocol.writeSoftpot(BATTERY_TYPE, WRITE_STORE_ALL,
                              static_cast<std::uint32_t>(storage.getSoftpot(ROW_BATTERY, 1)), 2);
}

void radioProgramAll::programSonaroVolume(EnhancedSBEP& protocol) {
    // The same condition as readRatedVolume's Sonaro read; runs in the final step, just before the
    // read-back.
    if (storage.isSupported(FLAG_RATED_VOLUME) && rxRatedVolumeData::hasSonaroVariant(storage)) {
        rxRatedVolumeData volume;
        volume.bandwidthCode(storage);
        volume.enterTestMode(protocol, ratedVolumeVariant::SONARO);
        volume.program(static_cast<std::uint32_t>(
                           storage.getSoftpot(ROW_RATED_VOLUME, rxRatedVolumeData::SONARO_COLUMN)),
                       protocol);
    }
}
