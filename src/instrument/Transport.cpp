/*
 * One mutex guards the interrupt flag, so another thread can set it while commands run; interrupt
 * calls cutShort under that lock.
 */
#include "instrument/Transport.h"

namespace instrument {

void Transport::interrupt() {
    std::lock_guard lock(interruptMutex);
    interruptedFlag = true;
    cutShort();
}

void Transport::resume() {
    std::lock_guard lock(interruptMutex);
    interruptedFlag = false;
}

bool Transport::interrupted() const {
    std::lock_guard lock(interruptMutex);
    return interruptedFlag;
}

} // namespace instrument
