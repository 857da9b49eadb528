// Comparing the softpots of two radio images: what Program All's read-back,
// `veltra-cli verify` and a comparison of two archives share. Each group is
// named as the softpot report titles it, each value by its frequency point.
#pragma once

#include "model/radioStorage.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

enum class sectionLayout {
    TX_POINTS, // one value per transmit point F1..F7
    RX_POINTS, // one value per receive point F1..F7
    KM_PAIRS,  // K and M per transmit point, high byte first
    SINGLE,    // one value
    BYTES,     // the bytes of one record (RSSI thresholds, temperature compensation)
};

// One group of softpot cells as the report shows it.
struct softpotSection {
    const char* title;
    sectionLayout layout;
    SoftpotRow row;
    int firstColumn;
    int count; // points, or cells for SINGLE and BYTES
    // Whether the image holds values of this group.
    bool (*present)(const radioStorage& image);
    // The cells a radio of this image keeps, when fewer than `count`.
    int (*countFor)(const radioStorage& image) = nullptr;
};

std::span<const softpotSection> softpotSections();

// Point or cell n (from 1) of the group as the comparison sees it: K and M
// of a point as one 16-bit value, high byte K.
std::int64_t sectionValue(const softpotSection& section, const radioStorage& image, int n);
// The frequency in MHz of point n of a point group (its transmit or receive
// side); nullopt for an absent point and for groups without points.
std::optional<double> sectionPointMHz(const softpotSection& section, const radioStorage& image, int n);

struct softpotDifference {
    std::string group;         // "DTMF SIGNALLING"
    std::string where;         // "F3 (151.250000 MHz)", "byte 2", or empty for a single value
    std::int64_t expected;     // the archive's (or first image's) value
    std::int64_t actual;       // the radio's (or second image's) value
    bool missing = false;      // the second image has no values of this group at all
    bool onlyInActual = false; // the first image has none (compareArchives only)
};

// Every value of `expected` that `actual` holds differently, in report order.
// Groups `expected` has no values of, and those `skip` names, are not compared.
std::vector<softpotDifference> compareSoftpots(const radioStorage& expected, const radioStorage& actual,
                                               bool (*skip)(const softpotSection&,
                                                            const radioStorage&) = nullptr);

// Two archives compared both ways: compareSoftpots, and also the groups only
// `second` has values of, each in its report place.
std::vector<softpotDifference> compareArchives(const radioStorage& first, const radioStorage& second);

// One identity field that differs: serial number, model number, radio type,
// and each transmit and receive frequency point ("TX F1", ... "RX F7", in MHz
// or "UNSUPPORTED").
struct identityDifference {
    std::string field;
    std::string first;
    std::string second;
};
std::vector<identityDifference> compareIdentity(const radioStorage& first, const radioStorage& second);

// Gives every cell of every group an impossible value, so that a read into
// the image shows which cells it did not fill.
void markSoftpotsUnread(radioStorage& image);

// "DTMF SIGNALLING: archive 17, radio 12" (with the labels given).
std::string describeDifference(const softpotDifference& difference, const char* expectedLabel = "archive",
                               const char* actualLabel = "radio");
