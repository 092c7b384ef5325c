#pragma once
// A generated installation for the command-list benchmarks, in a temp folder: 300 app bundles
// (most directly in Applications, some in vendor folders, some in the system folders, a few in
// the home folder under names taken earlier), every sixth scriptable, plus System Events.
#include "KivoCore/Catalog/SystemSources.h"
#include "tests/fixtures/FakeAppBundles.h"
#include "tests/Support/TempFolder.h"

#include <array>
#include <filesystem>
#include <string>
#include <string_view>

namespace kivo::bench {

constexpr std::array<std::string_view, 16> words{"Calendar", "Notes",  "Music",   "Photos", "Terminal", "Mail",
                                                  "Maps",     "Studio", "Capture", "Mixer",  "Viewer",   "Sync",
                                                  "Writer",   "Board",  "Keeper",  "Vault"};
constexpr std::array<std::string_view, 6> categories{"developer-tools", "productivity", "music",
                                                      "photography",     "utilities",    "games"};

// A mid-sized dictionary (about 30 KB, like a media player's): commands, the application's own
// properties, a preferences object and many element classes the reader has to walk past.
inline std::string definition(std::size_t app) {
    std::string body;
    for (int c = 0; c < 12; ++c) {
        body += "<command name=\"action " + std::to_string(c) + "\" code=\"bnch" + std::to_string(1000 + c) +
                "\" description=\"Does the thing number " + std::to_string(c) + " of app " + std::to_string(app) +
                "\">";
        if (c % 3 == 0) body += R"(<direct-parameter type="integer" optional="yes" description="How many"/>)";
        body += "</command>";
    }
    body += R"(<enumeration name="modes" code="mods"><enumerator name="light" code="lite"/>)"
            R"(<enumerator name="dark" code="dark"/><enumerator name="automatic" code="auto"/></enumeration>)";
    body += R"(<class name="application" code="capp" description="The application">)"
            R"(<property name="preferences" code="pref" access="r" type="preferences object"/>)";
    for (int p = 0; p < 10; ++p) {
        const char* type = p % 3 == 0 ? "boolean" : (p % 3 == 1 ? "integer" : "modes");
        body += "<property name=\"option " + std::to_string(p) + "\" code=\"op" + std::to_string(10 + p) +
                "\" type=\"" + type + "\" description=\"An option of the application\"/>";
    }
    body += R"(</class><class name="preferences object" code="prfo">)";
    for (int p = 0; p < 15; ++p) {
        const char* type = p % 3 == 0 ? "boolean" : (p % 3 == 1 ? "integer" : "modes");
        body += "<property name=\"setting " + std::to_string(p) + "\" code=\"st" + std::to_string(10 + p) +
                "\" type=\"" + type + "\" description=\"A preference the user can change\"/>";
    }
    body += "</class>";
    for (int k = 0; k < 20; ++k) {
        body += "<class name=\"item kind " + std::to_string(k) + "\" code=\"ik" + std::to_string(10 + k) +
                "\" description=\"Something the app holds\">";
        for (int p = 0; p < 10; ++p) {
            body += "<property name=\"field " + std::to_string(p) + "\" code=\"fd" + std::to_string(10 + p) +
                    "\" type=\"text\" access=\"r\" description=\"A field of the item\"/>";
        }
        body += "</class>";
    }
    return kivo::test::scriptingDefinition(body);
}

// 300 bundles: most directly in Applications, some in vendor folders, some in the system folders
// (Utilities reached twice), a few in the home folder under names taken earlier. Every sixth app
// is scriptable; every third Info.plist is binary.
struct Installation {
    kivo::test::TempFolder folder;
    SystemSources sources;

    static constexpr std::size_t appCount = 300;
    static constexpr std::size_t scriptableCount = 50;

    Installation() {
        const auto root = folder.path();
        for (std::size_t i = 0; i < appCount; ++i) {
            std::string name = std::string(words[i % words.size()]) + " " + std::to_string(i);
            std::string place;
            if (i < 200) place = "Applications";
            else if (i < 240) place = "Applications/Vendor " + std::to_string(i % 8);
            else if (i < 265) place = "System/Applications";
            else if (i < 290) place = "System/Applications/Utilities";
            else {
                place = "Home/Applications";
                const std::size_t taken = i - 290;  // the same name as an app in Applications
                name = std::string(words[taken % words.size()]) + " " + std::to_string(taken);
            }
            kivo::test::FakeApp app(std::filesystem::path(place) / (name + ".app"), "com.example.app" + std::to_string(i));
            app.category = "public.app-category." + std::string(categories[i % categories.size()]);
            app.binaryInfo = i % 3 == 0;
            if (i % 6 == 0) app.definition = definition(i);
            for (int k = 0; k < 25; ++k) app.otherKeys.emplace_back("ExampleKey" + std::to_string(k), "value " + name);
            app.write(root);
        }
        auto url = [&](const char* relative) { return Url::fileURL((root / relative).string(), true); };
        kivo::test::FakeApp("CoreServices/System Events.app", "com.apple.systemevents")
            .withDefinition(kivo::test::systemEventsDefinition())
            .write(root);
        sources = SystemSources{
            {url("Applications"), url("System/Applications"), url("System/Applications/Utilities"),
             url("Home/Applications")},
            {url("CoreServices/Finder.app")},
            {url("CoreServices/System Events.app")},
            (root / "Home").string(),
            nullptr,
            nullptr,
        };
    }
};

} // namespace kivo::bench
