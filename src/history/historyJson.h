// The small JSON the history writes into an event's payload.
#pragma once

#include <string>
#include <string_view>

// A JSON string literal, quotes included; control characters and bytes
// outside printable ASCII as \u00XX (radio data is not always text).
std::string historyJsonString(std::string_view text);
