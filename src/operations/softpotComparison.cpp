/*
 * Keeps a table of softpot groups (title, layout, row, first column, cell count and a presence
 * test) and compares two radio images by walking that table in order, so differences come out in
 * the same order as the table. Point groups are compared point by point, and any point whose
 * frequency code is zero in the expected image is skipped. Single values and byte records are
 * compared cell by cell. The same table drives the MHz labels, the marking of unread cells and the
 * identity comparison's frequency text, and describeDifference turns each result into one line of
 * text.
 */
#include "operations/softpotComparison.h"

#include "model/RF_Frequency.h"
#include "model/rxRSSIData.h"
#include "model/singleSoftpotData.h"

#include <cstdio>

namespace {

// The getRadioType value treated as a mobile radio. The portableHas and mobileHas tests below use
// it to split groups that only one kind of radio carries.
constexpr int MOBILE_RADIO = 2;
constexpr int TEMP_COMP_BYTES = 4;
constexpr int RSSI_THRESHOLDS = 3;

bool mobile(const radioStorage& s) {
    return s.getRadioType() == MOBILE_RADIO;
}

// These templates turn a support flag into a plain function pointer, so it fits the table's
// present field. The portable and mobile forms also check the radio type.
template <SupportFlag F> bool has(const radioStorage& s) {
    return s.isSupported(F);
}
template <SupportFlag F> bool portableHas(const radioStorage& s) {
    return s.isSupported(F) && !mobile(s);
}
template <SupportFlag F> bool mobileHas(const radioStorage& s) {
    return s.isSupported(F) && mobile(s);
}
// Temperature compensation counts as present in every image, so compare never reports it as
// missing or as only in one image; its bytes are always compared.
bool always(const radioStorage&) {
    return true;
}
// The Sonaro column counts only when rated volume is supported and the image also has the Sonaro
// variant.
bool sonaroVolume(const radioStorage& s) {
    return s.isSupported(FLAG_RATED_VOLUME) && rxRatedVolumeData::hasSonaroVariant(s);
}

// Groups that share a row differ only in their first column. For example, point F3 of AUTO SQUELCH
// 20KHz is column 7 + 3 - 1 = 9 of ROW_AUTO_SQUELCH. RSSI THRESHOLDS may compare fewer than three
// bytes through thresholdCount.
constexpr softpotSection SECTIONS[] = {
    {"FRONT END FILTER", sectionLayout::RX_POINTS, ROW_FRONT_END_FILTER, 0, 7, has<FLAG_FRONT_END_FILTER>},
    {"AUTO SQUELCH 12.5KHz", sectionLayout::RX_POINTS, ROW_AUTO_SQUELCH, 0, 7, has<FLAG_AUTO_SQUELCH>},
    {"AUTO SQUELCH 20KHz", sectionLayout::RX_POINTS, ROW_AUTO_SQUELCH, 7, 7, has<FLAG_AUTO_SQUELCH>},
    {"AUTO SQUELCH 25KHz", sectionLayout::RX_POINTS, ROW_AUTO_SQUELCH, 14, 7, has<FLAG_AUTO_SQUELCH>},
    {"RATED VOLUME", sectionLayout::SINGLE, ROW_RATED_VOLUME, 0, 1, has<FLAG_RATED_VOLUME>},
    {"RATED VOLUME (SONARO)", sectionLayout::SINGLE, ROW_RATED_VOLUME, rxRatedVolumeData::SONARO_COLUMN, 1,
     sonaroVolume},
    {"RSSI THRESHOLDS", sectionLayout::BYTES, ROW_RSSI, 0, RSSI_THRESHOLDS, has<FLAG_RSSI>,
     rxRSSIData::thresholdCount},
    {"REFERENCE OSCILLATOR WARP", sectionLayout::SINGLE, ROW_REF_OSC_WARP, 0, 1, has<FLAG_REF_OSC_WARP>},
    {"TRANSMIT HIGH POWER", sectionLayout::TX_POINTS, ROW_TX_POWER, 0, 7, portableHas<FLAG_TX_POWER>},
    {"TRANSMIT LOW POWER", sectionLayout::TX_POINTS, ROW_TX_POWER, 7, 7, portableHas<FLAG_TX_POWER>},
    {"TRANSMIT HIGHEST POWER", sectionLayout::TX_POINTS, ROW_TX_POWER_MAX, 0, 7,
     portableHas<FLAG_TX_POWER_MAX>},
    {"MOBILE K & M SOFTPOTS", sectionLayout::KM_PAIRS, ROW_MOBILE_KM, 0, 7, mobileHas<FLAG_MOBILE_KM>},
    {"MODULATION BALANCE", sectionLayout::TX_POINTS, ROW_MOD_BALANCE, 14, 7, has<FLAG_MOD_BALANCE>},
    {"VCO ATTENUATION 12.5 KHz", sectionLayout::SINGLE, ROW_VCO_ATTN, 6, 1, has<FLAG_VCO_ATTN>},
    {"VCO ATTENUATION 20 KHz", sectionLayout::SINGLE, ROW_VCO_ATTN, 13, 1, has<FLAG_VCO_ATTN>},
    {"VCO ATTENUATION 25 KHz", sectionLayout::TX_POINTS, ROW_VCO_ATTN, 14, 7, has<FLAG_VCO_ATTN>},
    {"DTMF SIGNALLING", sectionLayout::SINGLE, ROW_DTMF, 0, 1, has<FLAG_DTMF>},
    {"VYS1200 SIGNALLING", sectionLayout::SINGLE, ROW_VYS1200, 0, 1, has<FLAG_VYS1200>},
    {"PA BIAS 1 HIGH VOLTAGE", sectionLayout::SINGLE, ROW_PA_BIAS, 0, 1, has<FLAG_PA_BIAS_HIGH>},
    {"PA BIAS 1 LOW VOLTAGE", sectionLayout::SINGLE, ROW_PA_BIAS, 1, 1, has<FLAG_PA_BIAS_LOW>},
    {"PA BIAS 2", sectionLayout::SINGLE, ROW_PA_BIAS, 2, 1, has<FLAG_PA_BIAS_2>},
    {"PA BIAS 3", sectionLayout::SINGLE, ROW_PA_BIAS, 4, 1, has<FLAG_PA_BIAS_3>},
    {"TRANSMIT PA VOLTAGE LIMIT", sectionLayout::TX_POINTS, ROW_PA_VOLTAGE_LIMIT, 0, 7,
     mobileHas<FLAG_PA_VOLTAGE_LIMIT>},
    {"SELECT 5", sectionLayout::SINGLE, ROW_SELECT5, 0, 1, has<FLAG_SELECT5>},
    {"MPT 1327 SIGNALLING", sectionLayout::SINGLE, ROW_MPT1327, 0, 1, has<FLAG_MPT1327>},
    {"HIGH SPEED TRUNKING SIGNALLING", sectionLayout::SINGLE, ROW_HST, 0, 1, has<FLAG_HST>},
    {"BATTERY THRESHOLD", sectionLayout::SINGLE, ROW_BATTERY, 1, 1, mobileHas<FLAG_BATTERY>},
    {"TEMPERATURE COMPENSATION", sectionLayout::BYTES, ROW_RADIO_INFO, COL_TEMP_COMP_1, TEMP_COMP_BYTES,
     always},
};

// A code of zero means the radio has no such point. Otherwise the image's frequency base and the
// point's code are converted to MHz and printed with %f, which gives six decimals.
std::string pointText(const radioStorage& image, bool receive, int point) {
    const int code = receive ? RF_Frequency::rxCode(image, point) : RF_Frequency::txCode(image, point);
    if (code == 0)
        return "UNSUPPORTED";
    const int base = image.getSoftpot(ROW_RADIO_INFO, COL_FREQUENCY_BASE);
    char text[32];
    std::snprintf(text, sizeof text, "%f MHz",
                  RF_Frequency().toMHz(static_cast<std::uint16_t>(base), static_cast<std::uint16_t>(code)));
    return text;
}

std::string pointLabel(const radioStorage& image, bool receive, int point) {
    return "F" + std::to_string(point) + " (" + pointText(image, receive, point) + ")";
}

std::int64_t cell(const radioStorage& image, int row, int column) {
    return image.getSoftpot(row, column);
}

// Only the expected image decides which points exist, so a point that only the actual image has is
// never reported. KM_PAIRS uses the transmit codes, because receive is true only for RX_POINTS.
void comparePoints(const softpotSection& s, const radioStorage& expected, const radioStorage& actual,
                   std::vector<softpotDifference>& out) {
    const bool receive = s.layout == sectionLayout::RX_POINTS;
    for (int n = 1; n <= s.count; ++n) {
        const int code = receive ? RF_Frequency::rxCode(expected, n) : RF_Frequency::txCode(expected, n);
        if (code == 0)
            continue; // the radio has no such point; its cell means nothing
        const std::int64_t a = sectionValue(s, expected, n);
        const std::int64_t b = sectionValue(s, actual, n);
        if (a != b)
            out.push_back({s.title, pointLabel(expected, receive, n), a, b});
    }
}

} // namespace

std::span<const softpotSection> softpotSections() {
    return SECTIONS;
}

// For KM_PAIRS, point n takes two adjacent columns starting at firstColumn + 2(n - 1). For
// example, n = 3 reads columns 4 and 5, and K = 0x12 with M = 0x34 gives 0x12 * 256 + 0x34 = 4660.
// Masking keeps only the low byte of each cell, so the -1 unread mark becomes 255 and an unread
// pair reads as 65535.
std::int64_t sectionValue(const softpotSection& s, const radioStorage& image, int n) {
    if (s.layout == sectionLayout::KM_PAIRS) {
        const int column = s.firstColumn + 2 * (n - 1);
        return (cell(image, s.row, column) & 0xFF) * 256 + (cell(image, s.row, column + 1) & 0xFF);
    }
    return cell(image, s.row, s.firstColumn + n - 1);
}

// KM pairs and transmit points take their frequency from the transmit codes; only RX_POINTS uses
// the receive codes.
std::optional<double> sectionPointMHz(const softpotSection& s, const radioStorage& image, int n) {
    if (s.layout == sectionLayout::SINGLE || s.layout == sectionLayout::BYTES)
        return std::nullopt;
    const bool receive = s.layout == sectionLayout::RX_POINTS;
    const int code = receive ? RF_Frequency::rxCode(image, n) : RF_Frequency::txCode(image, n);
    if (code == 0)
        return std::nullopt;
    const int base = image.getSoftpot(ROW_RADIO_INFO, COL_FREQUENCY_BASE);
    return RF_Frequency().toMHz(static_cast<std::uint16_t>(base), static_cast<std::uint16_t>(code));
}

// Each cell a group covers is marked: a KM group covers 2 * count cells, and the RSSI group covers
// all three bytes even where thresholdCount would compare fewer. The value is passed between the
// row and the column, in the order setSoftpot takes them.
void markSoftpotsUnread(radioStorage& image) {
    constexpr int UNREAD = -1;
    for (const softpotSection& s : SECTIONS) {
        const int cells = s.layout == sectionLayout::KM_PAIRS ? 2 * s.count : s.count;
        for (int i = 0; i < cells; ++i)
            image.setSoftpot(s.row, UNREAD, s.firstColumn + i);
    }
}

namespace {

enum class direction { ONE_WAY, BOTH_WAYS };

// The order of the checks matters. A group the expected image lacks is reported only in BOTH_WAYS
// mode, and then only if the actual image has it. The skip test runs after that check but before
// the missing check, so a skipped group is never reported as missing. Entries for missing groups
// carry zero for both values.
std::vector<softpotDifference> compare(const radioStorage& expected, const radioStorage& actual,
                                       bool (*skip)(const softpotSection&, const radioStorage&),
                                       direction ways) {
    std::vector<softpotDifference> out;
    for (const softpotSection& s : SECTIONS) {
        if (!s.present(expected)) {
            if (ways == direction::BOTH_WAYS && s.present(actual))
                out.push_back({s.title, "", 0, 0, false, true});
            continue;
        }
        if (skip != nullptr && skip(s, expected))
            continue;
        if (!s.present(actual)) {
            out.push_back({s.title, "", 0, 0, true});
            continue;
        }
        switch (s.layout) {
        case sectionLayout::TX_POINTS:
        case sectionLayout::RX_POINTS:
        case sectionLayout::KM_PAIRS:
            comparePoints(s, expected, actual, out);
            break;
        case sectionLayout::SINGLE:
        case sectionLayout::BYTES:
            // countFor, when set, is asked of the expected image, which limits the comparison to
            // the cells that radio keeps. BYTES entries are labelled from "byte 1" upward; SINGLE
            // entries have an empty label.
            for (int i = 0; i < (s.countFor != nullptr ? s.countFor(expected) : s.count); ++i) {
                const std::int64_t a = cell(expected, s.row, s.firstColumn + i);
                const std::int64_t b = cell(actual, s.row, s.firstColumn + i);
                if (a != b)
                    out.push_back({s.title,
                                   s.layout == sectionLayout::BYTES ? "byte " + std::to_string(i + 1) : "", a,
                                   b});
            }
            break;
        }
    }
    return out;
}

} // namespace

std::vector<softpotDifference> compareSoftpots(const radioStorage& expected, const radioStorage& actual,
                                               bool (*skip)(const softpotSection&, const radioStorage&)) {
    return compare(expected, actual, skip, direction::ONE_WAY);
}

std::vector<softpotDifference> compareArchives(const radioStorage& first, const radioStorage& second) {
    return compare(first, second, nullptr, direction::BOTH_WAYS);
}

// All fields are compared as text. Two frequency codes that print the same MHz string therefore
// count as equal, and an absent point on both sides shows as "UNSUPPORTED" on both and is not
// reported. Transmit points F1 to F7 come before receive points.
std::vector<identityDifference> compareIdentity(const radioStorage& first, const radioStorage& second) {
    std::vector<identityDifference> out;
    const auto add = [&](std::string field, std::string a, std::string b) {
        if (a != b)
            out.push_back({std::move(field), std::move(a), std::move(b)});
    };
    add("Serial number", std::string(first.getSerialNumber()), std::string(second.getSerialNumber()));
    add("Model number", std::string(first.getModelNumber()), std::string(second.getModelNumber()));
    add("Radio type", std::to_string(first.getRadioType()), std::to_string(second.getRadioType()));
    for (const bool receive : {false, true})
        for (int n = 1; n <= 7; ++n)
            add(std::string(receive ? "RX F" : "TX F") + std::to_string(n), pointText(first, receive, n),
                pointText(second, receive, n));
    return out;
}

// missing is checked before onlyInActual, so an entry with both set reads as missing. Values are
// printed in decimal with std::to_string.
std::string describeDifference(const softpotDifference& d, const char* expectedLabel,
                               const char* actualLabel) {
    std::string text = d.group;
    if (!d.where.empty())
        text += " " + d.where;
    if (d.missing)
        return text + ": no values in the " + actualLabel;
    if (d.onlyInActual)
        return text + ": no values in the " + expectedLabel;
    return text + ": " + expectedLabel + " " + std::to_string(d.expected) + ", " + actualLabel + " " +
           std::to_string(d.actual);
}
