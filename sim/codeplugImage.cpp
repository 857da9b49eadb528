/*
 * Builds and checks the byte images of codeplug blocks in the simulated radio's memory.
 * buildCodeplugBlock serializes a layout into a header of flags and sizes, then the entries.
 * Optional check bytes can follow each entry, each record and the whole block, and each one makes
 * the bytes it covers sum to zero modulo 256. codeplugCheckFault walks the same format in a memory
 * image and returns a text naming the first check byte that fails, or the first read past the end.
 * placeCodeplugBlock copies a built block into a profile's memory. Builder and checker must agree
 * on the header: 3 bytes for a simple block, 6 for an extended one.
 */
#include "sim/codeplugImage.h"

#include "sim/radioProfile.h"

#include <algorithm>
#include <numeric>
#include <stdexcept>

namespace sim {

namespace {

// These bits make up header byte 0. In an extended block, the entry check is flagged by 0x40 in
// header byte 3 instead.
constexpr std::uint8_t FLAG_HEADER_BIT_1 = 0x02;
constexpr std::uint8_t FLAG_EXTENDED = 0x04;
constexpr std::uint8_t FLAG_INNER_CHECK = 0x40;
constexpr std::uint8_t FLAG_BLOCK_CHECK = 0x80;

// This is the two's-complement check byte over bytes from "from" to the end. For a sum of 0x1C3,
// the low byte is 0xC3 and the result is 0x3D, because 0xC3 + 0x3D = 0x100, which is 0 modulo 256.
// A low byte of 0 gives 0.
std::uint8_t complementOf(const sbep::Bytes& bytes, std::size_t from) {
    const unsigned sum = std::accumulate(bytes.begin() + static_cast<std::ptrdiff_t>(from), bytes.end(), 0u);
    return static_cast<std::uint8_t>((0x100 - (sum & 0xFF)) & 0xFF);
}

// Range-checks a count or size that must fit in one header byte, and throws invalid_argument above
// 255.
std::uint8_t fieldValue(std::size_t n, const char* what) {
    if (n > 255)
        throw std::invalid_argument(std::string("codeplug block: ") + what + " above 255");
    return static_cast<std::uint8_t>(n);
}

// Every entry must be exactly entrySize bytes. With entry checks on, each entry's check byte
// covers only that entry's own bytes.
void appendEntries(sbep::Bytes& out, const codeplugBlockLayout& layout, const codeplugBlockLayout::record& r) {
    for (const auto& e : r) {
        if (static_cast<int>(e.size()) != layout.entrySize)
            throw std::invalid_argument("codeplug block: an entry is not W bytes long");
        const std::size_t from = out.size();
        out.insert(out.end(), e.begin(), e.end());
        if (layout.entryCheck)
            out.push_back(complementOf(out, from));
    }
}

// Sums m over the half-open range [from, to) and keeps the low byte. A range that ends with its
// check byte sums to 0 when the check holds.
unsigned sumOf(const std::vector<std::uint8_t>& m, std::size_t from, std::size_t to) {
    return std::accumulate(m.begin() + static_cast<std::ptrdiff_t>(from),
                           m.begin() + static_cast<std::ptrdiff_t>(to), 0u) &
           0xFF;
}

} // namespace

sbep::Bytes buildCodeplugBlock(const codeplugBlockLayout& layout) {
    // The result is discarded: this only rejects an entry size above 255. A negative entrySize
    // converts to a huge size_t, so it is rejected too.
    fieldValue(static_cast<std::size_t>(layout.entrySize), "entry size");
    std::uint8_t flags = 0;
    if (layout.extended)
        flags |= FLAG_EXTENDED;
    if (layout.headerBit1)
        flags |= FLAG_HEADER_BIT_1;
    if (layout.blockCheck)
        flags |= FLAG_BLOCK_CHECK;
    // Bit 0x40 in byte 0 means the record check in an extended block but the entry check in a
    // simple one.
    if (layout.extended ? layout.recordCheck : layout.entryCheck)
        flags |= FLAG_INNER_CHECK;

    sbep::Bytes out;
    if (!layout.extended) {
        // A simple block's header is flags, entry size and entry count, so it can describe only
        // one record.
        if (layout.records.size() != 1)
            throw std::invalid_argument("codeplug block: a simple block holds exactly one record");
        out = {flags, static_cast<std::uint8_t>(layout.entrySize),
               fieldValue(layout.records[0].size(), "entry count")};
        appendEntries(out, layout, layout.records[0]);
    } else {
        // Header byte 5 holds record 0's entry count. It is 0 when there are no records.
        const std::size_t firstCount = layout.records.empty() ? 0 : layout.records[0].size();
        out = {flags,
               fieldValue(static_cast<std::size_t>(layout.recordSize), "record size"),
               fieldValue(layout.records.size(), "record count"),
               static_cast<std::uint8_t>(layout.entryCheck ? 0x40 : 0),
               static_cast<std::uint8_t>(layout.entrySize),
               fieldValue(firstCount, "entry count")};
        for (std::size_t r = 0; r < layout.records.size(); ++r) {
            const auto& rec = layout.records[r];
            std::size_t from = out.size();
            // With record size 0, records vary in length and each has its own count byte. Record
            // 0's count is header byte 5, so its record check starts one byte back to cover that
            // count, as later records' checks cover the count pushed just before them.
            if (layout.recordSize == 0) {
                if (r == 0)
                    from = out.size() - 1; // the count byte of record 0 is header byte 5
                else
                    out.push_back(fieldValue(rec.size(), "entry count"));
            } else if (rec.size() != firstCount) {
                throw std::invalid_argument("codeplug block: fixed-size records differ in entry count");
            }
            const std::size_t dataStart = out.size();
            appendEntries(out, layout, rec);
            if (layout.recordSize != 0) {
                if (out.size() - dataStart > static_cast<std::size_t>(layout.recordSize))
                    throw std::invalid_argument("codeplug block: entries longer than the record size");
                // The record is padded with zeros up to recordSize. For example, with recordSize
                // 10 and two 3-byte entries with checks (8 bytes), two zero bytes are added.
                out.resize(dataStart + static_cast<std::size_t>(layout.recordSize), 0);
            }
            if (layout.recordCheck)
                out.push_back(complementOf(out, from));
        }
    }
    // The block check comes last and covers everything from the flags byte onward, including all
    // inner check bytes.
    if (layout.blockCheck)
        out.push_back(complementOf(out, 0));
    return out;
}

std::string codeplugCheckFault(const std::vector<std::uint8_t>& m, std::size_t a) {
    // Reads a byte at offset p from the block start a. Going past the end throws out_of_range,
    // which the outer catch turns into the fault text.
    auto at = [&](std::size_t p) -> unsigned {
        if (a + p >= m.size())
            throw std::out_of_range("block runs past the end of memory");
        return m[a + p];
    };
    try {
        const unsigned flags = at(0);
        const bool extended = flags & FLAG_EXTENDED;
        const bool blockCheck = flags & FLAG_BLOCK_CHECK;
        const bool innerCheck = flags & FLAG_INNER_CHECK;
        // In an extended block, the entry-check bit is read from header byte 3, which is where the
        // builder put it.
        const bool entryCheck = extended ? (at(3) & 0x40) != 0 : innerCheck;
        const bool recordCheck = extended && innerCheck;
        const std::size_t w = extended ? at(4) : at(1);
        // The distance between entries: w = 4 with entry checks gives 5.
        const std::size_t stride = w + (entryCheck ? 1 : 0);
        std::size_t p = 0;
        auto checkEntries = [&](std::size_t start, std::size_t count) -> std::string {
            for (std::size_t e = 0; entryCheck && e < count; ++e) {
                const std::size_t from = start + e * stride;
                // Checks that the check byte lies inside memory before sumOf reads the range
                // without bounds checks.
                at(from + w);
                if (sumOf(m, a + from, a + from + w + 1) != 0)
                    return "entry check byte at " + std::to_string(from + w);
            }
            return {};
        };
        if (!extended) {
            const std::size_t n = at(2);
            if (auto fault = checkEntries(3, n); !fault.empty())
                return fault;
            // The block check follows the entries. For example, n = 2 and stride 5 put it at
            // offset 13.
            p = 3 + n * stride;
        } else {
            const std::size_t r = at(1);
            const std::size_t records = at(2);
            // Variable records (r == 0) start at byte 5, where record 0's count is read. Fixed
            // records start after the 6-byte header.
            p = r == 0 ? 5 : 6;
            for (std::size_t i = 0; i < records; ++i) {
                const std::size_t from = p;
                std::size_t count = at(5);
                if (r == 0) {
                    count = at(p);
                    ++p;
                }
                if (auto fault = checkEntries(p, count); !fault.empty())
                    return fault;
                // A fixed record always advances by its full size r, which skips the zero padding
                // the builder added.
                p += r == 0 ? count * stride : r;
                if (recordCheck) {
                    at(p);
                    // The record check covers from the record's first byte, its count byte for
                    // variable records, up to and including the check byte at p.
                    if (sumOf(m, a + from, a + p + 1) != 0)
                        return "record check byte at " + std::to_string(p);
                    ++p;
                }
            }
        }
        if (blockCheck) {
            at(p);
            // The block check covers every byte from a through the check byte at p.
            if (sumOf(m, a, a + p + 1) != 0)
                return "block check byte at " + std::to_string(p);
        }
    } catch (const std::out_of_range& e) {
        // The out-of-range text becomes the fault. An empty return means every check that is
        // present holds.
        return e.what();
    }
    return {};
}

void placeCodeplugBlock(radioProfile& profile, std::size_t address, const sbep::Bytes& block) {
    // The whole block must fit in memory. Otherwise nothing is copied.
    if (address + block.size() > profile.memory.size())
        throw std::invalid_argument("codeplug block runs past the end of the radio's memory");
    std::copy(block.begin(), block.end(), profile.memory.begin() + static_cast<std::ptrdiff_t>(address));
}

} // namespace sim
