// Bringing the line back in step after a try that did not end with its own
// answer (a time-out, another request's answer, a damaged reply). The radio
// answers every request, in order, however late; so once the answer to a
// request sent now has arrived, every answer still owed has arrived before
// it and been dropped, and the next request's answer is its own.
#pragma once

#include "link/CommunicationInterface.h"
#include "link/SBEPFrame.h"

#include <span>

namespace sbep {

// The identity selectors a resynchronising request uses: power-up status,
// IC version, regional ID (every radio answers them; the read asks for all
// three). The first one serves unless the request that owes an answer, or a
// resynchronisation left unanswered, used it: an answer still on its way
// must never be taken for the new request's own.
inline constexpr Byte SYNC_SELECTORS[] = {0x05, 0x0E, 0x10};

Byte syncSelectorAvoiding(int owingSelector, int failedSyncSelector);

// The selector of an identity read, -1 for any other request.
int identitySelector(std::span<const Byte> request);

// Drops whatever waits, sends an identity read with a selector from
// SYNC_SELECTORS and drops every byte until that request's own answer (ACK
// and an identity reply repeating the selector) has arrived; then clears
// the owed answers. Raises TimeoutOnReceive when it has not arrived within
// LinkTiming::resyncLimit: the line is then left owing, and the caller must
// not go on as if it were in step.
void resynchronise(CommunicationInterface& port);

// Where in `received` the answer to the identity read for `selector` ends
// (0 when it is not there): an ACK directly followed by a valid identity
// reply whose first payload byte is the selector.
std::size_t findSyncAnswer(std::span<const Byte> received, Byte selector);

} // namespace sbep
