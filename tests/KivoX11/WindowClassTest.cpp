// The real app on a real X server: its windows carry the class that the desktop entry's
// StartupWMClass names, so that docks and task bars tie them to the entry and its icon.
#include "tests/PlatformX11/X11Session.h"
#include "tests/Support/PrivateSessionBus.h"
#include "tests/Support/TempFolder.h"

#include <QProcess>
#include <QProcessEnvironment>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>

namespace {

class WindowClassTest : public kivo::testing::X11Session {
protected:
    xcb_atom_t atom(const char* name) {
        auto* reply = xcb_intern_atom_reply(
            other, xcb_intern_atom(other, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr);
        const xcb_atom_t found = reply ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
        std::free(reply);
        return found;
    }

    std::string property(xcb_window_t window, xcb_atom_t name, xcb_atom_t type) {
        auto* reply = xcb_get_property_reply(other, xcb_get_property(other, 0, window, name, type, 0, 1024), nullptr);
        std::string value;
        if (reply) {
            value.assign(static_cast<const char*>(xcb_get_property_value(reply)),
                         static_cast<std::size_t>(xcb_get_property_value_length(reply)));
            std::free(reply);
        }
        return value;
    }

    // The WM_CLASS of a window of `pid` that is on screen: instance, a NUL, class, a NUL.
    std::optional<std::string> windowClassOf(std::int64_t pid) {
        const xcb_atom_t pidAtom = atom("_NET_WM_PID");
        auto* tree = xcb_query_tree_reply(other, xcb_query_tree(other, root), nullptr);
        if (!tree) return std::nullopt;
        std::optional<std::string> found;
        const xcb_window_t* children = xcb_query_tree_children(tree);
        for (int i = 0; i < xcb_query_tree_children_length(tree) && !found; ++i) {
            auto* attributes =
                xcb_get_window_attributes_reply(other, xcb_get_window_attributes(other, children[i]), nullptr);
            const bool viewable = attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
            std::free(attributes);
            const std::string owner = property(children[i], pidAtom, XCB_ATOM_CARDINAL);
            std::uint32_t ownerPid = 0;
            if (owner.size() == sizeof ownerPid) std::memcpy(&ownerPid, owner.data(), sizeof ownerPid);
            if (viewable && ownerPid == pid) found = property(children[i], XCB_ATOM_WM_CLASS, XCB_ATOM_STRING);
        }
        std::free(tree);
        return found;
    }
};

std::string entryValue(const std::filesystem::path& entry, const std::string& key) {
    std::istringstream lines(kivo::test::readFile(entry));
    for (std::string line; std::getline(lines, line);)
        if (line.starts_with(key + "=")) return line.substr(key.size() + 1);
    return {};
}

} // namespace

TEST_F(WindowClassTest, TheAppsWindowsCarryTheClassItsDesktopEntryNames) {
    if (IsSkipped() || HasFatalFailure()) return;
    const std::string entryClass = entryValue(KIVO_DESKTOP_ENTRY, "StartupWMClass");
    ASSERT_FALSE(entryClass.empty()) << "the entry names the class of its windows";

    kivo::testing::PrivateSessionBus bus;
    const auto busError = bus.start();
    ASSERT_FALSE(busError) << *busError;
    kivo::test::TempFolder temp;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus.address());
    environment.insert(QStringLiteral("HOME"), QString::fromStdString(temp.path().string()));
    for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME", "XDG_RUNTIME_DIR"}) {
        const auto folder = temp.path() / name;
        std::filesystem::create_directories(folder);
        std::filesystem::permissions(folder, std::filesystem::perms::owner_all);
        environment.insert(QString::fromUtf8(name), QString::fromStdString(folder.string()));
    }
    QProcess app;
    app.setProcessEnvironment(environment);
    app.setProgram(QStringLiteral(KIVO_APP));
    app.start();
    ASSERT_TRUE(app.waitForStarted(10'000));

    // The first start shows the launcher.
    std::optional<std::string> windowClass;
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(kivo::test::patienceMilliseconds);
    while (!windowClass && std::chrono::steady_clock::now() < deadline) {
        windowClass = windowClassOf(app.processId());
        if (!windowClass) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    app.terminate();
    if (!app.waitForFinished(10'000)) app.kill();
    ASSERT_TRUE(windowClass) << "no window of the app came on screen";
    const auto separator = windowClass->find('\0');
    ASSERT_NE(separator, std::string::npos);
    const std::string className = windowClass->substr(separator + 1, windowClass->find('\0', separator + 1) - separator - 1);
    EXPECT_EQ(className, entryClass);
}
