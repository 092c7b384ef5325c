#pragma once
// The running Kivo's claim on the user's Kivo: a lock on a file in the user's data folder, beside
// the history, held for as long as the process lives and freed by the system when it ends, however
// it ends. It keeps a second Kivo from starting even where no socket can be shared, and lets a
// launch during a quit wait for the quitting Kivo to be gone. Plain system calls, no Qt.
#include <filesystem>
#include <optional>
#include <string>

namespace kivo {

class InstanceLock {
public:
    enum class State {
        held,         // this process holds it
        busy,         // another process does
        unavailable,  // the file cannot be opened or locked; see problem()
    };

    explicit InstanceLock(std::filesystem::path file);
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    // Tries without waiting; once held, it stays held.
    State tryLock();
    bool isHeld() const { return held_; }
    // The process that holds it, as its holder wrote itself down.
    std::optional<long> holder() const;
    const std::filesystem::path& file() const { return file_; }
    const std::optional<std::string>& problem() const { return problem_; }

    // The file in the data folder (`dataHome`, ~/.local/share when none is given).
    static std::filesystem::path defaultFile(const std::optional<std::filesystem::path>& dataHome,
                                             const std::optional<std::filesystem::path>& home);

private:
    std::filesystem::path file_;
    int fd_ = -1;
    bool held_ = false;
    std::optional<std::string> problem_;
};

} // namespace kivo
