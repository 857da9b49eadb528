/*
 * Runs the Read Radio sequence against one connected radio and compares the radio's serial number
 * with the image's. readRadio opens a connection, checks the power-up status, reads identity and
 * tuning data into the image, then calls readSoftpots, which walks the softpot procedures in a
 * fixed order, entering each one's test mode before reading, and finally reads the baseband
 * offsets, pushing percentages to the progress sink as it goes. Program All reuses readSoftpots
 * with readPurpose::VERIFY for its read-back; there, a procedure is skipped unless the image marks
 * one of its flags supported, and the PA voltage limit is never auto-tuned.
 */
#include "operations/radioOperations.h"

#include "model/RF_Frequency.h"
#include "model/rxPointData.h"
#include "model/rxRSSIData.h"
#include "model/singleSoftpotData.h"
#include "model/txAttnData.h"
#include "model/txPABiasData.h"
#include "model/txPowerData.h"
#include "operations/radioOperationsMessages.h"

#include <initializer_list>
#include <string_view>

namespace {

using ReplyBuffer = EnhancedSBEP::ReplyBuffer;

// Power-up statuses that let the read go on; any other status byte ends the read with
// POWER_UP_FAILURE and that byte as the result code.
constexpr std::uint8_t POWER_UP_OK = 0x00;
constexpr std::uint8_t POWER_UP_NORMAL = 0x20;
// getRadioType() value that selects the mobile branches of the transmit power and PA bias reads.
constexpr int MOBILE_RADIO = 2;
// Value of reply[1] after the first baseband-offset request that marks the radio as holding
// baseband offsets; any other value clears BBO support and skips the rest.
constexpr std::uint8_t BBO_ANSWERED = 0x88;
constexpr std::uint8_t NOT_SUPPORTED = 0x86;

// Reply layout of the identity and tuning requests (buffer positions).
constexpr int STATUS_BYTE = 3;
constexpr int SERIAL_FIRST = 3;
constexpr int LONG_TEXT_FIRST = 5; // model text and UUID: behind a 16-bit length
constexpr int IC_VERSION_FIRST = 3;
constexpr int TUNE_BASE = 4;
constexpr int TUNE_SPACING_MASK = 6;
// The transmit run starts 16 bytes before the receive run, room for eight 16-bit words; point i of
// each run sits at first + 2 * i.
constexpr int TUNE_TX_POINTS = 8;
constexpr int TUNE_RX_POINTS = 24;
constexpr int TUNE_DAC_1 = 40;
constexpr int TUNE_DAC_2 = 41;
constexpr int TUNE_RADIO_TYPE = 42;
constexpr int TUNE_BATTERY_DEFAULT = 43;
// Four single bytes from position 3 of the temperature-compensation reply go to four consecutive
// ROW_RADIO_INFO columns.
constexpr int TEMP_COMP_FIRST = 3;
constexpr int TEMP_COMP_BYTES = 4;

// Baseband offsets: groups 1..3, five items each, in the order the image keeps them.
constexpr int BBO_GROUPS = 3;
// Item order is the column order in ROW_BBO; BBO_ITEMS[0] doubles as the support probe sent before
// the loop.
constexpr int BBO_ITEMS[] = {5, 0, 2, 10, 8};

// Big-endian 16-bit value: bytes 0x01 and 0x2C at at and at + 1 give 1 * 256 + 44 = 300. It reads
// reply[at + 1], so at must leave one byte after it in the buffer.
int word(const ReplyBuffer& reply, int at) {
    return reply[at] * 256 + reply[at + 1];
}

// A view into the reply buffer, not a copy: it is valid only while reply lives, so callers hand it
// straight to a storage setter. Bytes are taken as they are, up to length, including any trailing
// blanks or zeros.
std::string_view text(const ReplyBuffer& reply, int first, std::size_t length) {
    return {reinterpret_cast<const char*>(reply.data()) + first, length};
}

// Passes the percent together with its text, for example 25 with "25% Complete".
void setProgress(ProgressSink& progress, int percent) {
    progress.setProgress(percent, radioMessages::percentComplete(percent));
}

// Reads serial, model, UUID, regional ID and IC version in that order, zeroing the buffer between
// requests so a short reply cannot carry bytes of the previous one. A link exception midway leaves
// the fields read so far in the image.
void readIdentity(radioStorage& storage, EnhancedSBEP& protocol) {
    ReplyBuffer reply{};
    protocol.readSerialNumber(reply);
    storage.setSerialNumber(text(reply, SERIAL_FIRST, radioStorage::SERIAL_LENGTH));
    reply.fill(0);
    protocol.readModelNumber(reply);
    storage.setModelNumber(text(reply, LONG_TEXT_FIRST, radioStorage::MODEL_REPLY_LENGTH));
    reply.fill(0);
    protocol.readUUID(reply);
    storage.setUUID(std::span<const std::uint8_t>(reply).subspan(LONG_TEXT_FIRST, radioStorage::UUID_LENGTH));
    reply.fill(0);
    protocol.readRegionalID(reply);
    // The regional ID is the single byte at the status position.
    storage.setRegionalID(reply[STATUS_BYTE]);
    reply.fill(0);
    protocol.readICVersion(reply);
    storage.setICVersion(
        std::span<const std::uint8_t>(reply).subspan(IC_VERSION_FIRST, radioStorage::IC_VERSION_LENGTH));
}

// Stores the tuning data; false when the radio has no used transmit or no
// used receive point.
bool readTuningData(radioStorage& storage, EnhancedSBEP& protocol) {
    ReplyBuffer reply{};
    protocol.readTuneData(reply);
    storage.setSoftpot(ROW_RADIO_INFO, word(reply, TUNE_BASE), COL_FREQUENCY_BASE);
    for (int i = 0; i < RF_Frequency::POINTS; ++i) {
        storage.setSoftpot(ROW_RADIO_INFO, word(reply, TUNE_TX_POINTS + 2 * i), COL_TX_POINT_F1 + i);
        storage.setSoftpot(ROW_RADIO_INFO, word(reply, TUNE_RX_POINTS + 2 * i), COL_RX_POINT_F1 + i);
    }
    storage.setSoftpot(ROW_MOBILE_KM, reply[TUNE_DAC_1], COL_KM_DAC_1);
    storage.setSoftpot(ROW_MOBILE_KM, reply[TUNE_DAC_2], COL_KM_DAC_2);
    storage.setRadioType(reply[TUNE_RADIO_TYPE]);
    storage.setSoftpot(ROW_BATTERY, reply[TUNE_BATTERY_DEFAULT], 0);
    storage.setSoftpot(ROW_RADIO_INFO, reply[TUNE_SPACING_MASK], COL_SPACING_MASK);
    // Runs only after every tuning field above is stored, so the rule sees the complete set.
    RF_Frequency::applyGroupHRule(storage);

    RF_Frequency frequency;
    // Either first point being 0 makes readRadio stop with NO_VALID_POINTS before any softpot is
    // read.
    return frequency.firstTxPoint(storage) != 0 && frequency.firstRxPoint(storage) != 0;
}

// Mobile radios take their own branch, which reads their power, applies the low-band rule and
// jumps to 25%. Other radios read high and highest power in the high-power test mode.
void readTransmitPower(radioStorage& storage, EnhancedSBEP& protocol, ProgressSink& progress) {
    txTransmitPowData power;
    if (storage.getRadioType() == MOBILE_RADIO) {
        power.readMobilePower(storage, protocol);
        RF_Frequency::applyLowBandRule(storage);
        setProgress(progress, 25);
        return;
    }
    power.bandwidthCode(storage);
    power.enterTestMode(POWER_HIGH, protocol, false, true);
    power.readHighPower(storage, protocol);
    setProgress(progress, 20);
    power.readMaxPower(storage, protocol);
    setProgress(progress, 22);
    // Low power needs its own POWER_LOW test mode; without FLAG_TX_POWER it is not read, and
    // progress stays at 22 until readSoftpots sets 25.
    if (storage.isSupported(FLAG_TX_POWER)) {
        power.enterTestMode(POWER_LOW, protocol, false, true);
        power.readLowPower(storage, protocol);
        setProgress(progress, 25);
    }
}

// The 25 kHz variant is read whenever this runs; the 20 and 12.5 kHz variants only with
// FLAG_VCO_ATTN, each after entering its own test mode.
void readVCOAttenuation(radioStorage& storage, EnhancedSBEP& protocol, ProgressSink& progress) {
    txVCOAttnData vco;
    vco.enterTestMode(VARIANT_25_KHZ, protocol, false, true);
    vco.read25kHz(storage, protocol);
    setProgress(progress, 40);
    if (!storage.isSupported(FLAG_VCO_ATTN))
        return;
    vco.enterTestMode(VARIANT_20_KHZ, protocol, false, true);
    vco.read20kHz(storage, protocol);
    setProgress(progress, 50);
    vco.enterTestMode(VARIANT_12_5_KHZ, protocol, false, true);
    vco.read12kHz(storage, protocol);
    setProgress(progress, 55);
}

void readPAVoltageLimit(radioStorage& storage, EnhancedSBEP& protocol, readPurpose purpose) {
    txPAVoltageLimitData limit;
    limit.bandwidthCode(storage);
    limit.enterTestMode(POWER_HIGH, protocol, false, true);
    // A radio that tunes the limit itself answers the value; 0 means the
    // points are read one by one. A read-back of written values only reads:
    // a tuning run would replace what was just written.
    if (purpose == readPurpose::VERIFY) {
        if (storage.isSupported(FLAG_PA_VOLTAGE_LIMIT))
            limit.readFromRadio(storage, protocol);
        return;
    }
    // The read needs FLAG_PA_VOLTAGE_LIMIT on both paths, but in READ the auto-tune request is
    // sent whether or not that flag is set.
    if (limit.autoTune(storage, protocol) == 0 && storage.isSupported(FLAG_PA_VOLTAGE_LIMIT))
        limit.readFromRadio(storage, protocol);
}

// The high-voltage bias is read for every radio. Mobile radios then have FLAG_PA_BIAS_LOW cleared
// instead of being read, so Program All's low-bias write, which checks that flag, skips them.
void readPABias(radioStorage& storage, EnhancedSBEP& protocol) {
    txPABiasHighVoltageData high;
    high.bandwidthCode(storage);
    high.enterTestMode(protocol);
    high.readFromRadio(storage, protocol);
    if (storage.getRadioType() == MOBILE_RADIO) {
        storage.clearSupported(FLAG_PA_BIAS_LOW);
        return;
    }
    txPABiasLowVoltageData low;
    low.bandwidthCode(storage);
    low.enterTestMode(protocol);
    low.readFromRadio(storage, protocol);
}

// Mirrors readVCOAttenuation in the other order: 12.5 kHz first and always, 20 and 25 kHz only
// with FLAG_AUTO_SQUELCH.
void readAutoSquelch(radioStorage& storage, EnhancedSBEP& protocol, ProgressSink& progress) {
    rxAutoSquelchData squelch;
    squelch.enterTestMode(VARIANT_12_5_KHZ, protocol, false, true);
    squelch.read12kHz(storage, protocol);
    setProgress(progress, 75);
    if (!storage.isSupported(FLAG_AUTO_SQUELCH))
        return;
    squelch.enterTestMode(VARIANT_20_KHZ, protocol, false, true);
    squelch.read20kHz(storage, protocol);
    setProgress(progress, 80);
    squelch.enterTestMode(VARIANT_25_KHZ, protocol, false, true);
    squelch.read25kHz(storage, protocol);
    setProgress(progress, 85);
}

// The carrier-squelch variant is read whenever this runs; the Sonaro variant needs both the flag
// and hasSonaroVariant, the same condition programSonaroVolume checks before writing.
void readRatedVolume(radioStorage& storage, EnhancedSBEP& protocol, ProgressSink& progress) {
    rxRatedVolumeData volume;
    volume.bandwidthCode(storage);
    volume.enterTestMode(protocol, ratedVolumeVariant::CARRIER_SQUELCH);
    volume.readFromRadio(storage, protocol);
    setProgress(progress, 90);
    if (storage.isSupported(FLAG_RATED_VOLUME) && rxRatedVolumeData::hasSonaroVariant(storage)) {
        volume.enterTestMode(protocol, ratedVolumeVariant::SONARO);
        volume.readSonaroFromRadio(storage, protocol);
        setProgress(progress, 95);
    }
}

void readTempComp(radioStorage& storage, EnhancedSBEP& protocol) {
    ReplyBuffer reply{};
    protocol.readTempComp(reply);
    for (int i = 0; i < TEMP_COMP_BYTES; ++i)
        storage.setSoftpot(ROW_RADIO_INFO, reply[TEMP_COMP_FIRST + i], COL_TEMP_COMP_1 + i);
}

// Support is decided by the first request's reply, not by a flag already in the image, and is
// stored before any value.
void readBasebandOffsets(radioStorage& storage, EnhancedSBEP& protocol) {
    ReplyBuffer reply{};
    protocol.readBBO(reply, BBO_ITEMS[0], 1);
    const bool answered = reply[1] == BBO_ANSWERED;
    storage.setBBOSupported(answered);
    if (!answered)
        return;
    // The first answer is group 1's first offset already.
    int column = 0;
    storage.setSoftpot(ROW_BBO, reply[3], column++);
    for (int group = 1; group <= BBO_GROUPS; ++group) {
        for (const int item : BBO_ITEMS) {
            // Only group 1's first item is skipped, since it is already stored; groups 2 and 3
            // request all five items. That gives 1 + 4 + 5 + 5 = 15 offsets in columns 0 to 14.
            if (group == 1 && item == BBO_ITEMS[0])
                continue;
            // Zeroed before each request, so a short reply stores 0 rather than the previous
            // item's offset.
            reply.fill(0);
            protocol.readBBO(reply, item, group);
            storage.setSoftpot(ROW_BBO, reply[3], column++);
        }
    }
}

} // namespace

// Runs the procedures in a fixed order with progress checkpoints at 10, 15, 25, 30 and 65; the
// helpers push finer steps between them. In READ every procedure is attempted. In VERIFY, wanted
// skips any group none of whose flags the image has. Temperature compensation is read in both
// purposes without any flag check.
void radioOperations::readSoftpots(radioStorage& storage, EnhancedSBEP& protocol, ProgressSink& progress,
                                   readPurpose purpose) {
    // A read-back asks only for what the image holds, which is what was written.
    const auto wanted = [&](std::initializer_list<SupportFlag> flags) {
        if (purpose == readPurpose::READ)
            return true;
        for (const SupportFlag f : flags)
            if (storage.isSupported(f))
                return true;
        return false;
    };
    setProgress(progress, 10);
    if (wanted({FLAG_REF_OSC_WARP})) {
        txRefOscData refOsc;
        refOsc.bandwidthCode(storage);
        refOsc.enterTestMode(protocol, false, true);
        refOsc.readFromRadio(storage, protocol);
    }

    setProgress(progress, 15);
    // Mobile radios are covered through FLAG_MOBILE_KM, which readTransmitPower's mobile branch
    // reads.
    if (wanted({FLAG_TX_POWER, FLAG_TX_POWER_MAX, FLAG_MOBILE_KM}))
        readTransmitPower(storage, protocol, progress);

    setProgress(progress, 25);
    if (wanted({FLAG_MOD_BALANCE, FLAG_PA_VOLTAGE_LIMIT})) {
        txModAttnData modulation;
        modulation.enterTestMode(txModAttnData::NORMAL_SPACING, protocol);
        modulation.readFromRadio(storage, protocol);
    }

    setProgress(progress, 30);
    if (wanted({FLAG_VCO_ATTN}))
        readVCOAttenuation(storage, protocol, progress);
    // Program All writes the PA voltage limit of mobile radios only.
    const bool paLimitWritten = storage.getRadioType() == MOBILE_RADIO || purpose == readPurpose::READ;
    // In READ a non-mobile radio still reads the limit when FLAG_MOD_BALANCE is set. In VERIFY the
    // radio must also be mobile.
    if (storage.isSupported(FLAG_MOD_BALANCE) && wanted({FLAG_PA_VOLTAGE_LIMIT}) && paLimitWritten)
        readPAVoltageLimit(storage, protocol, purpose);
    if (wanted({FLAG_DTMF}))
        txDTMFData().readFromRadio(storage, protocol);
    if (wanted({FLAG_PA_BIAS_HIGH, FLAG_PA_BIAS_LOW, FLAG_PA_BIAS_2, FLAG_PA_BIAS_3}))
        readPABias(storage, protocol);
    if (wanted({FLAG_VYS1200}))
        txVYS1200Data().readFromRadio(storage, protocol);
    if (wanted({FLAG_SELECT5}))
        txSelect5Data().readFromRadio(storage, protocol);
    if (wanted({FLAG_HST}))
        txHSSData().readFromRadio(storage, protocol);
    if (wanted({FLAG_MPT1327}))
        txMPT1200Data().readFromRadio(storage, protocol);
    if (wanted({FLAG_BATTERY}))
        txBatteryData().readFromRadio(storage, protocol);
    if (wanted({FLAG_FRONT_END_FILTER}))
        rxFEBPData().readFromRadio(storage, protocol);

    setProgress(progress, 65);
    if (wanted({FLAG_AUTO_SQUELCH}))
        readAutoSquelch(storage, protocol, progress);
    if (wanted({FLAG_RATED_VOLUME}))
        readRatedVolume(storage, protocol, progress);
    if (wanted({FLAG_RSSI}))
        rxRSSIData::readThresholds(storage, protocol);
    // Read in every purpose, because Program All writes the temperature compensation without
    // checking any flag.
    readTempComp(storage, protocol);
}

readRadioResult radioOperations::readRadio(radioStorage& storage, ProgressSink& progress,
                                           readPurpose purpose) {
    // The unique_ptr holds the connection for the whole read and releases it on every return or
    // exception.
    const std::unique_ptr<radioConnection> connection = connector_->connect();
    EnhancedSBEP& protocol = connection->protocol();

    ReplyBuffer reply{};
    // Only this first request turns time-outs into RadioNotAnswering. A ResyncTimeout after the
    // radio was heard is rethrown as itself, so callers can tell a dead line from a radio that
    // broke off.
    try {
        protocol.readPowerUpStatus(reply);
    } catch (const ResyncTimeout& e) {
        // The retry of the first request found the line dead, unless the
        // radio at least echoed.
        if (e.heardFromRadio())
            throw;
        throw RadioNotAnswering();
    } catch (const TimeoutOnReceive&) {
        // The first request: a time-out here means not a byte came back.
        throw RadioNotAnswering();
    }
    const std::uint8_t status = reply[STATUS_BYTE];
    if (status != POWER_UP_OK && status != POWER_UP_NORMAL) {
        // Fills the gauge and returns before anything is written to the image; the status byte
        // becomes the result code.
        progress.setGauge(100);
        return {readRadioOutcome::POWER_UP_FAILURE, status};
    }

    readIdentity(storage, protocol);
    setProgress(progress, 5);
    // NO_VALID_POINTS leaves the identity and tuning fields in the image, but the read status is
    // not set to complete and the radio is not reset.
    if (!readTuningData(storage, protocol))
        return {readRadioOutcome::NO_VALID_POINTS, READ_NO_VALID_POINTS};

    readSoftpots(storage, protocol, progress, purpose);
    readBasebandOffsets(storage, protocol);

    // Gauge, reset and READ_STATUS_COMPLETE happen only on the full path; an exception anywhere
    // earlier skips all three.
    progress.setGauge(100);
    protocol.resetRadio();
    storage.setReadStatus(READ_STATUS_COMPLETE);
    return {readRadioOutcome::COMPLETE, READ_COMPLETE};
}

// The radio's serial is requested first, so a link failure raises before any comparison. An image
// serial shorter than SERIAL_LENGTH never matches; otherwise only its first SERIAL_LENGTH
// characters are compared with the reply's.
bool radioOperations::verifySerialNo(const radioStorage& storage, EnhancedSBEP& protocol) {
    ReplyBuffer reply{};
    protocol.readSerialNumber(reply);
    const std::string_view stored = storage.getSerialNumber();
    if (stored.size() < radioStorage::SERIAL_LENGTH)
        return false;
    return text(reply, SERIAL_FIRST, radioStorage::SERIAL_LENGTH) ==
           stored.substr(0, radioStorage::SERIAL_LENGTH);
}
