#pragma once
// What a later launch of Kivo sends to the running one, and the sending itself with plain system
// calls: the `kivo` command sends it without loading Qt, which alone takes longer than a
// shortcut may. SingleInstance is the listening side and the locked decision at start-up.
#include <chrono>
#include <cstddef>
#include <filesystem>
#include <functional>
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
    // How long a launch waits to hand its request to the running Kivo, and a connection may take
    // to send its request. Once handed over, the launch waits for Kivo to read it however long
    // that takes: a request given up on would still be read, and obeyed twice if sent again.
    static constexpr std::chrono::milliseconds answerTimeout{2000};

    // What a launch with `arguments` (without the program path) sends.
    static std::string message(const std::vector<std::string>& arguments);

    // The socket's file name, which belongs to the Kivo that holds `lockFile`: Kivos of other
    // data folders (other HOMEs of one user) may share the runtime or the temporary folder, and
    // must neither take each other's launches nor replace each other's socket.
    static std::string socketName(const std::filesystem::path& lockFile);

    // $XDG_RUNTIME_DIR when it is an absolute path, else the temporary folder ($TMPDIR or /tmp),
    // where a per-user folder name keeps users apart.
    static std::filesystem::path runtimeFolder(const std::optional<std::string>& xdgRuntimeDir,
                                               const std::optional<std::string>& tmpDir);
    // The same, read from this process's environment.
    static std::filesystem::path runtimeFolder();
    // The per-user folder in the temporary folder, read from this process's environment.
    static std::filesystem::path temporaryRuntimeFolder();

    // Why `path` cannot be a folder of ours that nobody else can write to, in one sentence that
    // says how to mend it; none when it can (it is then made owner-only when missing).
    // `privateOnly` also refuses one that others may read or enter, and narrows our own folder to
    // owner-only. With `create` false a missing folder is a problem too.
    static std::optional<std::string> folderProblem(const std::filesystem::path& path, bool privateOnly,
                                                    bool create = true);
    static bool ownedFolder(const std::filesystem::path& path, bool privateOnly) {
        return !folderProblem(path, privateOnly);
    }

    // Where the socket goes: the Kivo folder of `runtimeFolder` or, when that cannot be used, the
    // one in `fallbackRuntimeFolder`, which only this user can reach.
    struct Place {
        std::optional<std::filesystem::path> folder;  // none when neither can be used
        std::optional<std::string> problem;  // what is wrong with the first, and how to mend it
    };
    static Place place(const std::filesystem::path& runtimeFolder, const std::filesystem::path& fallbackRuntimeFolder);
    // The one line that tells the user about `place`'s problem; none when there is none.
    static std::optional<std::string> notice(const Place& place);

    // Sends the request to the Kivo of `lockFile` listening below `runtimeFolder` (or the fallback
    // folder), and says whether it took it. Makes no folder.
    // `stillWaiting` is called once when Kivo has not read the request within answerTimeout.
    static bool send(const std::filesystem::path& runtimeFolder, const std::filesystem::path& fallbackRuntimeFolder,
                     const std::filesystem::path& lockFile, const std::vector<std::string>& arguments,
                     const std::function<void()>& stillWaiting = {});
    // Sends the request to the socket at `socketPath` (handing it over may take up to
    // answerTimeout) and waits for the listener to close the connection, without a deadline.
    // Only an orderly close means it read the request: a Kivo that quits, or one that never
    // accepts, closes with the request unread, which resets the connection, and that launch must
    // then start Kivo itself rather than count it delivered.
    static bool sendTo(const std::filesystem::path& socketPath, const std::vector<std::string>& arguments,
                       const std::function<void()>& stillWaiting = {});
};

} // namespace kivo
