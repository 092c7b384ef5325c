/*
 * Holds fixed lookup tables. Four sets list event codes, lower-case words, container codes and
 * property codes. Three maps go from bundle id to display name and from capability id to hint and
 * to title. Each table is a function-local static, built once on the first call, thread-safely.
 * Each is returned by reference, so callers may keep the reference for the whole program run.
 */
#include "KivoCore/Capabilities/CapabilityPolicy.h"

namespace kivo::CapabilityPolicy {

const std::unordered_set<std::string>& blockedEvents() {
    static const std::unordered_set<std::string> events{
        "fndrlogo", "fndrrest", "fndrshut", "fndrslep", "fndrempt", "fndrejct", "ichtlogi",
        "ichtlogo", "miscttrm", "miscbegi", "miscendt", "prcsclic", "misccopy", "GURLGURL",
    };
    return events;
}

const std::unordered_set<std::string>& blockedWords() {
    // The entries are lower case, matching the output of Capability::words.
    static const std::unordered_set<std::string> words{
        "delete", "erase", "empty", "trash", "remove",  "wipe", "reset",
        "uninstall", "format", "restart", "shut", "log", "quit", "eject",
    };
    return words;
}

const std::unordered_set<std::string>& blockedContainers() {
    static const std::unordered_set<std::string> containers{"secp"};
    return containers;
}

const std::unordered_set<std::string>& blockedProperties() {
    static const std::unordered_set<std::string> properties{"qdel", "pFix", "warn", "pisf", "pvis", "xpsa", "usla"};
    return properties;
}

const std::unordered_map<std::string, std::string>& appNames() {
    // Keyed by bundle id; CapabilityCatalog::dictionary uses the value in place of the bundle's
    // file name.
    static const std::unordered_map<std::string, std::string> names{{"com.apple.systemevents", "System"}};
    return names;
}

const std::unordered_map<std::string, std::string>& hints() {
    // Keyed by the full capability id: "capability.", the bundle id, "/" and the operation key.
    static const std::unordered_map<std::string, std::string> hints{
        {"capability.com.apple.systemevents/aprp.thme",
         "Switch the Mac between the light and the dark appearance: dark mode, light mode, night mode"},
    };
    return hints;
}

const std::unordered_map<std::string, std::string>& titles() {
    // GNOME and KDE keep the dark colours on their Appearance page. The title keeps "Dark Mode",
    // the setting's name, which is what matching reads and what people type.
    static const std::unordered_map<std::string, std::string> titles{
        {"capability.com.apple.systemevents/aprp.thme", "System: Dark Mode of Appearance"},
    };
    return titles;
}

} // namespace kivo::CapabilityPolicy
