#pragma once
// The rows of the built-in catalog, kept apart from the code that caches them.
#include "KivoCore/Catalog/Catalog.h"
#include "Platform/Url.h"

#include <string_view>
#include <vector>

namespace kivo::catalog_tables {

std::vector<Command> settings(std::string_view menuBarPaneTitle);
// home is the directory URL of the user's home folder.
std::vector<Command> actions(const Url& home);
Catalog::AppHints appHints();

} // namespace kivo::catalog_tables
