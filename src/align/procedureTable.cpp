/*
 * Holds the twenty alignment procedures as one constant table and answers, for a given radio
 * image, which of them run, at which points, into which softpot cell and up to which maximum. Each
 * row's applies pointer is one of the rule functions below, built from the radio type, the model
 * group and the channel spacing mask. pointsFor turns a row's point choice into tuning points
 * carrying codes and a frequency in Hz, dropping indices whose code is 0. notSupportedReason calls
 * pointsFor as its last check, so a row left with no usable point reports that reason.
 */
#include "align/procedureTable.h"

#include "model/RF_Frequency.h"
#include "model/radiomodel.h"
#include "model/rxPointData.h"
#include "model/rxRSSIData.h"
#include "model/singleSoftpotData.h"
#include "model/txAttnData.h"
#include "model/txPowerData.h"

#include <array>

namespace align {

namespace {

// Radio type value compared with getRadioType; every other type counts as portable.
constexpr int MOBILE = 2;
// Bits of the mask from channelSpacingMask, one per spacing. Each rule tests a single bit, so a
// radio with several spacings can pass several VCO attenuation and squelch variant rules at once.
constexpr int SPACING_12_5_KHZ = 1;
constexpr int SPACING_20_KHZ = 2;
constexpr int SPACING_25_KHZ = 4;
// Column of RSSI calibration point 1's level in ROW_RSSI; point p reads column 3 + p - 1, so point
// 2 reads column 4.
constexpr int RSSI_LEVEL_COLUMN = 3;

bool portable(const radioStorage& s) {
    return s.getRadioType() != MOBILE;
}
bool anyRadio(const radioStorage&) {
    return true;
}
// Portable radios only, and none in model groups H, L, M or N.
bool highPowerRule(const radioStorage& s) {
    const radiomodel m;
    return portable(s) && !m.isModelGroupH(s) && !m.isModelGroupL(s) && !m.isModelGroupM(s) &&
           !m.isModelGroupN(s);
}
// Portable radios outside model group G.
bool lowPowerRule(const radioStorage& s) {
    return portable(s) && !radiomodel().isModelGroupG(s);
}
bool kmRule(const radioStorage& s) {
    // The K and M screen stays closed on a low-band group F radio whose DAC
    // screen was never visited.
    const bool lowBand = s.getSoftpot(ROW_MOBILE_KM, COL_KM_LOW_BAND) == 1;
    // Any non-zero value in column 0 of the DAC visited row counts as visited.
    const bool dacVisited = s.getSoftpot(ROW_DAC_VISITED, 0) != 0;
    // Mobile radios only; the screen is closed only when all three hold at once: DAC screen not
    // visited, low band, group F.
    return s.getRadioType() == MOBILE && !(!dacVisited && lowBand && radiomodel().isModelGroupF(s));
}
bool spacing(const radioStorage& s, int bit) {
    return (radiomodel().channelSpacingMask(s) & bit) != 0;
}
// Shared by the 20 kHz VCO, front end filter and squelch rules, and by the RATED_RX point choice
// in pointsFor.
bool groupsAToD(const radioStorage& s) {
    const radiomodel m;
    return m.isModelGroupA(s) || m.isModelGroupB(s) || m.isModelGroupC(s) || m.isModelGroupD(s);
}
bool vco25Rule(const radioStorage& s) {
    return spacing(s, SPACING_25_KHZ);
}
bool vco20Rule(const radioStorage& s) {
    return spacing(s, SPACING_20_KHZ) && !groupsAToD(s);
}
bool vco12Rule(const radioStorage& s) {
    return spacing(s, SPACING_12_5_KHZ);
}
bool sonaroRule(const radioStorage& s) {
    return rxRatedVolumeData::hasSonaroVariant(s);
}
bool frontEndRule(const radioStorage& s) {
    return !groupsAToD(s);
}
bool squelch25Rule(const radioStorage& s) {
    return spacing(s, SPACING_25_KHZ) && !groupsAToD(s) && !radiomodel().isModelGroupM(s);
}
bool squelch20Rule(const radioStorage& s) {
    return spacing(s, SPACING_20_KHZ) && !groupsAToD(s) && !radiomodel().isModelGroupM(s);
}
bool squelch12Rule(const radioStorage& s) {
    return spacing(s, SPACING_12_5_KHZ) && !radiomodel().isModelGroupN(s);
}

// A signalling deviation softpot spans about 4.5 kHz of deviation in its 32
// steps, steepest at the low end where the targets lie.
constexpr double SIGNALLING_HZ_PER_STEP = 150.0;

using M = measurement;
using P = pointChoice;
using R = receiveCode;
using T = testModeKind;
using S = procedureSide;
using K = tuningKind;

// Fields follow procedureRow's order, ending with applies and, on the signalling rows only,
// nominalSlope; every other row keeps a nominal slope of 0. Rows that tune one softpot row differ
// by firstColumn, such as high and low power at columns 0 and 7. findProcedure returns the first
// row with a name, so names must stay unique.
constexpr std::array<procedureRow, 20> ALL{{
    {"ref-osc", "Reference Oscillator Warp", S::TRANSMIT, K::SEARCH, txRefOscData::DESCRIPTION.type, 2,
     ROW_REF_OSC_WARP, 0, 0, 511, FLAG_REF_OSC_WARP, P::HIGHEST_TX, R::SAME_INDEX, M::FREQUENCY_ERROR,
     T::REF_OSC, 0, anyRadio},
    {"tx-power-high", "Transmit High Power", S::TRANSMIT, K::SEARCH, TX_POWER_TYPE, 1, ROW_TX_POWER, 0, 0,
     txTransmitPowData::MAX_VALUE, FLAG_TX_POWER, P::EVERY_TX, R::SAME_INDEX, M::POWER, T::POWER_HIGH, 0,
     highPowerRule},
    {"tx-power-low", "Transmit Low Power", S::TRANSMIT, K::SEARCH, TX_POWER_TYPE, 1, ROW_TX_POWER, 7, 0,
     txTransmitPowData::MAX_VALUE, FLAG_TX_POWER, P::EVERY_TX, R::SAME_INDEX, M::POWER, T::POWER_LOW, 0,
     lowPowerRule},
    {"km-power", "Transmit Power K and M", S::TRANSMIT, K::KM_PAIR, MOBILE_POWER_TYPE, 2, ROW_MOBILE_KM, 0, 0,
     txTransmitPowData::MAX_KM_VALUE, FLAG_MOBILE_KM, P::EVERY_TX, R::SAME_INDEX, M::POWER, T::POWER_LOW, 0,
     kmRule},
    {"vco-attenuation", "VCO Attenuation", S::TRANSMIT, K::SEARCH, VCO_ATTN_TYPE, 1, ROW_VCO_ATTN, 14, 0,
     txVCOAttnData::MAX_VALUE, FLAG_VCO_ATTN, P::EVERY_TX, R::SAME_INDEX, M::DEVIATION, T::VCO_ATTENUATION,
     VARIANT_25_KHZ, vco25Rule},
    {"vco-attenuation-20", "VCO Attenuation (20 kHz)", S::TRANSMIT, K::SEARCH, VCO_ATTN_TYPE, 1, ROW_VCO_ATTN,
     13, 0, txVCOAttnData::MAX_VALUE, FLAG_VCO_ATTN, P::HIGHEST_TX, R::SAME_INDEX, M::DEVIATION,
     T::VCO_ATTENUATION, VARIANT_20_KHZ, vco20Rule},
    {"vco-attenuation-12.5", "VCO Attenuation (12.5 kHz)", S::TRANSMIT, K::SEARCH, VCO_ATTN_TYPE, 1,
     ROW_VCO_ATTN, 6, 0, txVCOAttnData::MAX_VALUE, FLAG_VCO_ATTN, P::HIGHEST_TX, R::SAME_INDEX, M::DEVIATION,
     T::VCO_ATTENUATION, VARIANT_12_5_KHZ, vco12Rule},
    {"mod-balance", "Modulation Attenuation", S::TRANSMIT, K::SEARCH, txModAttnData::MOD_BALANCE_TYPE, 1,
     ROW_MOD_BALANCE, 14, 0, txModAttnData::MAX_VALUE, FLAG_MOD_BALANCE, P::EVERY_TX, R::SAME_INDEX,
     M::DEVIATION, T::MOD_BALANCE, 0, anyRadio},
    {"dtmf", "DTMF Signalling Deviation", S::TRANSMIT, K::SEARCH, txDTMFData::DESCRIPTION.type, 1, ROW_DTMF,
     0, 0, txDTMFData::DESCRIPTION.maxValue, FLAG_DTMF, P::LOWEST_TX, R::F1, M::DEVIATION, T::SIGNALLING,
     txDTMFData::DESCRIPTION.testMode, anyRadio, SIGNALLING_HZ_PER_STEP},
    {"select5", "Select 5 Signalling Deviation", S::TRANSMIT, K::SEARCH, txSelect5Data::DESCRIPTION.type, 1,
     ROW_SELECT5, 0, 0, txSelect5Data::DESCRIPTION.maxValue, FLAG_SELECT5, P::HIGHEST_TX, R::SAME_INDEX,
     M::DEVIATION, T::SIGNALLING, txSelect5Data::DESCRIPTION.testMode, anyRadio, SIGNALLING_HZ_PER_STEP},
    {"hst", "High Speed Trunking Signalling Deviation", S::TRANSMIT, K::SEARCH, txHSSData::DESCRIPTION.type,
     1, ROW_HST, 0, 0, txHSSData::DESCRIPTION.maxValue, FLAG_HST, P::HIGHEST_TX, R::HIGHEST_RX, M::DEVIATION,
     T::SIGNALLING, txHSSData::DESCRIPTION.testMode, anyRadio, SIGNALLING_HZ_PER_STEP},
    {"vys1200", "VYS1200 Signalling Deviation", S::TRANSMIT, K::SEARCH, txVYS1200Data::DESCRIPTION.type, 1,
     ROW_VYS1200, 0, 0, txVYS1200Data::DESCRIPTION.maxValue, FLAG_VYS1200, P::MIDDLE_TX, R::SAME_INDEX,
     M::DEVIATION, T::SIGNALLING, txVYS1200Data::DESCRIPTION.testMode, anyRadio, SIGNALLING_HZ_PER_STEP},
    {"mpt1327", "MPT1327 Signalling Deviation", S::TRANSMIT, K::SEARCH, txMPT1200Data::DESCRIPTION.type, 1,
     ROW_MPT1327, 0, 0, txMPT1200Data::DESCRIPTION.maxValue, FLAG_MPT1327, P::MIDDLE_TX, R::SAME_INDEX,
     M::DEVIATION, T::SIGNALLING, txMPT1200Data::DESCRIPTION.testMode, anyRadio, SIGNALLING_HZ_PER_STEP},
    // The receive side: the front end filter first, as the squelch and the
    // RSSI calibration take the signal through it.
    {"front-end-filter", "Front End Filter", S::RECEIVE, K::PEAK, rxFEBPData::FRONT_END_FILTER_TYPE, 1,
     ROW_FRONT_END_FILTER, 0, 0, 255, FLAG_FRONT_END_FILTER, P::EVERY_RX, R::SAME_INDEX, M::FILTER_LOSS,
     T::FRONT_END_FILTER, 0, frontEndRule},
    {"rated-volume", "Rated Volume (Carrier Squelch environment)", S::RECEIVE, K::SEARCH,
     rxRatedVolumeData::DESCRIPTION.type, 1, ROW_RATED_VOLUME, 0, 0, rxRatedVolumeData::DESCRIPTION.maxValue,
     FLAG_RATED_VOLUME, P::RATED_RX, R::SAME_INDEX, M::AUDIO_LEVEL, T::RATED_VOLUME, 0, anyRadio},
    {"rated-volume-sonaro", "Rated Volume (Sonaro environment)", S::RECEIVE, K::SEARCH,
     rxRatedVolumeData::DESCRIPTION.type, 1, ROW_RATED_VOLUME, rxRatedVolumeData::SONARO_COLUMN, 0,
     rxRatedVolumeData::DESCRIPTION.maxValue, FLAG_RATED_VOLUME, P::MIDDLE_RX, R::SAME_INDEX, M::AUDIO_LEVEL,
     T::RATED_VOLUME_SONARO, 0, sonaroRule},
    {"auto-squelch", "Squelch Attenuation (25 kHz)", S::RECEIVE, K::AUTO_TUNE,
     rxAutoSquelchData::AUTO_SQUELCH_TYPE, 1, ROW_AUTO_SQUELCH, 14, rxAutoSquelchData::MIN_VALUE,
     rxAutoSquelchData::MAX_VALUE, FLAG_AUTO_SQUELCH, P::EVERY_RX, R::SAME_INDEX, M::SQUELCH_OPENING,
     T::SQUELCH, VARIANT_25_KHZ, squelch25Rule},
    {"auto-squelch-20", "Squelch Attenuation (20 kHz)", S::RECEIVE, K::AUTO_TUNE,
     rxAutoSquelchData::AUTO_SQUELCH_TYPE, 1, ROW_AUTO_SQUELCH, 7, rxAutoSquelchData::MIN_VALUE,
     rxAutoSquelchData::MAX_VALUE, FLAG_AUTO_SQUELCH, P::EVERY_RX, R::SAME_INDEX, M::SQUELCH_OPENING,
     T::SQUELCH, VARIANT_20_KHZ, squelch20Rule},
    {"auto-squelch-12.5", "Squelch Attenuation (12.5 kHz)", S::RECEIVE, K::AUTO_TUNE,
     rxAutoSquelchData::AUTO_SQUELCH_TYPE, 1, ROW_AUTO_SQUELCH, 0, rxAutoSquelchData::MIN_VALUE,
     rxAutoSquelchData::MAX_VALUE, FLAG_AUTO_SQUELCH, P::EVERY_RX, R::SAME_INDEX, M::SQUELCH_OPENING,
     T::SQUELCH, VARIANT_12_5_KHZ, squelch12Rule},
    {"rssi", "RSSI Calibration", S::RECEIVE, K::CALIBRATE, rxRSSIData::CALIBRATE_TYPE, 1, ROW_RSSI, 0, 0, 255,
     FLAG_RSSI, P::RSSI_LEVELS, R::SAME_INDEX, M::RSSI_ERROR, T::RSSI, 0, anyRadio},
}};

// The middle of the used transmit points may fall on an unused one: the
// screens then tune at the used point nearest to it, the lower of two.
int presentNear(const radioStorage& image, int middle) {
    // A middle below 1, or one whose transmit code is set, is kept unchanged.
    if (middle < 1 || RF_Frequency::txCode(image, middle) != 0)
        return middle;
    // At each distance the lower index is tried first, so a tie goes down: middle 4 unused with 3
    // and 5 used gives 3. Only indices 1..7 are considered.
    for (int distance = 1; distance < 7; ++distance)
        for (int index : {middle - distance, middle + distance})
            if (index >= 1 && index <= 7 && RF_Frequency::txCode(image, index) != 0)
                return index;
    // No used point at all: the unused middle is returned, and pointsFor then drops it for its
    // zero code, leaving no point.
    return middle;
}

double hzOf(const radioStorage& image, int code) {
    // The radio info cell's frequency base; both it and the code are narrowed to 16 bits before
    // conversion, and the kHz result is scaled to Hz.
    const auto base = static_cast<std::uint16_t>(image.getSoftpot(ROW_RADIO_INFO, COL_FREQUENCY_BASE));
    return 1000.0 * RF_Frequency::toKHz(base, static_cast<std::uint16_t>(code));
}

} // namespace

// A view of the static array, valid for the whole program, in table order.
std::span<const procedureRow> procedureTable() {
    return ALL;
}

// Linear scan by exact name; nullptr for an unknown name.
const procedureRow* findProcedure(std::string_view name) {
    for (const procedureRow& row : ALL)
        if (name == row.name)
            return &row;
    return nullptr;
}

// Image-dependent overrides, tested in this order, before the row's own maximum.
int maximumFor(const procedureRow& row, const radioStorage& image) {
    const radiomodel m;
    if (std::string_view(row.name) == "tx-power-high" &&
        (m.isModelGroupE(image) || m.isModelGroupF(image) || m.isModelGroupJ(image)))
        return 255;
    if (row.testMode == testModeKind::FRONT_END_FILTER && image.getRadioType() == MOBILE &&
        !m.isModelGroupI(image))
        return 127;
    return row.maximum;
}

std::optional<double> rssiLevelDbm(const radioStorage& image, int point) {
    // Stored as a positive number: a stored 90 gives -90 dBm. Zero or a negative value means the
    // radio keeps no level for that point.
    const int level = image.getSoftpot(ROW_RSSI, RSSI_LEVEL_COLUMN + point - 1);
    if (level <= 0)
        return std::nullopt;
    return -static_cast<double>(level);
}

// Checks run in this order and the first failure is the reason. Every reason is a string literal,
// so the returned view never dangles.
std::string_view notSupportedReason(const procedureRow& row, const radioStorage& image) {
    if (!image.isSupported(row.flag))
        return "the radio does not support it";
    if (!row.applies(image))
        return "not tuned on this model";
    // The front end filter is peaked on the radio's own RSSI detector.
    if (row.tuning == tuningKind::PEAK && !image.isSupported(FLAG_RSSI))
        return "the radio has no RSSI detector to read";
    if (pointsFor(row, image).empty())
        return "no frequency point to tune at";
    return {};
}

// The switch gathers candidate indices; the loop below filters them by code. RSSI_LEVELS builds
// its points directly and returns early.
std::vector<tuningPoint> pointsFor(const procedureRow& row, const radioStorage& image) {
    RF_Frequency f;
    std::vector<int> indices;
    switch (row.points) {
    case pointChoice::EVERY_TX:
        // Every index 1..POINTS is a candidate; unused ones are dropped below.
        for (int i = 1; i <= RF_Frequency::POINTS; ++i)
            indices.push_back(i);
        break;
    case pointChoice::LOWEST_TX:
        indices.push_back(f.firstTxPoint(image));
        break;
    case pointChoice::MIDDLE_TX:
        indices.push_back(presentNear(image, f.middleTxPoint(image)));
        break;
    case pointChoice::HIGHEST_TX:
        indices.push_back(f.lastTxPoint(image));
        break;
    case pointChoice::MIDDLE_RX:
        indices.push_back(f.middleRxPoint(image));
        break;
    case pointChoice::RATED_RX:
        // F1 on model groups A to D, the middle receive point otherwise.
        indices.push_back(groupsAToD(image) ? 1 : f.middleRxPoint(image));
        break;
    case pointChoice::EVERY_RX:
        for (int i = 1; i <= RF_Frequency::POINTS; ++i)
            indices.push_back(i);
        break;
    case pointChoice::RSSI_LEVELS: {
        const int code = rxRSSIData::calibrationCode(image);
        std::vector<tuningPoint> points;
        // All calibration points share one receive code; when that code is 0 the list is empty.
        // The index holds the calibration point and txCode stays 0.
        for (int p = 1; code != 0 && p <= rxRSSIData::calibrationPoints(image); ++p)
            points.push_back({p, 0, code, hzOf(image, code)});
        return points;
    }
    }
    std::vector<tuningPoint> points;
    for (int index : indices) {
        // Receive side: only points with a receive code are kept. The transmit code of the same
        // index rides along, and the frequency comes from the receive code.
        if (row.side == procedureSide::RECEIVE) {
            const int rx = RF_Frequency::rxCode(image, index);
            if (index >= 1 && rx != 0)
                points.push_back({index, RF_Frequency::txCode(image, index), rx, hzOf(image, rx)});
            continue;
        }
        const int tx = RF_Frequency::txCode(image, index);
        // Transmit side: an unused transmit index is skipped, but the receive code chosen below is
        // not checked and may be 0.
        if (index < 1 || tx == 0)
            continue;
        tuningPoint p;
        p.index = index;
        p.txCode = tx;
        switch (row.receive) {
        case receiveCode::SAME_INDEX:
            p.rxCode = RF_Frequency::rxCode(image, index);
            break;
        case receiveCode::F1:
            p.rxCode = RF_Frequency::rxCode(image, 1);
            break;
        case receiveCode::HIGHEST_RX:
            p.rxCode = f.lastRxCode(image);
            break;
        }
        p.frequencyHz = hzOf(image, tx);
        points.push_back(p);
    }
    return points;
}

// An unknown procedure name is labelled as a frequency point.
std::string pointLabel(std::string_view procedure, int point) {
    const procedureRow* row = findProcedure(procedure);
    const bool calibration = row != nullptr && row->points == pointChoice::RSSI_LEVELS;
    return (calibration ? "P" : "F") + std::to_string(point);
}

// Per-point rows step valueSize cells per point: firstColumn 0 with valueSize 2 puts index 3 at
// column 4. Single-point rows always use firstColumn, whatever the index.
int cellOf(const procedureRow& row, int index) {
    const bool perPoint = row.points == pointChoice::EVERY_TX || row.points == pointChoice::EVERY_RX ||
                          row.points == pointChoice::RSSI_LEVELS;
    if (!perPoint)
        return row.firstColumn;
    return row.firstColumn + (index - 1) * row.valueSize;
}

} // namespace align
