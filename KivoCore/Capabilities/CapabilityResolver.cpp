/*
 * Resolves one capability against a parsed query into action rows. rows first collects the typed
 * toggles, then picks a builder by the capability's value kind: command when there is no value,
 * toggles for booleans, numbers for integers, choices for enumerations. Each value builder fills
 * an Offer. rows returns the Offer's matched rows with repeated keys removed; failing that, its
 * presets when they are wanted and nothing was typed; failing that, a single request row holding
 * the prompt.
 */
#include "KivoCore/Capabilities/CapabilityResolver.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>
#include <set>
#include <string>

namespace kivo {

namespace {

using Value = AppleEventCall::Value;

// What one kind of value offers: the rows the query selects, the ready-made rows for an
// empty query, and what to ask for when neither applies.
struct Offer {
    // Rows selected by the typed values or words; always tried first.
    std::vector<ResolvedAction> rows;
    // Returned only when no row matched, presets are wanted and the query holds no typed values.
    std::vector<ResolvedAction> presets;
    std::string prompt;
};

// Builds a row that sends the capability's Apple event with the optional value. `key` is what
// unique compares, so two rows with one key collapse into the first.
ResolvedAction send(const Capability& capability, std::optional<Value> value, std::string detail, std::string key) {
    return {ActionInvocation::appleEvent({capability.app(), capability.operation(), std::move(value)}),
            std::move(detail), std::move(key)};
}

ResolvedAction toggleRow(const Capability& capability, bool isOn) {
    return isOn ? send(capability, Value::boolean(true), "Turn on", "on")
                : send(capability, Value::boolean(false), "Turn off", "off");
}

ResolvedAction enumeratorRow(const Capability& capability, const Capability::Enumerator& enumerator) {
    return send(capability, Value::enumerator(enumerator.code), Capability::titled(enumerator.name),
                "enum." + enumerator.code);
}

// A row without an invocation; it only shows `detail`, such as what to type.
ResolvedAction request(std::string detail) { return {std::nullopt, std::move(detail), "request"}; }

ResolvedAction command(const Capability& capability, const std::vector<ParsedValue>& values) {
    // A delay, clock time, percent or number typed for a command that takes no value gives an
    // explanation instead of running the command.
    const bool takesValue = std::any_of(values.begin(), values.end(), [](const ParsedValue& value) {
        return value.getIf<ParsedValue::Delay>() || value.getIf<ClockTime>() || value.getIf<ParsedValue::Percent>() ||
               value.getIf<ParsedValue::Number>();
    });
    if (takesValue) return request("Runs at once, and takes no value");
    return send(capability, std::nullopt, "", "now");
}

Offer toggles(const Capability& capability, const std::vector<bool>& toggles) {
    Offer offer;
    for (bool isOn : toggles) offer.rows.push_back(toggleRow(capability, isOn));
    // Only a property gets the switch preset; a command with a boolean value is offered just on
    // and off.
    if (capability.operation().getIf<Capability::Operation::Property>())
        offer.presets.push_back(send(capability, Value::flipped(), "Switch", "flip"));
    offer.presets.push_back(toggleRow(capability, true));
    offer.presets.push_back(toggleRow(capability, false));
    offer.prompt = "Type on or off";
    return offer;
}

Offer numbers(const Capability& capability, const std::vector<ParsedValue>& values) {
    Offer offer;
    for (const auto& value : values) {
        std::optional<std::int64_t> number;
        if (const auto* percent = value.getIf<ParsedValue::Percent>()) number = percent->value;
        if (const auto* plain = value.getIf<ParsedValue::Number>()) number = plain->value;
        // A value outside the 32-bit range gives no row, because it is cast to int32 below. For
        // example, 5000000000 is skipped and, with nothing else typed, the prompt is shown. A
        // percent and a plain number of the same value both make a row, and unique later keeps one
        // of them.
        if (!number || *number < std::numeric_limits<std::int32_t>::min() ||
            *number > std::numeric_limits<std::int32_t>::max())
            continue;
        offer.rows.push_back(send(capability, Value::integer(static_cast<std::int32_t>(*number)),
                                  std::to_string(*number), "int." + std::to_string(*number)));
    }
    offer.prompt = "Type a number";
    return offer;
}

// The query's words that do not name the capability itself; toggles count as "on" and "off"
// again, so that a choice named on or off can be picked.
std::vector<std::string> words(const std::string& remainder, const std::vector<bool>& toggles,
                               const Capability& capability) {
    auto list = Capability::words(remainder);
    // A typed toggle comes back as a word, so "on" or "off" still reaches an enumerator of that
    // name.
    for (bool isOn : toggles) list.push_back(isOn ? "on" : "off");
    auto own = Capability::words(capability.name());
    if (capability.container()) {
        auto containerWords = Capability::words(*capability.container());
        own.insert(own.end(), containerWords.begin(), containerWords.end());
    }
    // Each of the capability's own words removes only one occurrence, so "dark dark" against the
    // name "dark mode" leaves one "dark".
    for (const auto& word : own) {
        if (auto found = std::find(list.begin(), list.end(), word); found != list.end()) list.erase(found);
    }
    return list;
}

Offer choices(const Capability& capability, const std::vector<Capability::Enumerator>& enumerators,
              const std::vector<std::string>& words) {
    Offer offer;
    offer.prompt = "Type one of: ";
    for (std::size_t i = 0; i < enumerators.size(); ++i) {
        offer.presets.push_back(enumeratorRow(capability, enumerators[i]));
        // The prompt lists at most the first four enumerator names; with six choices, the last two
        // are left out of the text but are still presets.
        if (i < 4) offer.prompt += (i > 0 ? ", " : "") + enumerators[i].name;
    }

    const auto occurs = [&words](const std::string& word) {
        return std::find(words.begin(), words.end(), word) != words.end();
    };
    std::vector<std::size_t> counts;
    for (std::size_t i = 0; i < enumerators.size(); ++i) {
        const auto ownWords = Capability::words(enumerators[i].name);
        // An enumerator counts as a full match when every word of its name occurs among the words,
        // and every full match is kept.
        if (std::all_of(ownWords.begin(), ownWords.end(), occurs)) offer.rows.push_back(offer.presets[i]);
        counts.push_back(static_cast<std::size_t>(std::count_if(ownWords.begin(), ownWords.end(), occurs)));
    }
    if (!offer.rows.empty()) return offer;

    // Without a full match, the rows are the enumerators sharing the most words with the query.
    // For example, with the words {dark}, "Dark Blue" and "Dark Red" both count 1 and both become
    // rows, while "Light" counts 0. When the best count is 0, no row is offered.
    const std::size_t best = counts.empty() ? 0 : *std::max_element(counts.begin(), counts.end());
    if (best == 0) return offer;
    for (std::size_t i = 0; i < enumerators.size(); ++i) {
        if (counts[i] == best) offer.rows.push_back(offer.presets[i]);
    }
    return offer;
}

// Keeps the first row of each key in order; typing "on on" gives two "on" rows, which collapse to
// one.
std::vector<ResolvedAction> unique(const std::vector<ResolvedAction>& rows) {
    std::vector<ResolvedAction> kept;
    std::set<std::string> seen;
    for (const auto& row : rows) {
        if (seen.insert(row.key).second) kept.push_back(row);
    }
    return kept;
}

} // namespace

std::vector<ResolvedAction> CapabilityResolver::rows(const Capability& capability, const ParsedQuery& query,
                                                     bool offersPresets) {
    // Gathered before the kind is known, because both toggles and words read them.
    std::vector<bool> typedToggles;
    for (const auto& value : query.values) {
        if (const auto* toggle = value.getIf<ParsedValue::Toggle>()) typedToggles.push_back(toggle->isOn);
    }

    // A capability without a value is a bare command, whatever `offersPresets` says.
    if (!capability.value()) return {command(capability, query.values)};

    Offer offer;
    const auto& kind = capability.value()->variant();
    if (std::holds_alternative<Capability::Value::Boolean>(kind)) {
        offer = toggles(capability, typedToggles);
    } else if (std::holds_alternative<Capability::Value::Integer>(kind)) {
        offer = numbers(capability, query.values);
    } else {
        // The remaining kind can only be an enumeration; std::get would throw on any other.
        const auto& enumerators = std::get<Capability::Value::Enumeration>(kind).enumerators;
        offer = choices(capability, enumerators, words(query.remainder, typedToggles, capability));
    }

    if (!offer.rows.empty()) return unique(offer.rows);
    if (offersPresets && query.values.empty() && !offer.presets.empty()) return unique(offer.presets);
    // Reached when nothing matched and presets are not allowed, a value was typed, or there are no
    // presets. This keeps the result from ever being empty.
    return {request(offer.prompt)};
}

} // namespace kivo
