#pragma once
// Turns application bundles into launcher commands for the actions their scripting
// definitions offer. Stateless; runs on the command-list build's background task.
#include "KivoCore/Capabilities/Capability.h"
#include "KivoCore/Commands/Command.h"
#include "Platform/Bytes.h"
#include "Platform/Url.h"

#include <functional>
#include <optional>
#include <vector>

namespace kivo::CapabilityCatalog {

// The bundles read before the installed apps: System Events.
const std::vector<Url>& systemApps();

// One bundle's scripting definition and the app it describes.
struct ScriptingDefinition {
    Capability::App app;
    Bytes data;
    friend bool operator==(const ScriptingDefinition&, const ScriptingDefinition&) = default;
};
using DefinitionLoader = std::function<std::optional<ScriptingDefinition>(const Url& bundle)>;

// The capability commands of the given bundles, /System first, then /Applications, then the
// rest, one bundle per bundle id and per display name. Never fails: a bundle that cannot be
// read contributes nothing.
std::vector<Command> commands(const std::vector<Url>& urls);
// The same with bundles read through load in place of the disk.
std::vector<Command> commands(const std::vector<Url>& urls, const DefinitionLoader& load);

// Locates and reads the bundle's scripting definition through its Info.plist. Nothing when
// the bundle id is malformed, the definition is not a plain file name in Contents/Resources,
// or the file is missing, not a regular file or larger than the reader accepts.
std::optional<ScriptingDefinition> dictionary(const Url& bundle);

} // namespace kivo::CapabilityCatalog
