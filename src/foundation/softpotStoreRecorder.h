// What a tuning screen tells the radio's history when it has stored a value
// in the radio. The window program's history implements it above the
// screens; a screen sees only this, and nothing when there is no history.
#pragma once

#include <string>

struct storedSoftpotValue {
    std::string serial;
    std::string model;
    std::string procedure; // the screen's title
    std::string point;     // "F3 (151.250000 MHz)", or empty
    int oldValue = 0;
    int newValue = 0;
};

class softpotStoreRecorder {
public:
    virtual ~softpotStoreRecorder() = default;
    virtual void valueStored(const storedSoftpotValue& value) = 0;
};
