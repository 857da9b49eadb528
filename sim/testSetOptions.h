// The simulated test set's command-line options, taken by veltra-radiosim
// beside the radio's: --test-set [HOST:]PORT and what follows from it.
#pragma once

#include "sim/simulatedTestSet.h"

#include <functional>
#include <iosfwd>
#include <memory>
#include <string>

namespace sim {

struct testSetConfig {
    bool enabled = false;
    testSetSettings settings;
};

// Takes `option` when it is a test set option (its value through
// `takeValue`) and returns true; false for any other option. Throws
// std::invalid_argument for a bad value.
bool parseTestSetOption(testSetConfig& config, const std::string& option,
                        const std::function<std::string()>& takeValue);
std::string testSetUsage();

// Starts the test set of `config` beside `radio` when it is enabled: its
// address goes to `out` as one line, a note to `err`. Null when disabled.
std::unique_ptr<simulatedTestSet> startTestSet(const testSetConfig& config, simulatedRadio& radio,
                                               const std::string& program, std::ostream& out,
                                               std::ostream& err);

} // namespace sim
