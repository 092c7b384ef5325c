#pragma once
// Makes a folder a real git work tree with the git program, for tests of what a search folder
// lists when it is one.
#include <spawn.h>
#include <sys/wait.h>

#include <filesystem>
#include <stdexcept>
#include <string>

extern char** environ;

namespace kivo::test {

inline void gitInit(const std::filesystem::path& folder) {
    std::filesystem::create_directories(folder);
    std::string program = "git", init = "init", quiet = "-q", where = folder.string();
    char* argv[] = {program.data(), init.data(), quiet.data(), where.data(), nullptr};
    pid_t child = 0;
    if (::posix_spawnp(&child, "git", nullptr, nullptr, argv, environ) != 0) throw std::runtime_error("git not found");
    int status = 0;
    if (::waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0 ||
        !std::filesystem::is_directory(folder / ".git"))
        throw std::runtime_error("git init failed in " + where);
}

} // namespace kivo::test
