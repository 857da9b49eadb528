/*
 * Turns the spacing mask into a test-mode bandwidth code and tolerates one refusal on preparatory
 * live writes.
 */
#include "model/softpotBase.h"

#include "link/LinkErrors.h"

int bandwidthCodeFromMask(int spacingMask) {
    // Mask 0x6 gives 25 kHz, 0x2 gives 20 kHz, and 0x1 gives 12.5 kHz.
    if (spacingMask & 0x4)
        return BANDWIDTH_25_KHZ;
    if (spacingMask & 0x2)
        return BANDWIDTH_20_KHZ;
    return BANDWIDTH_12_5_KHZ;
}

int softpotBase::bandwidthCode(const radioStorage& storage) {
    code = bandwidthCodeFromMask(storage.getSoftpot(ROW_RADIO_INFO, COL_SPACING_MASK));
    return code;
}

void softpotBase::clearingLiveWrite(std::uint32_t value, int type, EnhancedSBEP& protocol) {
    try {
        liveWrite(value, type, protocol);
    } catch (const UnsupportedMessage&) {
    }
}
