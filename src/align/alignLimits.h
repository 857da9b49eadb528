// The limits a run aligns to: one line per procedure,
//   PROCEDURE = TARGET TOLERANCE UNIT      e.g.  tx-power-high = 5.0 0.15 W
// with '#' comments and optional sections that apply to one radio type or
// to the models whose number starts with a prefix:
//   [portable]   [mobile]   [model T21]
// The most specific line wins: model prefix (the longest), radio type, then
// the lines before any section. Errors name the file and the line.
#pragma once

#include "align/pointSearch.h"
#include "model/radioStorage.h"

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace align {

enum class limitUnit { W, MILLIWATT, DBM, HZ, KHZ, PPM, V, MILLIVOLT, DB, STEPS };

const char* unitText(limitUnit unit);

struct procedureLimit {
    std::string procedure;
    double target = 0.0;
    double tolerance = 0.0;
    limitUnit unit = limitUnit::W;
    std::string origin; // "file:line"
};

// The window in canonical units (W, Hz, V) at a carrier frequency (for ppm).
// A dBm limit gives the window of target +- tolerance dB.
limitWindow windowOf(const procedureLimit& limit, double frequencyHz);

// A canonical reading (W, Hz, V) in the limit's unit, as tables show it.
double inLimitUnit(const procedureLimit& limit, double canonical, double frequencyHz);

class limitsError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class alignLimits {
public:
    // Throws limitsError ("name:line: reason").
    static alignLimits parse(std::string_view text, const std::string& name);
    static alignLimits load(const std::string& path);
    // The shipped defaults: align.limits in the data directory (beside the
    // model catalogue) when it is there, else the built-in copy.
    static alignLimits defaults(const std::string& dataDirectory);
    static alignLimits builtIn();
    static std::string_view builtInText();

    // The line for the procedure on this radio, or nullptr.
    const procedureLimit* find(std::string_view procedure, const radioStorage& image) const;

    const std::string& name() const { return name_; }
    const std::string& hash() const { return hash_; }

private:
    enum class scope { ALL, RADIO_TYPE, MODEL_PREFIX };
    struct section {
        scope kind = scope::ALL;
        int radioType = 0;
        std::string prefix;
        std::vector<procedureLimit> limits;
    };
    std::vector<section> sections_;
    std::string name_;
    std::string hash_;
};

} // namespace align
