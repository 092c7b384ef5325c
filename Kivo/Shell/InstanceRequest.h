#pragma once
// What a later launch of Kivo sends to the running one, and the sending itself with plain system
// calls: the `kivo` command sends it without loading Qt, which alone takes longer than a
// shortcut may. SingleInstance is the listening side and the locked decision at start-up.
#include <chrono>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kivo {

struct InstanceRequest {
    // The whole request; its end is the sender closing. A launch with arguments follows it with
    // each argument behind a NUL byte.
    static constexpr char showRequest[] = "show";
    // A longer request is refused as a whole.
    static constexpr std::size_t maximumRequestBytes = 16 * 1024;
    static constexpr std::string_view folderName = "Kivo";
    static constexpr std::string_view socketName = "instance.socket";
    // How long a launch waits for the running Kivo, and a connection may take to send its request.
    static constexpr std::chrono::milliseconds answerTimeout{2000};

    // What a launch with `arguments` (without the program path) sends.
    static std::string message(const std::vector<std::string>& arguments);

    // $XDG_RUNTIME_DIR when it is an absolute path, else the temporary folder ($TMPDIR or /tmp),
    // where a per-user folder name keeps users apart.
    static std::filesystem::path runtimeFolder(const std::optional<std::string>& xdgRuntimeDir,
                                               const std::optional<std::string>& tmpDir);
    // The same, read from this process's environment.
    static std::filesystem::path runtimeFolder();

    // A folder of ours that nobody else can write to, created owner-only when missing.
    // `privateOnly` also refuses one that others may read or enter, and narrows our own folder to
    // owner-only.
    static bool ownedFolder(const std::filesystem::path& path, bool privateOnly);

    // Sends the request to a Kivo listening below `runtimeFolder`, and says whether one took it.
    static bool send(const std::filesystem::path& runtimeFolder, const std::vector<std::string>& arguments);
};

} // namespace kivo
