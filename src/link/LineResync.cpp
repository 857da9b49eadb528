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
    port.purgeInput();
    const auto deadline = CommunicationInterface::Clock::now() + limit;
    port.send(request);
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
                owed = {};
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
            throw TimeoutOnReceive("the radio's answers did not come back in step within " + std::to_string(ms) +
                                   " ms");
        }
        port.awaitInput(port.bytesAvailable(), deadline);
    }
}

} // namespace sbep
