// The test set of the instrument library as the alignment's meter: its
// errors become meterError with the instrument's own sentence.
#pragma once

#include "align/alignMeter.h"
#include "instrument/TestSet.h"

namespace align {

class instrumentMeter final : public alignMeter {
public:
    explicit instrumentMeter(instrument::TestSet& testSet) : set_(testSet) {}

    std::string identity() const override;
    double measure(measurement what, double frequencyHz) override;
    void generatorOn(double frequencyHz, double levelDbm) override;
    void generatorOff() override;
    bool hasGenerator() const override { return set_.hasGenerator(); }
    void interrupt() override { set_.interrupt(); }
    std::chrono::milliseconds settleTime() const override;
    std::optional<double> maxInputW() const override { return set_.maxInputW(); }
    double padLossDb() const override { return set_.lossDb(); }

private:
    instrument::TestSet& set_;
};

} // namespace align
