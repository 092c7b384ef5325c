/*
 * Maps each section to its raw text and back, and builds the switcher's options by filtering
 * allCompanionSections, so the switcher keeps the declared order with Behavior left out.
 */
#include "Kivo/Settings/CompanionSection.h"

namespace kivo {

std::string_view rawValue(CompanionSection section) {
    switch (section) {
    case CompanionSection::general: return "General";
    case CompanionSection::privacy: return "Privacy";
    case CompanionSection::clipboard: return "Clipboard";
    case CompanionSection::behavior: return "Behavior";
    case CompanionSection::about: return "About";
    }
    // Reached only for a value outside the enum's named cases, which falls back to General's text.
    return "General";
}

std::optional<CompanionSection> companionSectionFromRaw(std::string_view raw) {
    // The match is exact and case-sensitive, so "general" finds nothing and yields none.
    for (CompanionSection section : allCompanionSections)
        if (rawValue(section) == raw) return section;
    return std::nullopt;
}

bool isListedInSwitcher(CompanionSection section) { return section != CompanionSection::behavior; }

std::vector<CompanionSection> switcherSections() {
    std::vector<CompanionSection> sections;
    for (CompanionSection section : allCompanionSections)
        if (isListedInSwitcher(section)) sections.push_back(section);
    return sections;
}

} // namespace kivo
