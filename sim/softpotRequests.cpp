// Softpot reads and writes (request 0x20: type, sub-command, value) and the
// auto-tune request (0x1F) of the simulated radio.
#include "sim/radioBehaviour.h"
#include "sim/rfMeasurement.h"

namespace sim {

namespace {

using sbep::Byte;
using sbep::Bytes;

// softpot() dispatches on this second payload byte of request 0x20; any other value is refused.
enum subCommand : int {
    SUB_READ = 0,
    SUB_STORE = 1,
    SUB_LIVE = 2,
    SUB_READ_ALL = 3,
    SUB_STORE_ALL = 4,
};

// Appends the low `bytes` bytes of value, most significant first: 300 with 2 bytes gives 0x01
// 0x2C, and with 1 byte only 0x2C.
void appendBE(Bytes& out, std::uint32_t value, int bytes) {
    for (int i = bytes - 1; i >= 0; --i) {
        out.push_back(static_cast<Byte>(value >> (8 * i)));
    }
}

// Reads the bytes as one big-endian number, so 0x01 0x2C gives 300; callers hold the span to four
// bytes or fewer.
std::uint32_t readBE(std::span<const Byte> bytes) {
    std::uint32_t value = 0;
    for (Byte b : bytes) {
        value = (value << 8) | b;
    }
    return value;
}

// A refusal echoes only the type byte under the unsupported opcode; every refused request in this
// file ends here.
Bytes notSupported(int type) {
    const Byte reply[] = {static_cast<Byte>(type)};
    return ackWithReply(sbep::OP_UNSUPPORTED, reply);
}

Bytes value(int type, const Bytes& bytes) {
    Bytes payload{static_cast<Byte>(type)};
    payload.insert(payload.end(), bytes.begin(), bytes.end());
    return ackWithReply(sbep::OP_SOFTPOT_VALUE, payload);
}

// A write is acknowledged with the type and the sub-command used, not with the value.
Bytes writeDone(int type, int mode) {
    const Byte reply[] = {static_cast<Byte>(type), static_cast<Byte>(mode)};
    return ackWithReply(sbep::OP_SOFTPOT_VALUE, reply);
}

} // namespace

Bytes radioBehaviour::softpot(std::span<const Byte> payload) {
    // Fewer than two bytes cannot name both type and sub-command; an empty payload is refused as
    // type 0.
    if (payload.size() < 2) {
        return notSupported(payload.empty() ? 0 : payload[0]);
    }
    const int type = payload[0];
    const int mode = payload[1];
    const softpotTypeInfo* info = findSoftpotType(type);
    if (!info || !state_.radio.supports(type)) {
        return notSupported(type);
    }
    // Without a test mode set, the bank is 0; otherwise the type's bank rule picks it from the
    // last test-mode bytes.
    const int bank = bankFor(*info, state_.testModeSet ? &state_.testMode : nullptr);
    // A read carries one padding byte after the sub-command; some reads leave it out.
    switch (mode) {
    case SUB_READ:
        return softpotRead(*info, bank);
    case SUB_READ_ALL:
        return softpotReadAll(*info, bank);
    case SUB_STORE:
    case SUB_LIVE:
        return softpotWrite(*info, bank, mode, payload.subspan(2));
    case SUB_STORE_ALL:
        return softpotWriteAll(*info, bank, payload.subspan(2));
    default:
        return notSupported(type);
    }
}

Bytes radioBehaviour::softpotRead(const softpotTypeInfo& info, int bank) const {
    Bytes bytes;
    if (info.type == TYPE_BATTERY) {
        // A single read of the battery threshold is what the radio measures now.
        bytes.push_back(state_.radio.batteryReading);
    } else if (info.type == TYPE_RSSI) {
        // With a signal applied the detector measures it.
        bytes.push_back(static_cast<Byte>(rssiDacNow(state_).value_or(state_.radio.rssiCalibration)));
    } else {
        // A per-point type reads at the frequency point of the current channel for its side; a
        // single-value type uses point 0.
        const int point = info.side == softpotSide::NONE ? 0 : currentPoint(info.side);
        appendBE(bytes, storedValue(info.type, point, bank), info.valueBytes);
    }
    return value(info.type, bytes);
}

Bytes radioBehaviour::softpotReadAll(const softpotTypeInfo& info, int bank) const {
    Bytes bytes;
    if (info.side != softpotSide::NONE) {
        // When the profile allows it, the seven values follow each other with valueBytes bytes
        // each, so a 1-byte type answers 7 bytes.
        if (!state_.radio.allPointsRead) {
            return notSupported(info.type);
        }
        for (int point = 1; point <= POINT_COUNT; ++point) {
            appendBE(bytes, storedValue(info.type, point, bank), info.valueBytes);
        }
    } else if (info.type == TYPE_RSSI) {
        // RSSI answers its three calibration values, one byte each, always from bank 0.
        for (int i = 1; i <= 3; ++i) {
            bytes.push_back(static_cast<Byte>(storedValue(info.type, i, 0)));
        }
    } else {
        // The whole record of a single-value softpot is its value.
        appendBE(bytes, storedValue(info.type, 0, bank), info.valueBytes);
    }
    return value(info.type, bytes);
}

bool radioBehaviour::accepts(const softpotTypeInfo& info, int point, std::uint32_t v) const {
    if (v > state_.radio.limitFor(info)) {
        return false;
    }
    // Transmit power is refused above the radio's highest power at that point.
    if (info.type == TYPE_TX_POWER && state_.radio.supports(TYPE_TX_POWER_MAX) && point > 0) {
        // The cap is the maximum stored at the same point in bank 0: with 120 stored there, a
        // write of 121 is refused.
        return v <= storedValue(TYPE_TX_POWER_MAX, point, 0);
    }
    return true;
}

Bytes radioBehaviour::softpotWrite(const softpotTypeInfo& info, int bank, int mode,
                                   std::span<const Byte> bytes) {
    if (bytes.empty() || bytes.size() > 4) {
        return notSupported(info.type);
    }
    const std::uint32_t v = readBE(bytes);
    auto& banks = state_.radio.softpots[info.type];
    if (info.type == TYPE_RSSI) {
        // Storing point p (0..2) makes the radio calibrate that point at the
        // signal it receives now.
        if (v > 2) {
            return notSupported(info.type);
        }
        // A live RSSI write is acknowledged and changes nothing; only a store takes a calibration.
        if (mode == SUB_STORE) {
            // When no signal is measured, the profile's reading for that point is stored instead.
            banks[0][v] =
                static_cast<std::uint32_t>(rssiDacNow(state_).value_or(state_.radio.rssiReading[v]));
        }
        return writeDone(info.type, mode);
    }
    const int point = info.side == softpotSide::NONE ? 0 : currentPoint(info.side);
    if (!accepts(info, point, v)) {
        return notSupported(info.type);
    }
    // Points count from 1 and columns from 0; point 0 maps to column 0.
    const auto column = static_cast<std::size_t>(point > 0 ? point - 1 : 0);
    // A store changes the profile's values; a live write is kept apart under type, bank and point,
    // and also logged in order.
    if (mode == SUB_STORE) {
        banks[static_cast<std::size_t>(bank)][column] = v;
    } else {
        state_.live[{info.type, bank, point}] = v;
        state_.liveWrites.push_back({info.type, bank, point, v});
    }
    return writeDone(info.type, mode);
}

Bytes radioBehaviour::softpotWriteAll(const softpotTypeInfo& info, int bank, std::span<const Byte> bytes) {
    auto& values = state_.radio.softpots[info.type][static_cast<std::size_t>(bank)];
    if (info.type == TYPE_RSSI) {
        // One to three bytes fill RSSI points from 0 upward; fewer bytes leave the later points
        // unchanged.
        if (bytes.empty() || bytes.size() > 3) {
            return notSupported(info.type);
        }
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            values[i] = bytes[i];
        }
        return writeDone(info.type, SUB_STORE_ALL);
    }
    if (info.side == softpotSide::NONE) {
        // A single-value type takes the whole payload as one big-endian value.
        if (bytes.empty() || bytes.size() > 4 || !accepts(info, 0, readBE(bytes))) {
            return notSupported(info.type);
        }
        values[0] = readBE(bytes);
        return writeDone(info.type, SUB_STORE_ALL);
    }
    const auto size = static_cast<std::size_t>(info.valueBytes);
    // With 2-byte values, 6 bytes give a count of 3, writing points 1 to 3 and leaving 4 to 7
    // unchanged.
    const std::size_t count = bytes.size() / size;
    if (!state_.radio.allPointsWrite || bytes.empty() || bytes.size() % size != 0 || count > POINT_COUNT) {
        return notSupported(info.type);
    }
    // All or nothing: one refused value refuses the whole write.
    for (std::size_t i = 0; i < count; ++i) {
        if (!accepts(info, static_cast<int>(i) + 1, readBE(bytes.subspan(i * size, size)))) {
            return notSupported(info.type);
        }
    }
    for (std::size_t i = 0; i < count; ++i) {
        values[i] = readBE(bytes.subspan(i * size, size));
    }
    return writeDone(info.type, SUB_STORE_ALL);
}

Bytes radioBehaviour::autoTune(std::span<const Byte> payload) const {
    // The payload must be the type byte alone.
    if (payload.size() != 1) {
        return notSupported(payload.empty() ? 0 : payload[0]);
    }
    const int type = payload[0];
    if (!state_.radio.supports(type)) {
        return notSupported(type);
    }
    // The squelch tunes itself to the signal the test set applies.
    const auto squelch = type == TYPE_AUTO_SQUELCH ? tunedSquelchNow(state_) : std::nullopt;
    // The measured squelch is used only when the type has an auto-tune entry of either kind and
    // tunedSquelchNow gives a value.
    if (squelch && (state_.radio.autoTune.count(type) || state_.radio.autoTunePoints.count(type))) {
        return value(type, Bytes{static_cast<Byte>(*squelch)});
    }
    const auto perPoint = state_.radio.autoTunePoints.find(type);
    const softpotTypeInfo* info = findSoftpotType(type);
    if (perPoint != state_.radio.autoTunePoints.end() && info && info->side != softpotSide::NONE) {
        const int point = currentPoint(info->side);
        // The per-point answer follows the current channel's point, and is 0 with no current
        // point; only its low byte is sent.
        const std::uint32_t tuned = point > 0 ? perPoint->second[static_cast<std::size_t>(point - 1)] : 0;
        return value(type, Bytes{static_cast<Byte>(tuned)});
    }
    // Otherwise the type's single tuned value is used, and a type with none of these is refused.
    const auto tuned = state_.radio.autoTune.find(type);
    if (tuned == state_.radio.autoTune.end()) {
        return notSupported(type);
    }
    return value(type, Bytes{static_cast<Byte>(tuned->second)});
}

} // namespace sim
