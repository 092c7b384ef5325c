/*
 * Answers each UserFolders query through XdgDirectories, so the environment is read again on every
 * call rather than kept.
 */
#include "Platform/Linux/XdgUserFolders.h"

#include "Platform/Linux/XdgDirectories.h"

namespace kivo {

std::optional<std::filesystem::path> XdgUserFolders::home() const { return XdgDirectories::accountHome(); }

std::filesystem::path XdgUserFolders::dataHome() const { return XdgDirectories::dataHome(); }

std::filesystem::path XdgUserFolders::configHome() const { return XdgDirectories::configHome(); }

} // namespace kivo
