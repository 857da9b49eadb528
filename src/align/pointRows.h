// What the run's procedures share about one point: the value the image
// holds for it, keeping a value read back, and the row of the result table
// before its reading and verdict are known.
#pragma once

#include "align/alignLimits.h"
#include "align/alignResult.h"
#include "align/procedureTable.h"
#include "model/radioStorage.h"

#include <cstdint>
#include <cstdio>
#include <string>

namespace align {

template <typename... Args> std::string formatted(const char* format, Args... args) {
    char text[256];
    std::snprintf(text, sizeof text, format, args...);
    return text;
}

std::uint32_t heldValue(const radioStorage& image, const procedureRow& row, int point);
void keepValue(radioStorage& image, const procedureRow& row, int point, std::uint32_t value);
pointResult startRow(const procedureRow& row, const procedureLimit& limit, const tuningPoint& point, int old);

} // namespace align
