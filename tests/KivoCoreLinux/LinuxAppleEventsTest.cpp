// Apple events on Linux: the desktop's settings that Kivo ships as a scriptable bundle are read
// by the capability catalog and switched through the real gsettings (on a private keyfile
// backend, never the machine's own settings); every other app is reported as not running, in
// the system's own words.
#include "KivoCore/AppleEvents/AppleEventSender.h"
#include "KivoCore/Capabilities/CapabilityCatalog.h"
#include "Platform/Linux/DesktopSettingsHost.h"
#include "Platform/Linux/LinuxDesktopAppearance.h"
#include "Platform/Linux/PosixProcessLauncher.h"
#include "Platform/ToolRun.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <future>
#include <unistd.h>

using namespace kivo;

namespace {

// The bundle is found two folders above the fixtures folder, under Kivo/Resources; the first two
// tests canonicalize it before use, the last uses it as it stands.
const std::filesystem::path shippedBundle =
    std::filesystem::path(KIVO_FIXTURES).parent_path().parent_path() / "Kivo/Resources/DesktopSettings.app";
// The id the catalog is expected to give the bundle's only command, checked against the command
// read back in the first test.
constexpr const char* darkModeID = "capability.com.apple.systemevents/aprp.thme";

// Turns the callback-based send into a blocking call: the callback fulfils a promise and the
// caller waits on its future. The result is nullopt when the sender reports success, else the
// failure it reported.
std::optional<AppleEventSender::Failure> sent(AppleEventSender& sender, const AppleEventCall& call) {
    std::promise<std::optional<AppleEventSender::Failure>> done;
    auto result = done.get_future();
    sender.send(call, [&done](std::optional<AppleEventSender::Failure> failure) { done.set_value(std::move(failure)); });
    // The bound only keeps a broken sender from hanging the run.
    if (result.wait_for(std::chrono::seconds(20)) != std::future_status::ready) {
        ADD_FAILURE() << "no answer";
        return std::nullopt;
    }
    return result.get();
}

// Sets a variable for the life of a test and puts the old value back.
class ScopedVariable {
public:
    // The old value is saved only if the variable was set, so the destructor knows whether to
    // restore it or unset it; a nullopt value unsets the variable for the test's life.
    ScopedVariable(const char* name, const std::optional<std::string>& value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value) setenv(name, value->c_str(), 1);
        else unsetenv(name);
    }
    ~ScopedVariable() {
        if (old_) setenv(name_, old_->c_str(), 1);
        else unsetenv(name_);
    }

private:
    // Only the pointer is kept, so the name must outlive the object; every caller here passes a
    // string literal.
    const char* name_;
    std::optional<std::string> old_;
};

// gsettings on a keyfile of its own in a scratch config folder: the children started here
// inherit these variables, and never reach the session's dconf.
class PrivateGsettings : public ::testing::Test {
protected:
    // The scratch folder's name carries the process id, so separate test processes get separate
    // folders. folder_ is declared before the ScopedVariables, so it is built before configHome_
    // reads it. Unsetting the session bus address keeps gsettings off the user's dconf.
    PrivateGsettings()
        : folder_(std::filesystem::path(::testing::TempDir()) / ("kivo-gsettings-" + std::to_string(getpid()))),
          configHome_("XDG_CONFIG_HOME", folder_.string()),
          backend_("GSETTINGS_BACKEND", "keyfile"),
          bus_("DBUS_SESSION_BUS_ADDRESS", std::nullopt) {
        std::filesystem::create_directories(folder_);
    }
    ~PrivateGsettings() override { std::filesystem::remove_all(folder_); }

    // A skip in SetUp skips the test body as well, so the tests can dereference gsettings_ freely.
    void SetUp() override {
        gsettings_ = ProgramLookupless::find("gsettings");
        if (!gsettings_) GTEST_SKIP() << "gsettings is not installed";
    }

    // Returns gsettings' raw output, quotes and trailing newline included, as in "'default'\n". It
    // returns an empty string when the run never ended.
    std::string get(const std::string& key) {
        const ToolRun run =
            ToolRun::run(launcher_, *gsettings_, {"get", "org.gnome.desktop.interface", key}, std::chrono::seconds(10));
        EXPECT_TRUE(run.succeeded()) << run.failure();
        return run.ended ? run.ended->output : std::string();
    }

    // The search path without the app's program lookup, which lives above the engine.
    struct ProgramLookupless {
        // Returns the first of the three folders, in this order, holding a file the test may
        // execute; nullopt if none does.
        static std::optional<std::string> find(const std::string& program) {
            for (const char* folder : {"/usr/bin", "/bin", "/usr/local/bin"}) {
                const auto path = std::filesystem::path(folder) / program;
                if (::access(path.c_str(), X_OK) == 0) return path.string();
            }
            return std::nullopt;
        }
    };

    // A desktop that reports itself as GNOME and finds programs through the fixed folders above.
    LinuxDesktopAppearance::Setup gnome() const {
        LinuxDesktopAppearance::Setup setup;
        setup.desktopNames = {"GNOME"};
        setup.findProgram = ProgramLookupless::find;
        return setup;
    }

    std::filesystem::path folder_;
    ScopedVariable configHome_, backend_, bus_;
    PosixProcessLauncher launcher_;
    std::optional<std::string> gsettings_;
};

} // namespace

// The catalog must yield exactly one command from the shipped bundle; its capability is then taken
// from the definition inside the command's target.
TEST_F(PrivateGsettings, TheShippedDarkModeRowSwitchesTheDesktopThroughGsettings) {
    const Url bundle = Url::fileURL(std::filesystem::canonical(shippedBundle).string(), true);
    const std::vector<Command> commands = CapabilityCatalog::commands({bundle});
    ASSERT_EQ(commands.size(), 1u);
    const Command& darkMode = commands[0];
    EXPECT_EQ(darkMode.id(), darkModeID);
    EXPECT_EQ(darkMode.title(), "System: Dark Mode of Appearance");
    EXPECT_EQ(darkMode.hint(), "Switch the Mac between the light and the dark appearance: dark mode, light mode, night mode");
    const auto& capability = darkMode.target()
                                 .getIf<Command::Target::Definition>()
                                 ->definition.getIf<ActionDefinition::Capability>()
                                 ->capability;

    LinuxDesktopAppearance appearance(launcher_, gnome());
    // The host is given this test process's own id.
    DesktopSettingsHost host(bundle, static_cast<std::int32_t>(getpid()), appearance);
    AppleEventSender sender(host);
    const auto call = [&](AppleEventCall::Value value) {
        return AppleEventCall{capability.app(), capability.operation(), value};
    };
    // The keyfile starts empty, so the schema's default is what is read before anything is sent.
    ASSERT_EQ(get("color-scheme"), "'default'\n");

    // Setting dark changes both keys: color-scheme and the GTK theme.
    EXPECT_EQ(sent(sender, call(AppleEventCall::Value::boolean(true))), std::nullopt);
    EXPECT_EQ(get("color-scheme"), "'prefer-dark'\n");
    EXPECT_EQ(get("gtk-theme"), "'Adwaita-dark'\n");
    // A flip reads the desktop first, then sets the opposite.
    EXPECT_EQ(sent(sender, call(AppleEventCall::Value::flipped())), std::nullopt);
    // Flipping from dark gives the light values back on both keys.
    EXPECT_EQ(get("color-scheme"), "'default'\n");
    EXPECT_EQ(get("gtk-theme"), "'Adwaita'\n");
}

TEST_F(PrivateGsettings, ADesktopWithoutTheToolRefusesWithItsName) {
    const Url bundle = Url::fileURL(std::filesystem::canonical(shippedBundle).string(), true);
    const auto capability = CapabilityCatalog::commands({bundle})
                                .at(0)
                                .target()
                                .getIf<Command::Target::Definition>()
                                ->definition.getIf<ActionDefinition::Capability>()
                                ->capability;
    // The same GNOME setup, but the program lookup finds nothing, so gsettings cannot be located.
    LinuxDesktopAppearance::Setup bare = gnome();
    bare.findProgram = [](const std::string&) { return std::optional<std::string>(); };
    LinuxDesktopAppearance appearance(launcher_, bare);
    DesktopSettingsHost host(bundle, static_cast<std::int32_t>(getpid()), appearance);
    AppleEventSender sender(host);
    // The send is expected to be refused with the host's handlerFailed code and gsettings' name in
    // the message.
    EXPECT_EQ(sent(sender, AppleEventCall{capability.app(), capability.operation(), AppleEventCall::Value::boolean(false)}),
              AppleEventSender::Failure::refused(DesktopSettingsHost::handlerFailed, "gsettings is not installed"));
    // The refusal left the setting at its default.
    EXPECT_EQ(get("color-scheme"), "'default'\n");
}

TEST(LinuxAppleEvents, EveryOtherCallFailsToOpenItsAppWithTheSystemsMessage) {
    // Both methods answer "asked". The call below is for another app, and its expected failure is
    // the host's not-running message instead.
    struct NeverAsked final : DesktopAppearance {
        Reading isDark() override { return std::string("asked"); }
        std::optional<std::string> setDark(bool) override { return "asked"; }
    } appearance;
    // Here the host gets the bundle path without canonicalizing it, and a fixed process id of 1.
    DesktopSettingsHost host(Url::fileURL(shippedBundle.string(), true), 1, appearance);
    AppleEventSender sender(host);
    // An app other than the bundle's, addressed by a property with an integer value.
    const AppleEventCall call{Capability::App{"Music", "com.example.music", Url::fileURL("/Applications/Music.app", true)},
                              Capability::Operation::property({"pVol"}), AppleEventCall::Value::integer(20)};
    EXPECT_EQ(sent(sender, call), AppleEventSender::Failure::didNotOpen("The application isn't running."));
}
