/*
 * Folds each byte of the text into a 64-bit FNV-1a hash and prints it as 16 zero-padded lower-case
 * hex digits.
 */
#include "align/contentHash.h"

#include <cstdint>
#include <cstdio>

namespace align {

std::string contentHash(std::string_view text) {
    std::uint64_t h = 0xcbf29ce484222325ull;
    for (const char c : text) {
        h ^= static_cast<unsigned char>(c);
        h *= 0x100000001b3ull;
    }
    char out[17];
    std::snprintf(out, sizeof out, "%016llx", static_cast<unsigned long long>(h));
    return out;
}

} // namespace align
