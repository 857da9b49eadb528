// Fault texts and when faults fire.
#include "sim/faultPlan.h"

#include <gtest/gtest.h>

#include <stdexcept>

using sim::faultKind;
using sim::faultPlan;
using sim::faultRule;

namespace {

// The serial number request written out byte by byte; the silence rule below picks it out by its
// opcode 0x23, which the two softpot reads built with opcode 0x20 do not carry.
const sbep::Bytes SERIAL{0xF2, 0x23, 0x01, 0xE9};
// Two softpot reads that differ only in their first payload byte: type 14 here, which the types
// filter below names, and type 0 in POWER_READ, which that filter must let pass.
const sbep::Bytes DTMF_READ = sbep::buildFrame(0x20, sbep::Bytes{14, 0, 0});
const sbep::Bytes POWER_READ = sbep::buildFrame(0x20, sbep::Bytes{0, 3, 0});

} // namespace

TEST(faultRule, Parses) {
    struct Case {
        const char* text;
        faultKind kind;
        int after;
        int times;
        int opcode;
        std::size_t types;
        int delayMs;
    };
    // Defaults seen here are after 0, times 1 (once), opcode -1 for no filter, no types and no
    // delay; times=always parses to 0, so 0 means no limit rather than never.
    const Case cases[] = {
        {"nak", faultKind::NAK, 0, 1, -1, 0, 0},
        {"silence:times=always", faultKind::SILENCE, 0, 0, -1, 0, 0},
        {"bad-checksum:after=3,times=2", faultKind::BAD_CHECKSUM, 3, 2, -1, 0, 0},
        {"wrong-length:opcode=0x23", faultKind::WRONG_LENGTH, 0, 1, 0x23, 0, 0},
        {"unsupported:types=3+4/7,times=always", faultKind::UNSUPPORTED, 0, 0, -1, 3, 0},
        {"lost-echo:times=once", faultKind::LOST_ECHO, 0, 1, -1, 0, 0},
        {"delay:ms=300", faultKind::DELAY, 0, 1, -1, 0, 300},
        {"unsupported:types=0,ms=1300", faultKind::UNSUPPORTED, 0, 1, -1, 1, 1300}, // a late refusal
        {"pull:after=10", faultKind::PULL, 10, 1, -1, 0, 0},
        {"unplug", faultKind::UNPLUG, 0, 1, -1, 0, 0},
    };
    for (const Case& c : cases) {
        const faultRule f = faultRule::parse(c.text);
        EXPECT_EQ(f.kind, c.kind) << c.text;
        EXPECT_EQ(f.after, c.after) << c.text;
        EXPECT_EQ(f.times, c.times) << c.text;
        EXPECT_EQ(f.opcode, c.opcode) << c.text;
        EXPECT_EQ(f.types.size(), c.types) << c.text;
        EXPECT_EQ(f.delayMs, c.delayMs) << c.text;
        // Writing the rule out and parsing it again must give the same text, so toText keeps every
        // field the parser reads.
        EXPECT_EQ(faultRule::parse(f.toText()).toText(), f.toText()) << c.text;
    }
    // Rejected in turn: an unknown kind, a key with no value, a negative count, times of zero
    // (always is how to ask for no limit), an unknown key, a non-numeric type and an opcode above
    // 255.
    for (const char* bad : {"explode", "nak:after", "nak:after=-1", "nak:times=0", "nak:colour=red",
                            "unsupported:types=3+x", "nak:opcode=300"}) {
        EXPECT_THROW(faultRule::parse(bad), std::invalid_argument) << bad;
    }
}

TEST(faultPlan, FiresAfterItsCountAndForItsTimes) {
    faultPlan plan;
    plan.add(faultRule::parse("nak:after=1,times=2"));
    std::vector<bool> naks;
    for (int i = 0; i < 5; ++i) {
        naks.push_back(plan.apply(SERIAL).nak);
    }
    // after=1 lets the first request through, then the rule fires on the next two and is spent,
    // which the fired count of 2 records.
    EXPECT_EQ(naks, (std::vector<bool>{false, true, true, false, false}));
    EXPECT_EQ(plan.entries()[0].fired, 2);
}

TEST(faultPlan, FiltersByOpcodeAndSoftpotType) {
    faultPlan plan;
    plan.add(faultRule::parse("unsupported:types=14,times=always"));
    plan.add(faultRule::parse("silence:opcode=0x23"));
    EXPECT_FALSE(plan.apply(POWER_READ).unsupported);
    // times=always keeps the refusal coming for every matching request.
    EXPECT_TRUE(plan.apply(DTMF_READ).unsupported);
    EXPECT_TRUE(plan.apply(DTMF_READ).unsupported);
    EXPECT_FALSE(plan.apply(DTMF_READ).silence);
    EXPECT_TRUE(plan.apply(SERIAL).silence);
    EXPECT_FALSE(plan.apply(SERIAL).silence);
}

TEST(faultPlan, LostEchoIsAnnouncedWhileItCanStillFire) {
    faultPlan plan;
    EXPECT_FALSE(plan.lostEchoPossible());
    plan.add(faultRule::parse("lost-echo"));
    EXPECT_TRUE(plan.lostEchoPossible());
    EXPECT_TRUE(plan.apply(SERIAL).lostEcho);
    // The only rule has used its one firing, so no lost echo can happen any more.
    EXPECT_FALSE(plan.lostEchoPossible());
}
