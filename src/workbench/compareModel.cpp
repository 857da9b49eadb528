#include "workbench/compareModel.h"

#include "operations/softpotComparison.h"

namespace {

constexpr int POINTS = 7;

std::string csvField(const std::string& text) {
    if (text.find_first_of(",\"\n") == std::string::npos)
        return text;
    std::string quoted = "\"";
    for (const char c : text) {
        if (c == '"')
            quoted += '"';
        quoted += c;
    }
    return quoted + "\"";
}

std::vector<std::pair<double, double>> curve(const softpotSection& s, const radioStorage& image) {
    std::vector<std::pair<double, double>> points;
    if (!s.present(image))
        return points;
    for (int n = 1; n <= s.count; ++n)
        if (const auto mhz = sectionPointMHz(s, image, n))
            points.emplace_back(*mhz, static_cast<double>(sectionValue(s, image, n)));
    return points;
}

} // namespace

std::vector<compareRow> compareRows(const radioStorage& a, const radioStorage& b) {
    std::vector<compareRow> rows;
    for (const identityDifference& d : compareIdentity(a, b))
        rows.push_back({d.field, "", d.first, d.second, true});
    for (const softpotDifference& d : compareArchives(a, b))
        rows.push_back({d.group, d.where, d.onlyInActual ? "-" : std::to_string(d.expected),
                        d.missing ? "-" : std::to_string(d.actual)});
    return rows;
}

std::vector<groupCurves> sevenPointCurves(const radioStorage& a, const radioStorage& b) {
    std::vector<groupCurves> groups;
    for (const softpotSection& s : softpotSections()) {
        if (s.count != POINTS || s.layout == sectionLayout::SINGLE || s.layout == sectionLayout::BYTES)
            continue;
        groupCurves g{s.title, curve(s, a), curve(s, b)};
        if (!g.a.empty() || !g.b.empty())
            groups.push_back(std::move(g));
    }
    return groups;
}

std::string compareCsv(const std::vector<compareRow>& rows, const std::string& labelA,
                       const std::string& labelB) {
    std::string csv = "Group,Point," + csvField(labelA) + "," + csvField(labelB) + "\n";
    for (const compareRow& r : rows)
        csv += csvField(r.group) + "," + csvField(r.point) + "," + csvField(r.a) + "," + csvField(r.b) + "\n";
    return csv;
}
