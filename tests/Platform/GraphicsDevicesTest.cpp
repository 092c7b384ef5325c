// Which device folders count as a reachable GPU. Access is judged as a user without privileges
// would meet it: run as root, the probe runs in a child that has dropped to `nobody`, since root
// may open any node and would hide a probe that ignores the permissions.
#include "Platform/Linux/GraphicsDevices.h"
#include "tests/Support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

using namespace kivo;
namespace fs = std::filesystem;

namespace {

constexpr uid_t nobody = 65534;

// 1 reachable, 0 not, -1 when the probe could not be run as a user.
int reachableForAUser(const fs::path& devices) {
    if (::geteuid() != 0) return GraphicsDevices(devices).hardwareReachable() ? 1 : 0;
    const pid_t child = ::fork();
    if (child < 0) return -1;
    if (child == 0) {
        if (::setgroups(0, nullptr) != 0 || ::setgid(nobody) != 0 || ::setuid(nobody) != 0) ::_exit(3);
        // The folder must be reachable at all, or every row would read as "no GPU".
        if (::access(devices.c_str(), X_OK) != 0) ::_exit(4);
        ::_exit(GraphicsDevices(devices).hardwareReachable() ? 1 : 0);
    }
    int status = 0;
    if (::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
    const int code = WEXITSTATUS(status);
    return code <= 1 ? code : -1;
}

} // namespace

TEST(GraphicsDevicesTest, CountsOnlyNodesTheUserCanOpenForReadingAndWriting) {
    struct Row {
        const char* name;
        std::vector<std::pair<const char*, mode_t>> nodes;
        bool reachable;
    };
    const Row rows[] = {
        {"no device folder at all", {}, false},
        {"render node open to the user", {{"dri/renderD128", 0666}}, true},
        {"render node the user may only read", {{"dri/renderD128", 0444}}, false},
        {"render node the user may not open", {{"dri/renderD128", 0000}}, false},
        // A display controller alone, as many VMs have, gives no rendering.
        {"card node without a render node", {{"dri/card0", 0666}}, false},
        {"second render node open", {{"dri/card0", 0666}, {"dri/renderD128", 0000}, {"dri/renderD129", 0666}}, true},
        {"a render node's name elsewhere", {{"renderD128", 0666}, {"dri/by-path/renderD128", 0666}}, false},
        {"NVIDIA control device", {{"nvidiactl", 0666}}, true},
        {"NVIDIA control device the user may not open", {{"nvidiactl", 0000}, {"dri/card0", 0666}}, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const test::TempFolder temp;
        fs::permissions(temp.path(), fs::perms(0755));
        for (const auto& [relative, mode] : row.nodes) {
            const fs::path node = temp.write(relative, "");
            for (fs::path folder = node.parent_path(); folder != temp.path(); folder = folder.parent_path())
                fs::permissions(folder, fs::perms(0755));
            fs::permissions(node, fs::perms(mode));
        }
        const int reachable = reachableForAUser(temp.path());
        ASSERT_NE(reachable, -1) << "the probe could not run as an unprivileged user";
        EXPECT_EQ(reachable == 1, row.reachable);
    }
}
