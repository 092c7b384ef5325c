// Kivo's own settings app on Linux: it runs from its bundle only, answers the get-data and
// set-data events of the dark appearance through the desktop, and every other app is absent.
#include "Platform/Linux/DesktopSettingsHost.h"

#include <gtest/gtest.h>

using namespace kivo;
using D = AppleEventDescriptor;
using namespace std::chrono_literals;

namespace {

// A desktop whose appearance a test sets, or that cannot be changed.
class ScriptedAppearance final : public DesktopAppearance {
public:
    Reading isDark() override {
        if (problem) return *problem;
        return dark;
    }
    std::optional<std::string> setDark(bool value) override {
        if (problem) return problem;
        dark = value;
        return std::nullopt;
    }
    bool dark = false;
    std::optional<std::string> problem;
};

D specifier(std::vector<std::string> path) {
    D container = D::null();
    for (const auto& code : path) {
        D::Record record{D::code("obj "),
                         {{D::code("want"), D::type(D::code("prop"))},
                          {D::code("form"), D::enumerated(D::code("prop"))},
                          {D::code("seld"), D::type(D::code(code))},
                          {D::code("from"), container}}};
        container = record;
    }
    return container;
}

D event(const char* id, std::int32_t pid, std::vector<std::string> path, std::optional<D> data = std::nullopt) {
    D sent = D::event(D::code("core"), D::code(id), pid);
    sent.setParameter(D::code("----"), specifier(std::move(path)));
    if (data) sent.setParameter(D::code("data"), *data);
    return sent;
}

std::optional<D> parameter(const AppleEventTransport::Reply& reply, const char* keyword) {
    return std::get<D>(reply).parameter(D::code(keyword));
}

const Url bundle = Url::fileURL("/opt/kivo/DesktopSettings.app", true);
constexpr std::int32_t kivoPid = 4242;

} // namespace

TEST(DesktopSettingsHost, RunsFromItsBundleOnlyAndNoOtherAppRuns) {
    ScriptedAppearance appearance;
    DesktopSettingsHost host(bundle, kivoPid, appearance);
    EXPECT_EQ(host.runningApps("com.apple.systemevents"),
              (std::vector<AppleEventTransport::RunningApp>{{kivoPid, bundle}}));
    EXPECT_TRUE(host.runningApps("com.example.music").empty());
    EXPECT_EQ(host.openInBackground(bundle).app, (AppleEventTransport::RunningApp{kivoPid, bundle}));

    const auto music = host.openInBackground(Url::fileURL("/Applications/Music.app", true));
    EXPECT_FALSE(music.app);
    EXPECT_EQ(music.error, "The application isn't running.");
    EXPECT_EQ(std::get<AppleEventTransport::SendError>(host.send(event("getd", 77, {"aprp", "thme"}), 30s)),
              (AppleEventTransport::SendError{-600, "The application isn't running."}));

    // Without the bundle installed nothing here is scriptable at all.
    DesktopSettingsHost bare(std::nullopt, kivoPid, appearance);
    EXPECT_TRUE(bare.runningApps("com.apple.systemevents").empty());
    EXPECT_TRUE(std::holds_alternative<AppleEventTransport::SendError>(
        bare.send(event("getd", kivoPid, {"aprp", "thme"}), 30s)));
}

TEST(DesktopSettingsHost, ReadsAndSetsTheDarkAppearance) {
    ScriptedAppearance appearance;
    DesktopSettingsHost host(bundle, kivoPid, appearance);
    EXPECT_EQ(parameter(host.send(event("getd", kivoPid, {"aprp", "thme"}), 30s), "----"), D::boolean(false));

    const auto set = host.send(event("setd", kivoPid, {"aprp", "thme"}, D::boolean(true)), 30s);
    EXPECT_EQ(parameter(set, "errn"), std::nullopt);
    EXPECT_TRUE(appearance.dark);
    EXPECT_EQ(parameter(host.send(event("getd", kivoPid, {"aprp", "thme"}), 30s), "----"), D::boolean(true));
}

TEST(DesktopSettingsHost, AnswersWhatItCannotDoWithTheSystemsErrorNumbers) {
    ScriptedAppearance appearance;
    DesktopSettingsHost host(bundle, kivoPid, appearance);
    struct Case {
        const char* name;
        D sent;
        std::int32_t errn;
    };
    for (const Case& row : {
             Case{"otherProperty", event("setd", kivoPid, {"aprp", "xxxx"}, D::boolean(true)), -1728},
             Case{"outerPropertyAlone", event("getd", kivoPid, {"aprp"}), -1728},
             Case{"notABoolean", event("setd", kivoPid, {"aprp", "thme"}, D::integer(1)), -1703},
             Case{"noValue", event("setd", kivoPid, {"aprp", "thme"}), -1703},
             Case{"otherEvent", D::event(D::code("misc"), D::code("actv"), kivoPid), -1708},
         }) {
        EXPECT_EQ(parameter(host.send(row.sent, 30s), "errn"), D::integer(row.errn)) << row.name;
    }
    EXPECT_FALSE(appearance.dark);

    // The desktop's own reason travels as the error text, for the user to read.
    appearance.problem = "gsettings is not installed";
    for (const D& sent : {event("getd", kivoPid, {"aprp", "thme"}), event("setd", kivoPid, {"aprp", "thme"}, D::boolean(true))}) {
        const auto reply = host.send(sent, 30s);
        EXPECT_EQ(parameter(reply, "errn"), D::integer(-10000));
        EXPECT_EQ(parameter(reply, "errs"), D::string("gsettings is not installed"));
    }
}
