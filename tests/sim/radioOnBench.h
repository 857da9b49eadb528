// A simulated radio without a line, driven with the requests a tuning screen
// sends (test mode, channel, key, live and stored writes), and what a test
// set would measure of it at that moment.
#pragma once

#include "link/SBEPFrame.h"
#include "sim/radioBehaviour.h"
#include "sim/rfMeasurement.h"

#include <string>

class radioOnBench {
public:
    explicit radioOnBench(const std::string& profile) : radio(sim::radioProfile::builtIn(profile)) {}

    sim::radioBehaviour radio;

    const sim::radioProfile& profile() const { return radio.state().radio; }
    sim::radioEmission output() const { return sim::radioOutput(radio.state()); }

    sbep::Bytes ask(int opcode, sbep::Bytes payload) {
        return radio.answer(sbep::buildFrame(opcode, payload));
    }
    void testMode(int a, int b, int c) {
        ask(0x22, {static_cast<sbep::Byte>(a), static_cast<sbep::Byte>(b), static_cast<sbep::Byte>(c)});
    }
    // The channel of point 1..7 on both sides (0 where a side has no such point).
    void channel(int point) {
        const int tx = profile().txPoints[static_cast<std::size_t>(point - 1)];
        const int rx = profile().rxPoints[static_cast<std::size_t>(point - 1)];
        ask(0x21, {0, static_cast<sbep::Byte>(tx >> 8), static_cast<sbep::Byte>(tx),
                   static_cast<sbep::Byte>(rx >> 8), static_cast<sbep::Byte>(rx)});
    }
    void key(bool up) { ask(0x19, {static_cast<sbep::Byte>(up ? 1 : 0)}); }
    void reset() { radio.answer(sbep::Bytes{0xF1, 0x10, 0xFE}); }
    // Mode 2 live, 1 store; two bytes for the reference oscillator warp.
    sbep::Bytes write(int type, int mode, int value) {
        sbep::Bytes payload{static_cast<sbep::Byte>(type), static_cast<sbep::Byte>(mode)};
        if (type == 11) {
            payload.push_back(static_cast<sbep::Byte>(value >> 8));
        }
        payload.push_back(static_cast<sbep::Byte>(value));
        return ask(0x20, payload);
    }
    void live(int type, int value) { write(type, 2, value); }
    // The value byte of the answer (-1: refused): auto-tune, or a read of one value.
    int autoTune(int type) { return valueOf(ask(0x1F, {static_cast<sbep::Byte>(type)})); }
    int readOne(int type) { return valueOf(ask(0x20, {static_cast<sbep::Byte>(type), 0, 0})); }

private:
    // ACK, then the reply frame: header, opcode, type, value.
    static int valueOf(const sbep::Bytes& answer) {
        return answer.size() > 4 && answer[2] == sbep::OP_SOFTPOT_VALUE ? answer[4] : -1;
    }
};
