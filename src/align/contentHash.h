// A fingerprint of a text (the limits file a run used), so that a result
// names exactly which limits it was measured against. FNV-1a, 64 bits.
#pragma once

#include <string>
#include <string_view>

namespace align {

// 16 lower-case hexadecimal digits.
std::string contentHash(std::string_view text);

} // namespace align
