/*
 * Reads and writes a procedure point's value in the radio image and starts its result row. A KM
 * pair spans two adjacent softpot cells, high byte first.
 */
#include "align/pointRows.h"

namespace align {

std::uint32_t heldValue(const radioStorage& image, const procedureRow& row, int point) {
    const int cell = cellOf(row, point);
    if (row.tuning == tuningKind::KM_PAIR)
        return static_cast<std::uint32_t>((image.getSoftpot(row.row, cell) & 0xFF) * 256 +
                                          (image.getSoftpot(row.row, cell + 1) & 0xFF));
    return static_cast<std::uint32_t>(image.getSoftpot(row.row, cell));
}

void keepValue(radioStorage& image, const procedureRow& row, int point, std::uint32_t value) {
    const int cell = cellOf(row, point);
    if (row.tuning == tuningKind::KM_PAIR) {
        // Bits above the low 16 are dropped, and each cell gets one byte.
        image.setSoftpot(row.row, static_cast<int>((value >> 8) & 0xFF), cell);
        image.setSoftpot(row.row, static_cast<int>(value & 0xFF), cell + 1);
    } else {
        image.setSoftpot(row.row, static_cast<int>(value), cell);
    }
}

pointResult startRow(const procedureRow& row, const procedureLimit& limit, const tuningPoint& point,
                     int old) {
    pointResult r;
    r.procedure = row.name;
    r.point = point.index;
    r.frequencyHz = point.frequencyHz;
    r.minimum = limit.target - limit.tolerance;
    r.maximum = limit.target + limit.tolerance;
    r.unit = unitText(limit.unit);
    r.oldValue = old;
    // The new value starts equal to the old one, so an unsearched or unchanged point shows no
    // change.
    r.newValue = old;
    return r;
}

} // namespace align
