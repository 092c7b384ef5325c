// Reads and presses the menus of a real GTK program (mousepad) through the accessibility bus. GTK
// pads menu titles with blanks to align them; the launcher must see the bare names, or the privacy
// rules miss what File > Open Recent lists. An item that opens a modal dialog must leave the app
// taking input.
#include "KivoCore/Accessibility/AX.h"
#include "KivoCore/Accessibility/MenuPrivacy.h"
#include "KivoCore/Accessibility/MenuReader.h"
#include "Platform/KeyCodes.h"
#include "Platform/Linux/XTestEventPoster.h"
#include "Platform/Linux/XcbReply.h"
#include "Platform/Text.h"
#include "tests/AtspiX11/QtProgramTest.h"
#include "tests/Support/TempFolder.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cstring>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

using namespace kivo;
using kivo::testing::pollUntil;

namespace {

constexpr const char* editor = "/usr/bin/mousepad";

class AtspiGtkMenuTest : public kivo::testing::QtProgramTest {
protected:
    void SetUp() override {
        QtProgramTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        if (::access(editor, X_OK) != 0) GTEST_SKIP() << "needs mousepad";
        // A private home, so that the user's settings and recent files stay out of it.
        fixture = bus->launch({editor, "--disable-server"},
                              {"HOME=" + folder.path().string(), "XDG_CONFIG_HOME=" + (folder / "config").string(),
                               "XDG_DATA_HOME=" + (folder / "data").string(),
                               "XDG_CACHE_HOME=" + (folder / "cache").string()});
        ASSERT_GT(fixture, 0);
    }

    kivo::test::TempFolder folder;
};

// The program's windows on screen, by title, as a window manager would see them.
class Windows {
public:
    Windows() : connection_(xcb_connect(nullptr, nullptr)) {}
    ~Windows() { xcb_disconnect(connection_); }
    Windows(const Windows&) = delete;
    Windows& operator=(const Windows&) = delete;

    xcb_connection_t* connection() const { return connection_; }

    // The first mapped top-level window of `pid` whose title starts with `title`.
    std::optional<xcb_window_t> find(pid_t pid, std::string_view title) const {
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
        XcbReply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(connection_, xcb_query_tree(connection_, root), nullptr));
        if (!tree) return std::nullopt;
        const xcb_window_t* children = xcb_query_tree_children(tree.get());
        for (int at = 0; at < xcb_query_tree_children_length(tree.get()); ++at) {
            const xcb_window_t window = children[at];
            XcbReply<xcb_get_window_attributes_reply_t> attributes(
                xcb_get_window_attributes_reply(connection_, xcb_get_window_attributes(connection_, window), nullptr));
            if (!attributes || attributes->map_state != XCB_MAP_STATE_VIEWABLE) continue;
            if (property(window, "_NET_WM_PID", XCB_ATOM_CARDINAL) != std::to_string(pid)) continue;
            if (property(window, "_NET_WM_NAME", XCB_ATOM_ANY).starts_with(title)) return window;
        }
        return std::nullopt;
    }

    // Where a window manager would put the keyboard focus when the window comes up.
    void focus(xcb_window_t window) const {
        xcb_set_input_focus(connection_, XCB_INPUT_FOCUS_POINTER_ROOT, window, XCB_CURRENT_TIME);
        std::free(xcb_get_input_focus_reply(connection_, xcb_get_input_focus(connection_), nullptr));
    }

private:
    // A cardinal as its decimal text, anything else as its bytes.
    std::string property(xcb_window_t window, const char* name, xcb_atom_t type) const {
        const xcb_atom_t atom = xcbAtom(connection_, name);
        if (atom == XCB_ATOM_NONE) return {};
        XcbReply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
            connection_, xcb_get_property(connection_, 0, window, atom, type, 0, 256), nullptr));
        if (!reply) return {};
        const auto* value = static_cast<const char*>(xcb_get_property_value(reply.get()));
        const int length = xcb_get_property_value_length(reply.get());
        if (type == XCB_ATOM_CARDINAL) {
            if (length < 4) return {};
            std::uint32_t number = 0;
            std::memcpy(&number, value, sizeof number);
            return std::to_string(number);
        }
        return std::string(value, static_cast<std::size_t>(length));
    }

    xcb_connection_t* connection_;
};

// Types printable ASCII on a US layout, as the user would.
bool typeText(EventPoster& poster, std::string_view text) {
    for (const char c : text) {
        const auto keysym = static_cast<std::uint32_t>(static_cast<unsigned char>(c));
        const auto code = keycodes::macKeyCode(keysym);
        if (!code) return false;
        const int shift = keycodes::keysym(*code) == keysym ? 0 : keycodes::shiftKey;
        if (!poster.postKeystroke(*code, shift)) return false;
    }
    return true;
}

} // namespace

TEST_F(AtspiGtkMenuTest, PaddedTitlesAreReadBareSoTheRecentMenuIsData) {
    std::vector<Command> commands;
    const bool listed = pollUntil(startLimit, [&] {
        commands = MenuReader::commands(*ax, fixture, "mousepad");
        return std::any_of(commands.begin(), commands.end(), [](const Command& c) { return c.title().starts_with("New Window"); });
    });
    ASSERT_TRUE(listed) << commands.size() << " commands read";
    for (const auto& command : commands) {
        EXPECT_EQ(command.title(), text::trimmed(command.title())) << "[" << command.title() << "]";
        EXPECT_EQ(command.detail(), text::trimmed(command.detail())) << "[" << command.detail() << "]";
    }
    // Under File > Open Recent, which is data only when the menu's title is read bare.
    const auto clear = std::find_if(commands.begin(), commands.end(),
                                    [](const Command& c) { return c.title() == "Clear History"; });
    ASSERT_NE(clear, commands.end());
    EXPECT_EQ(clear->id(), "menu.mousepad.File" + std::string(MenuReader::displaySeparator) + "Open Recent.Clear History");
    EXPECT_TRUE(MenuPrivacy::isData(*clear));
}

TEST_F(AtspiGtkMenuTest, ADialogOpenedFromTheMenusTakesWhatIsTypedIntoIt) {
    std::vector<Command> commands;
    const auto saveAs = [&] {
        return std::find_if(commands.begin(), commands.end(), [](const Command& c) { return c.title().starts_with("Save As"); });
    };
    ASSERT_TRUE(pollUntil(startLimit, [&] {
        commands = MenuReader::commands(*ax, fixture, "mousepad");
        return saveAs() != commands.end();
    }));
    Windows windows;
    std::optional<xcb_window_t> editor;
    ASSERT_TRUE(pollUntil(startLimit, [&] { return (editor = windows.find(fixture, "Untitled")).has_value(); }));
    // The launcher has gone and the app has the focus back when the item is pressed.
    windows.focus(*editor);

    EXPECT_TRUE(saveAs()->target().getIf<Command::Target::MenuItem>()->item.press());
    std::optional<xcb_window_t> dialog;
    ASSERT_TRUE(pollUntil(std::chrono::seconds(10), [&] { return (dialog = windows.find(fixture, "Save As")).has_value(); }));
    windows.focus(*dialog);
    // The app is read again while its dialog is up, as the launcher's read-ahead does when the
    // dialog's window becomes the active one.
    EXPECT_EQ(AX::attribute<std::string>(ax->applicationElement(fixture), "AXTitle"), "mousepad");

    const auto saved = folder.path() / "Typed Name.txt";
    XTestEventPoster poster(windows.connection());
    ASSERT_TRUE(typeText(poster, saved.string()));
    // The dialog takes Return once it has looked at the typed folder.
    bool savedUnderTheTypedName = false;
    for (int attempt = 0; attempt < 30 && !savedUnderTheTypedName; ++attempt) {
        if (windows.find(fixture, "Save As")) poster.postKeystroke(keycodes::returnKey, 0);
        savedUnderTheTypedName = pollUntil(std::chrono::milliseconds(300), [&] { return std::filesystem::exists(saved); });
    }
    EXPECT_TRUE(savedUnderTheTypedName) << "the dialog never saved under the typed name";
    EXPECT_EQ(AX::attribute<std::string>(ax->applicationElement(fixture), "AXTitle"), "mousepad")
        << "the app stopped answering";
}

// The launcher reads the front app's menus on several worker threads at once (a read-ahead and
// the opening's own read). No thread runs GLib's default main context, where libatspi keeps the
// direct connection it opens to each app (Kivo's main thread runs Qt's own loop): the connection
// is read only inside the calls, under the backend's lock.
TEST_F(AtspiGtkMenuTest, MenusReadOnSeveralWorkerThreadsAtOnceStayWhole) {
    std::size_t whole = 0;
    ASSERT_TRUE(pollUntil(startLimit, [&] { return (whole = MenuReader::commands(*ax, fixture, "mousepad").size()) > 10; }));
    std::atomic<int> reads = 0;
    std::atomic<int> incomplete = 0;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    {
        std::vector<std::jthread> readers;
        for (int thread = 0; thread < 3; ++thread)
            readers.emplace_back([&] {
                while (std::chrono::steady_clock::now() < until) {
                    ++(MenuReader::commands(*ax, fixture, "mousepad").size() == whole ? reads : incomplete);
                }
            });
    }
    EXPECT_EQ(incomplete.load(), 0) << "of " << reads.load() + incomplete.load() << " reads";
    EXPECT_GT(reads.load(), 0);
}
