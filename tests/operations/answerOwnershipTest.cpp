// An answer is only ever taken by the request it belongs to. A radio that
// answers one request late by T, or sends a late "not supported", gives Read
// Radio, verify and Program All's read-back either exactly what the radio
// holds or a reported failure: never one request's value in another's place
// reported as success. (Every answer late as well: lateAnswerTest.)
#include "radioSequenceSupport.h"

#include "link/LinkErrors.h"
#include "operations/archiveFormat.h"
#include "operations/radioCommands.h"
#include "operations/radioOperations.h"
#include "operations/softpotComparison.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace seqtest;

namespace {

constexpr int ARCHIVE_KEY = 7;
// Longer than the line waits to come back in step (3 s): a reported failure.
constexpr int BEYOND_RESYNC_MS = 4000;

// The n-th (0-based) request of the log that is a softpot request with this
// type and sub-command.
std::size_t softpotRequestIndex(const std::vector<sbep::Bytes>& log, int type, int subCommand, int n) {
    for (std::size_t i = 0; i < log.size(); ++i) {
        const sbep::Bytes& f = log[i];
        const std::size_t at = sbep::frameHeaderSize(f);
        if (sbep::frameOpcode(f) == OP_SOFTPOT && f.size() > at + 1 && f[at] == type &&
            f[at + 1] == subCommand && n-- == 0)
            return i;
    }
    ADD_FAILURE() << "no such request";
    return 0;
}

// The request at `position` (counted from the start of the operation) answered `lateMs` late.
std::vector<std::string> lateAt(std::size_t position, int lateMs) {
    return {"delay:after=" + std::to_string(position) + ",ms=" + std::to_string(lateMs)};
}

struct readRun {
    readCommandOutcome outcome{};
    std::string archive;
    std::vector<sbep::Bytes> requests;
    std::vector<std::string> shown;
};

readRun readRadioWith(const sim::radioProfile& p, const std::vector<std::string>& faultTexts) {
    simulatedLine line(p);
    for (const sim::faultRule& f : faultRules(faultTexts))
        line.radio.injectFault(f);
    commandBench bench;
    auto context = bench.context();
    readRun run;
    run.outcome = readRadioCommand(context).outcome;
    run.archive = encodeArchive(bench.image, ARCHIVE_KEY).value_or("");
    run.requests = line.radio.receivedRequests();
    run.shown = bench.presenter.texts();
    return run;
}

struct lateCase {
    const char* name;
    int type; // the softpot read made late: its n-th all-points read
    int n;
    int lateMs;
};

// Reads of one type one after another (the three auto squelch variants, high
// then low power): a late answer to the first would fit the second exactly.
TEST(answerOwnership, ReadRadioIsExactOrReportsAFailure) {
    const sim::radioProfile p = profile("portable");
    const readRun clean = readRadioWith(p, {});
    ASSERT_EQ(clean.outcome, readCommandOutcome::READ);
    const lateCase cases[] = {
        {"first auto squelch variant", 7, 0, 1300},
        {"second auto squelch variant", 7, 1, 2500},
        {"high power, low power next", 0, 0, 600},
        {"low power, beyond the wait for the line", 0, 1, BEYOND_RESYNC_MS},
    };
    for (const lateCase& c : cases) {
        SCOPED_TRACE(std::string(c.name) + ", " + std::to_string(c.lateMs) + " ms late");
        const std::size_t at = softpotRequestIndex(clean.requests, c.type, 3, c.n);
        const readRun late = readRadioWith(p, lateAt(at, c.lateMs));
        if (c.lateMs < BEYOND_RESYNC_MS) {
            EXPECT_EQ(late.outcome, readCommandOutcome::READ);
            EXPECT_TRUE(late.archive == clean.archive) << "a value in another's place";
        } else {
            EXPECT_NE(late.outcome, readCommandOutcome::READ);
            for (const std::string& text : late.shown)
                EXPECT_EQ(text.find("successfully"), std::string::npos) << text;
        }
    }
}

// A "not supported" that comes late belongs to the request it answers; the
// request after it still gets its own value.
TEST(answerOwnership, ALateRefusalIsNotTakenForTheNextRead) {
    const sim::radioProfile p = profile("portable");
    const readRun clean = readRadioWith(p, {});
    const readRun late = readRadioWith(p, {"unsupported:types=0,ms=1300"});
    EXPECT_EQ(late.outcome, readCommandOutcome::READ);
    EXPECT_TRUE(late.archive == clean.archive) << "a value lost or in another's place";
}

// verify: the read that compares a radio with an archive. The radio holds
// another F3 than the archive; the answer before F3's is late. The difference
// is found, never "the radio holds every value".
TEST(answerOwnership, VerifyFindsTheDifferenceBehindALateAnswer) {
    const sim::radioProfile p = profile("portable-legacy");
    // What verify reads from a radio on a clean line, and the archive: the
    // same with another high power at F3.
    auto verifyRead = [&](const std::vector<std::string>& faultTexts, radioStorage& radio,
                          std::vector<sbep::Bytes>* requests) {
        simulatedLine line(p);
        for (const sim::faultRule& f : faultRules(faultTexts))
            line.radio.injectFault(f);
        commandBench bench;
        const readRadioResult result = bench.operations.readRadio(radio, bench.progress, readPurpose::VERIFY);
        if (requests)
            *requests = line.radio.receivedRequests();
        return result.outcome;
    };
    radioStorage archive;
    std::vector<sbep::Bytes> cleanRequests;
    ASSERT_EQ(verifyRead({}, archive, &cleanRequests), readRadioOutcome::COMPLETE);
    const int radioF3 = archive.getSoftpot(ROW_TX_POWER, 2);
    archive.setSoftpot(ROW_TX_POWER, radioF3 + 7, 2);
    // High power F2: the second single read of type 0.
    const std::size_t f2 = softpotRequestIndex(cleanRequests, 0, 0, 1);
    for (const int lateMs : {1300, BEYOND_RESYNC_MS}) {
        SCOPED_TRACE(std::to_string(lateMs) + " ms late");
        radioStorage radio;
        readRadioOutcome outcome{};
        try {
            outcome = verifyRead(lateAt(f2, lateMs), radio, nullptr);
        } catch (const Exception&) {
            EXPECT_EQ(lateMs, BEYOND_RESYNC_MS) << "failed although the line came back";
            continue;
        }
        if (outcome != readRadioOutcome::COMPLETE) {
            EXPECT_EQ(lateMs, BEYOND_RESYNC_MS);
            continue;
        }
        const std::vector<softpotDifference> differences = compareSoftpots(archive, radio);
        ASSERT_EQ(differences.size(), 1u);
        EXPECT_EQ(differences[0].where.rfind("F3", 0), 0u) << differences[0].where;
        EXPECT_EQ(differences[0].expected, radioF3 + 7);
        EXPECT_EQ(differences[0].actual, radioF3);
    }
}

// Program All into a radio that refuses high power at F3 (above its highest
// power there); the read-back's power reads are late. The refused point is
// named, never "Radio successfully programmed!!".
TEST(answerOwnership, ProgramAllsReadBackFindsTheRefusedValueBehindALateAnswer) {
    const sim::radioProfile p = profile("portable");
    auto programWith = [&](const std::vector<std::string>& faultTexts, std::vector<sbep::Bytes>* requests) {
        simulatedLine line(p);
        commandBench bench;
        EXPECT_EQ(bench.operations.readRadio(bench.image, bench.progress).outcome,
                  readRadioOutcome::COMPLETE);
        bench.image.setSoftpot(ROW_TX_POWER, bench.image.getSoftpot(ROW_TX_POWER_MAX, 2) + 1, 2);
        line.radio.clearRequestLog();
        for (const sim::faultRule& f : faultRules(faultTexts))
            line.radio.injectFault(f);
        auto context = bench.context();
        const programCommandOutcome outcome = programRadioCommand(context);
        if (requests)
            *requests = line.radio.receivedRequests();
        return std::make_pair(outcome, bench.presenter.texts());
    };
    std::vector<sbep::Bytes> requests;
    ASSERT_EQ(programWith({}, &requests).first, programCommandOutcome::NOT_TAKEN);
    struct Case {
        const char* name;
        int n; // the n-th all-points read of type 0 after the writes
        int lateMs;
    };
    for (const Case& c : {Case{"high power", 0, 1300}, Case{"low power", 1, 2500},
                          Case{"high power, beyond the wait for the line", 0, BEYOND_RESYNC_MS}}) {
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.lateMs) + " ms late");
        const auto [outcome, texts] =
            programWith(lateAt(softpotRequestIndex(requests, 0, 3, c.n), c.lateMs), nullptr);
        EXPECT_NE(outcome, programCommandOutcome::PROGRAMMED);
        ASSERT_FALSE(texts.empty());
        if (c.lateMs < BEYOND_RESYNC_MS) {
            EXPECT_EQ(outcome, programCommandOutcome::NOT_TAKEN);
            EXPECT_NE(texts.back().find("TRANSMIT HIGH POWER F3 ("), std::string::npos) << texts.back();
        }
        for (const std::string& text : texts)
            EXPECT_EQ(text.find("successfully"), std::string::npos) << text;
    }
}

} // namespace
