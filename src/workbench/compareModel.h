// What the compare window shows of two radio images, without Qt: the rows of
// its table (identity first, then every softpot value that differs, from the
// one comparison Program All and the command-line tool use), the curves of
// each seven-point group, and the table as CSV.
#pragma once

#include "model/radioStorage.h"

#include <string>
#include <utility>
#include <vector>

struct compareRow {
    std::string group; // "Serial number", "DTMF SIGNALLING"
    std::string point; // "F3 (151.250000 MHz)", "byte 2", or empty
    std::string a;     // a value, or "-" where the image has none
    std::string b;
    bool identity = false; // an identity field, not a softpot value
};

std::vector<compareRow> compareRows(const radioStorage& a, const radioStorage& b);

// One seven-point group: (frequency in MHz, value) of each point an image has.
struct groupCurves {
    std::string title;
    std::vector<std::pair<double, double>> a;
    std::vector<std::pair<double, double>> b;
};

// Every seven-point group (transmit, receive, K and M) either image carries.
std::vector<groupCurves> sevenPointCurves(const radioStorage& a, const radioStorage& b);

// The group a chart opens on: the first whose two curves differ, else the first.
std::size_t firstDifferingGroup(const std::vector<groupCurves>& groups);

// The labelled values of a value axis that spans at least low..high: whole
// numbers (softpots are integers) a step of 1, 2 or 5 times a power of ten
// apart, about `count` steps, the first at or below low and the last at or
// above high. A point then sits exactly on the line its label names.
std::vector<int> integerTicks(double low, double high, int count);

// "Group,Point,<labelA>,<labelB>" and one line per row; fields quoted where needed.
std::string compareCsv(const std::vector<compareRow>& rows, const std::string& labelA,
                       const std::string& labelB);
