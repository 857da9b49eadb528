/*
 * Turns an instrument's comma-separated reply text into one reading, and an error-queue reply into
 * a yes/no for "no error". fields splits and trims the reply, number accepts a field only if all
 * of it parses as a double, and readingValue uses both. It first checks an optional validity field
 * against its expected value, then takes the value field and rejects non-finite or over-range
 * values. Field numbers in MeasurementCommands count from 1.
 */
#include "instrument/readingReply.h"

#include "instrument/InstrumentErrors.h"
#include "instrument/scpiText.h"

#include <charconv>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

namespace instrument {

namespace {

// Splits at every comma and trims each part. For example, "1.5, 0 " gives "1.5" and "0". An empty
// reply gives one empty field, and a trailing comma gives an empty last field.
std::vector<std::string_view> fields(std::string_view reply) {
    std::vector<std::string_view> out;
    for (std::size_t from = 0;;) {
        const auto comma = reply.find(',', from);
        out.push_back(trimBlanks(reply.substr(from, comma - from)));
        if (comma == std::string_view::npos)
            return out;
        from = comma + 1;
    }
}

// A whole field as a number: decimal or E notation, with an optional sign.
std::optional<double> number(std::string_view text) {
    // std::from_chars does not accept a leading '+', so it is dropped here; "+1.5E+01" then parses
    // as 15.
    if (text.starts_with('+'))
        text.remove_prefix(1);
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The parse must use up the whole field, so "1.5V" and an empty field give no number.
    // from_chars also accepts "inf" and "nan"; readingValue rejects those through its isfinite
    // check.
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

// Compares as numbers when both sides parse, so "+1", "1.0" and "1E0" all match an expected "1".
// Otherwise the exact text must match.
bool sameValue(std::string_view field, std::string_view expected) {
    const auto a = number(field);
    const auto b = number(expected);
    if (a && b)
        return *a == *b;
    return field == expected;
}

} // namespace

double readingValue(Measurement what, const MeasurementCommands& commands, std::string_view reply) {
    const std::string name(measurementName(what));
    const auto parts = fields(reply);
    if (commands.validField) {
        // validField counts from 1. A field beyond the reply counts as a malformed reply
        // (NotANumber), not as an invalid reading.
        const auto index = static_cast<std::size_t>(*commands.validField - 1);
        if (index >= parts.size())
            throw NotANumber(commands.query, std::string(reply));
        if (!sameValue(parts[index], commands.validValue))
            throw InvalidReading(name, std::string(reply),
                                 "the instrument marks it invalid (field " + std::to_string(*commands.validField) +
                                     " is " + std::string(parts[index]) + ", not " + commands.validValue + ")");
    }
    const auto index = static_cast<std::size_t>(commands.field - 1);
    if (index >= parts.size())
        throw NotANumber(commands.query, std::string(reply));
    const auto value = number(parts[index]);
    if (!value)
        throw NotANumber(commands.query, std::string(reply));
    // Given a reply of "9.91E37,0", the value field parses to 9.91e37. That is not below
    // OVER_RANGE (9.9e37), so the reading is rejected as over-range, not returned.
    if (!std::isfinite(*value) || std::fabs(*value) >= OVER_RANGE)
        throw InvalidReading(name, std::string(reply), "over-range (no carrier, or beyond the instrument's range)");
    return *value;
}

bool isNoError(std::string_view errorReply) {
    // Only the text before the first comma is the code. For example, "+0,\"No error\"" gives "+0",
    // which becomes "0" once the '+' is dropped.
    std::string_view code = trimBlanks(errorReply.substr(0, errorReply.find(',')));
    if (code.starts_with('+'))
        code.remove_prefix(1);
    // The check below also requires a clean, complete parse. So an empty reply or "0x" gives false
    // even though value may hold 0.
    int value = -1;
    const auto [end, error] = std::from_chars(code.data(), code.data() + code.size(), value);
    return !code.empty() && error == std::errc() && end == code.data() + code.size() && value == 0;
}

} // namespace instrument
