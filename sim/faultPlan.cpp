/*
 * Turns fault rule texts into faultRule values and back, and decides for each received request
 * which rules fire. parse reads "kind:key=value,..." against the KIND_NAMES table, and toText
 * writes a rule back in the same form, leaving out most default values. faultPlan::apply walks the
 * entries in order, each with its own passed and fired counters: a matching rule first lets
 * `after` requests through, then fires until `times` is used up (0 never runs out). Every rule
 * that fires sets its flag in one shared faultDecision, so several faults can combine on one
 * exchange. lostEchoPossible reads the same counters.
 */
#include "sim/faultPlan.h"

#include "sim/textParsing.h"

#include <algorithm>
#include <stdexcept>

namespace sim {

namespace {

// Pairs each faultKind with its name in rule texts; KIND_NAMES is the one table read by parse, by
// faultKindName and by the error message that lists the known names.
struct kindName {
    faultKind kind;
    const char* name;
};

constexpr kindName KIND_NAMES[] = {
    {faultKind::NAK, "nak"},
    {faultKind::SILENCE, "silence"},
    {faultKind::BAD_CHECKSUM, "bad-checksum"},
    {faultKind::WRONG_LENGTH, "wrong-length"},
    {faultKind::UNSUPPORTED, "unsupported"},
    {faultKind::LOST_ECHO, "lost-echo"},
    {faultKind::DELAY, "delay"},
    {faultKind::PULL, "pull"},
    {faultKind::UNPLUG, "unplug"},
};

// Requests whose first payload byte is a softpot type; a rule's `types` filter is checked only
// against these two opcodes.
constexpr int OPCODE_SOFTPOT = 0x20;
constexpr int OPCODE_AUTO_TUNE = 0x1F;

// Accepts what parseNumber reads within 0..1000000 and otherwise throws naming the key and the
// text; callers add tighter bounds (opcode and types up to 255, times at least 1).
int parseCount(std::string_view key, std::string_view value) {
    const auto number = parseNumber(value);
    if (!number || *number < 0 || *number > 1000000) {
        throw std::invalid_argument(std::string(key) + " needs a number, not \"" + std::string(value) + "\"");
    }
    return static_cast<int>(*number);
}

} // namespace

// Linear search of KIND_NAMES; a kind missing from the table gives "?".
const char* faultKindName(faultKind kind) {
    for (const auto& k : KIND_NAMES) {
        if (k.kind == kind) {
            return k.name;
        }
    }
    return "?";
}

// The kind is the text before the first colon; without a colon the rule keeps its defaults.
// Example: "nak:after=2,times=3" gives NAK with after 2 and times 3.
faultRule faultRule::parse(std::string_view text) {
    text = trim(text);
    const auto colon = text.find(':');
    const std::string_view kindText = trim(text.substr(0, colon));
    faultRule rule;
    const auto* found = std::find_if(std::begin(KIND_NAMES), std::end(KIND_NAMES),
                                     [&](const kindName& k) { return kindText == k.name; });
    if (found == std::end(KIND_NAMES)) {
        std::string known;
        for (const auto& k : KIND_NAMES) {
            known += known.empty() ? "" : ", ";
            known += k.name;
        }
        throw std::invalid_argument("unknown fault \"" + std::string(kindText) + "\" (known: " + known + ")");
    }
    rule.kind = found->kind;
    // Set before the options are read, so a later ms= overrides the 500.
    if (rule.kind == faultKind::DELAY) {
        rule.delayMs = 500;
    }
    if (colon == std::string_view::npos) {
        return rule;
    }
    // Empty options are skipped, so "nak:" or a trailing comma is accepted; a repeated key takes
    // its last value.
    for (std::string_view option : split(text.substr(colon + 1), ',')) {
        option = trim(option);
        if (option.empty()) {
            continue;
        }
        const auto eq = option.find('=');
        if (eq == std::string_view::npos) {
            throw std::invalid_argument("fault option \"" + std::string(option) + "\" needs key=value");
        }
        const std::string_view key = trim(option.substr(0, eq));
        const std::string_view value = trim(option.substr(eq + 1));
        if (key == "after") {
            rule.after = parseCount(key, value);
        } else if (key == "times") {
            // Only the word "always" gives 0, which apply reads as no limit; a written 0 is
            // refused below.
            if (value == "always") {
                rule.times = 0;
            } else if (value == "once") {
                rule.times = 1;
            } else {
                rule.times = parseCount(key, value);
                if (rule.times == 0) {
                    throw std::invalid_argument("times must be at least 1 (or always)");
                }
            }
        } else if (key == "opcode") {
            rule.opcode = parseCount(key, value);
            if (rule.opcode > 255) {
                throw std::invalid_argument("opcode must be 0..255");
            }
        } else if (key == "types") {
            rule.types.clear();
            // '+' and '/' both separate, so "3+5" and "3/5" give the same list, which replaces any
            // earlier types option.
            for (std::string_view t : splitAny(value, "+/")) {
                const int type = parseCount(key, trim(t));
                if (type > 255) {
                    throw std::invalid_argument("softpot types are 0..255");
                }
                rule.types.push_back(type);
            }
        } else if (key == "ms") {
            rule.delayMs = parseCount(key, value);
        } else {
            throw std::invalid_argument("unknown fault option \"" + std::string(key) +
                                        "\" (known: after, times, opcode, types, ms)");
        }
    }
    return rule;
}

std::string faultRule::toText() const {
    std::string text = faultKindName(kind);
    std::vector<std::string> options;
    if (after != 0) {
        options.push_back("after=" + std::to_string(after));
    }
    // PULL and UNPLUG fire at most once whatever times says, so their times is not written.
    if (times != 1 && kind != faultKind::PULL && kind != faultKind::UNPLUG) {
        options.push_back(times == 0 ? "times=always" : "times=" + std::to_string(times));
    }
    if (opcode >= 0) {
        options.push_back("opcode=" + hexByte(opcode));
    }
    if (!types.empty()) {
        std::string list;
        for (int t : types) {
            list += (list.empty() ? "" : "+") + std::to_string(t);
        }
        options.push_back("types=" + list);
    }
    // DELAY always writes its ms, even the default 500; other kinds only when a delay was set,
    // since apply adds any rule's delay.
    if (kind == faultKind::DELAY || delayMs != 0) {
        options.push_back("ms=" + std::to_string(delayMs));
    }
    for (std::size_t i = 0; i < options.size(); ++i) {
        text += (i == 0 ? ":" : ",") + options[i];
    }
    return text;
}

// The opcode filter comes first; a rule with types then matches only softpot and auto-tune
// requests whose first payload byte is in the list.
bool faultRule::matches(std::span<const sbep::Byte> frame) const {
    const int op = sbep::frameOpcode(frame);
    if (opcode >= 0 && op != opcode) {
        return false;
    }
    if (types.empty()) {
        return true;
    }
    if (op != OPCODE_SOFTPOT && op != OPCODE_AUTO_TUNE) {
        return false;
    }
    const std::size_t header = sbep::frameHeaderSize(frame);
    // Both the announced length and the real size are checked so that frame[header] lies inside
    // the span.
    if (sbep::framePayloadLength(frame) < 1 || frame.size() <= header) {
        return false;
    }
    return std::find(types.begin(), types.end(), frame[header]) != types.end();
}

// No early exit: every rule is tried on each request, and flags and delays of all firing rules add
// up. Example: after=2,times=1 lets matching requests 1 and 2 pass, fires on the third, and is
// skipped from then on.
faultDecision faultPlan::apply(std::span<const sbep::Byte> frame) {
    faultDecision d;
    for (entry& e : entries_) {
        const bool terminal = e.rule.kind == faultKind::PULL || e.rule.kind == faultKind::UNPLUG;
        const int times = terminal ? 1 : e.rule.times;
        if (times != 0 && e.fired >= times) {
            continue;
        }
        if (!e.rule.matches(frame)) {
            continue;
        }
        // passed rises only on matching requests and stops once it reaches after.
        if (e.passed < e.rule.after) {
            ++e.passed;
            continue;
        }
        ++e.fired;
        d.applied.push_back(e.rule.toText());
        // Any answering fault may come late: a late refusal, a late NAK.
        d.delayMs += e.rule.delayMs;
        switch (e.rule.kind) {
        case faultKind::NAK:
            d.nak = true;
            break;
        case faultKind::SILENCE:
            d.silence = true;
            break;
        case faultKind::BAD_CHECKSUM:
            d.badChecksum = true;
            break;
        case faultKind::WRONG_LENGTH:
            d.wrongLength = true;
            break;
        case faultKind::UNSUPPORTED:
            d.unsupported = true;
            break;
        case faultKind::LOST_ECHO:
            d.lostEcho = true;
            break;
        case faultKind::DELAY:
            break;
        case faultKind::PULL:
            d.pull = true;
            break;
        // A radio that went away sends no echo either, so UNPLUG also sets lostEcho.
        case faultKind::UNPLUG:
            d.unplug = true;
            d.lostEcho = true;
            break;
        }
    }
    return d;
}

// Uses the same firing limits as apply but ignores after and the filters, so a rule still waiting
// for its requests counts as possible; a LOST_ECHO rule with times 0 stays possible forever.
bool faultPlan::lostEchoPossible() const {
    return std::any_of(entries_.begin(), entries_.end(), [](const entry& e) {
        const bool kindLosesEcho = e.rule.kind == faultKind::LOST_ECHO || e.rule.kind == faultKind::UNPLUG;
        const int times = e.rule.kind == faultKind::UNPLUG ? 1 : e.rule.times;
        return kindLosesEcho && (times == 0 || e.fired < times);
    });
}

} // namespace sim
