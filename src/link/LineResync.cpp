#include "link/LineResync.h"

#include "link/LinkErrors.h"
#include "link/LinkTiming.h"
#include "link/SBEPReply.h"
#include "link/SerialTrace.h"

#include <algorithm>
#include <string>

namespace sbep {

namespace {
constexpr Byte IDENTITY_REQUEST = 0x23;
constexpr Byte IDENTITY_REPLY = 0x83;
// Stale answers are a few frames; more than this before the own answer is
// noise, and only the tail can still hold the answer's start.
constexpr std::size_t KEPT_BYTES = 4 * MAX_REPLY_FRAME;
// A radio whose answers came back in step only late is given as long as that
// took, plus the standard wait, for its next first answers on this line
// (within the resynchronisation limit): a radio slow on every answer is then
// read, slowly, instead of failing every try. The line is in step, so a
// longer wait can only ever see the request's own answer.
int lateAnswerIdle(const CommunicationInterface& port, CommunicationInterface::Clock::duration took,
                   int before) {
    const double tookCharacters = std::chrono::duration<double>(took).count() / port.characterTime();
    const double limit =
        std::chrono::duration<double>(linkTiming().resyncLimit).count() / port.characterTime();
    if (tookCharacters < ANSWER_IDLE) {
        return before;
    }
    return std::max(before, static_cast<int>(std::min(tookCharacters + ANSWER_IDLE, limit)));
}
} // namespace

int identitySelector(std::span<const Byte> request) {
    if (frameOpcode(request) != IDENTITY_REQUEST) {
        return -1;
    }
    const auto payload = framePayload(request);
    return payload.empty() ? -1 : payload[0];
}

Byte syncSelectorAvoiding(int owingSelector, int failedSyncSelector) {
    for (const Byte candidate : SYNC_SELECTORS) {
        if (candidate != owingSelector && candidate != failedSyncSelector) {
            return candidate;
        }
    }
    return SYNC_SELECTORS[0];
}

std::size_t findSyncAnswer(std::span<const Byte> received, Byte selector) {
    for (std::size_t i = 0; i + 1 < received.size(); ++i) {
        if (received[i] != ACK_BYTE) {
            continue;
        }
        const auto rest = received.subspan(i + 1);
        const std::size_t length = announcedFrameLength(rest);
        if (length < 4 || length > rest.size()) {
            continue;
        }
        const auto reply = rest.first(length);
        const auto payload = framePayload(reply);
        if (frameOpcode(reply) == IDENTITY_REPLY && frameValid(reply) && !payload.empty() &&
            payload[0] == selector) {
            return i + 1 + length;
        }
    }
    return 0;
}

void resynchronise(CommunicationInterface& port) {
    CommunicationInterface::OwedAnswers& owed = port.owedAnswers();
    const Byte selector = syncSelectorAvoiding(owed.identitySelector, owed.failedSyncSelector);
    const Bytes request = buildFrame(IDENTITY_REQUEST, std::span<const Byte>(&selector, 1));
    const auto limit = linkTiming().resyncLimit;
    if (SerialTrace::enabled()) {
        SerialTrace::note("resynchronising with identity read " + hexByte(selector));
    }
    using Clock = CommunicationInterface::Clock;
    port.purgeInput();
    const auto deadline = Clock::now() + limit;
    port.send(request);
    const Clock::time_point sent = Clock::now();
    Bytes received;
    for (;;) {
        const int waiting = port.bytesAvailable();
        if (waiting > 0) {
            const std::size_t old = received.size();
            received.resize(old + static_cast<std::size_t>(waiting));
            const int got = port.read(std::span<Byte>(received).subspan(old));
            received.resize(old + static_cast<std::size_t>(std::max(got, 0)));
            if (findSyncAnswer(received, selector) != 0) {
                port.purgeInput();
                const int answerIdle = lateAnswerIdle(port, Clock::now() - sent, owed.slowAnswerIdle);
                owed = {};
                owed.slowAnswerIdle = answerIdle;
                return;
            }
            if (received.size() > KEPT_BYTES) {
                received.erase(received.begin(), received.end() - MAX_REPLY_FRAME);
            }
        }
        if (CommunicationInterface::Clock::now() >= deadline) {
            const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(limit).count();
            SerialTrace::note("resynchronisation failed");
            owed.failedSyncSelector = selector;
            throw TimeoutOnReceive("the radio's answers did not come back in step within " +
                                   std::to_string(ms) + " ms");
        }
        port.awaitInput(port.bytesAvailable(), deadline);
    }
}

} // namespace sbep
