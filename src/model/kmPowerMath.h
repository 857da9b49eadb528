// The mobile power calibration: each transmit point keeps two bytes, K (the
// first on the wire, ROW_MOBILE_KM column 2(n-1)) and M (the second, column
// 2(n-1)+1), from which the radio derives its output power at a DAC value.
// M carries the slope of the square root of the power over the DAC value,
// scaled by 2500; K carries the offset, scaled by 6.25 on group F radios and
// by 25 with a bias of 128 on the others. The K and M screen finds them from
// two power readings taken at DAC 1 and DAC 2, and predicts the two powers
// from stored values.
#pragma once

#include <optional>
#include <string_view>

struct kmScales {
    bool groupF = false;      // group F radios count the slope the other way round
    unsigned slopeScale = 0;  // of M
    float offsetScale = 0.0f; // of K
};

// The scales of a radio: 2500 for M; 6.25 (group F) or 25 for K.
kmScales kmScalesFor(bool groupF);

struct kmPair {
    int k = 0;
    int m = 0;
    // The 16-bit softpot value, K first on the wire.
    int wireValue() const { return k * 256 + m; }
};

// K and M from the powers p1 (at DAC d1) and p2 (at DAC d2), in watts.
// Nothing when either falls outside 0..255 after truncation, and when the
// readings give no number at all (equal DACs, a negative or non-numeric
// reading).
std::optional<kmPair> computeKM(double p1, double p2, int d1, int d2, const kmScales& scales);

struct kmPrediction {
    float power1 = 0.0f; // watts at DAC 1
    float power2 = 0.0f; // watts at DAC 2
};

// The powers a point's stored K and M give at DAC 1 and DAC 2, in the
// radio's single precision.
kmPrediction predictPowers(int k, int m, int d1, int d2, const kmScales& scales);

// A power field's text as a number: leading blanks, a sign, digits and a
// decimal point up to the first other character; 0 when nothing is readable.
double powerReading(std::string_view text);
