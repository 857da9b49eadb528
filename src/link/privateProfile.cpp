/*
 * Reads and writes INI-style text by loading the whole file as lines on every call, with nothing
 * cached between calls. getString searches every section whose name matches. writeString edits the
 * first matching section in memory, then rewrites the whole file.
 */
#include "link/privateProfile.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <optional>
#include <sstream>
#include <vector>

namespace {

// Strips whitespace from both ends; the cast to unsigned char keeps isspace defined for bytes
// above 127.
std::string_view trimmed(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front())))
        s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back())))
        s.remove_suffix(1);
    return s;
}

// Case-insensitive byte-by-byte equality; the size test comes first because three-iterator
// std::equal reads as many characters from b as a has.
bool sameName(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

// A file that cannot be opened gives an empty list, so getString falls back and writeString starts
// a new file.
std::vector<std::string> readLines(const std::filesystem::path& path) {
    std::vector<std::string> lines;
    std::ifstream in(path);
    for (std::string line; std::getline(in, line);) {
        // Without this, a CRLF file's lines would keep '\r', and section brackets and values would
        // not match.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(std::move(line));
    }
    return lines;
}

// "[name]" gives name.
std::optional<std::string_view> sectionName(std::string_view line) {
    line = trimmed(line);
    if (line.size() < 2 || line.front() != '[' || line.back() != ']')
        return std::nullopt;
    return trimmed(line.substr(1, line.size() - 2));
}

// "key=value" gives key; comments and other lines give nothing.
std::optional<std::string_view> keyName(std::string_view line) {
    const auto t = trimmed(line);
    if (t.empty() || t.front() == ';' || t.front() == '#')
        return std::nullopt;
    // The first '=' ends the key, so a value may itself contain '='.
    const auto eq = line.find('=');
    if (eq == std::string_view::npos)
        return std::nullopt;
    return trimmed(line.substr(0, eq));
}

} // namespace

std::string privateProfile::getString(std::string_view section, std::string_view key,
                                      std::string_view fallback) const {
    bool inSection = false;
    for (const auto& line : readLines(path)) {
        if (auto name = sectionName(line)) {
            // Each section line resets the state, so a later section of the same name is searched
            // as well.
            inSection = sameName(*name, section);
            continue;
        }
        if (!inSection)
            continue;
        if (auto k = keyName(line); k && sameName(*k, key))
            return std::string(trimmed(std::string_view(line).substr(line.find('=') + 1)));
    }
    return std::string(fallback);
}

bool privateProfile::writeString(std::string_view section, std::string_view key,
                                 std::string_view value) const {
    auto lines = readLines(path);
    const std::string entry = std::string(key) + "=" + std::string(value);
    std::optional<std::size_t> sectionAt;
    std::optional<std::size_t> lastInSection;
    bool done = false;
    for (std::size_t i = 0; i < lines.size() && !done; ++i) {
        if (auto name = sectionName(lines[i])) {
            // Only the first matching section is edited; the next section line of any name ends
            // the scan.
            if (sectionAt)
                break; // past our section
            if (sameName(*name, section)) {
                sectionAt = i;
                lastInSection = i;
            }
            continue;
        }
        if (!sectionAt)
            continue;
        // Blank lines do not move the insertion point: with "[A]", "x=1", "", "[B]", a new y=2
        // goes right after x=1, before the blank line.
        if (!trimmed(lines[i]).empty())
            lastInSection = i;
        if (auto k = keyName(lines[i]); k && sameName(*k, key)) {
            lines[i] = entry;
            done = true;
        }
    }
    if (!done) {
        if (sectionAt) {
            lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(*lastInSection + 1), entry);
        } else {
            if (!lines.empty() && !trimmed(lines.back()).empty())
                lines.emplace_back();
            lines.push_back("[" + std::string(section) + "]");
            lines.push_back(entry);
        }
    }
    std::ostringstream text;
    for (const auto& line : lines)
        text << line << '\n';
    std::ofstream out(path, std::ios::trunc);
    if (!out)
        return false;
    out << text.str();
    return static_cast<bool>(out.flush());
}
