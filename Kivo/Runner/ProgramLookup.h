#pragma once
// Finds the program a call names before it is started, so that a missing tool is known while
// the panel can still say so: a path is used where it is, else its file name is looked up on
// the search path, as a shell would.
#include <optional>
#include <string>
#include <string_view>

namespace kivo {

class ProgramLookup {
public:
    // `searchPath` is a PATH value: folders separated by colons, empty entries ignored.
    explicit ProgramLookup(std::string searchPath) : searchPath_(std::move(searchPath)) {}
    // This process's PATH, or the usual system folders without one.
    static ProgramLookup fromEnvironment();

    // The executable file to start for `program`, or none when there is no such file.
    std::optional<std::string> find(const std::string& program) const;
    // The name a user would install: the file name of the path.
    static std::string_view displayName(std::string_view program);

private:
    std::string searchPath_;
};

} // namespace kivo
