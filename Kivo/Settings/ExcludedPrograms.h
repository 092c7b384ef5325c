#pragma once
// The excluded-app ids as the programs of this desktop they stand for. The stored list keeps the
// ids other systems give the same password managers, which peers and older files rely on; shown,
// each program is one line under its Linux id and name, and ids of programs that do not run here
// (macOS apps) are kept but not shown.
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace kivo {

struct ExcludedPrograms {
    ExcludedPrograms() = delete;

    struct Program {
        std::string id;    // shown, and what a removal names
        std::string name;
        friend bool operator==(const Program&, const Program&) = default;
    };

    // One line per program, by shown id in byte order.
    static std::vector<Program> shown(const std::map<std::string, std::string>& stored);
    // The stored ids that the line `id` stands for: the id itself and the other ids of its program.
    static std::vector<std::string> idsOf(std::string_view id);
    // Whether an id names a program that cannot run on this system.
    static bool isForeign(std::string_view id);
};

} // namespace kivo
