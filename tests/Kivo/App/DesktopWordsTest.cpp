// What the user reads names this desktop's keys, apps and settings, never the other platform's:
// the views' own texts, the texts the models hand them, and the built-in rows as this desktop
// lists them.
#include "Kivo/ClipboardView/ClipboardFooter.h"
#include "Kivo/ClipboardView/ClipboardFrame.h"
#include "Kivo/ClipboardView/ClipboardRows.h"
#include "Kivo/Clipboard/ClipboardMonitor.h"
#include "Kivo/Keys/KeyHint.h"
#include "Kivo/Launcher/FeedbackBanner.h"
#include "Kivo/Launcher/LauncherFooter.h"
#include "Kivo/Launcher/LauncherHeader.h"
#include "Kivo/Runner/AccessibilityGrant.h"
#include "Kivo/Runner/DesktopCatalog.h"
#include "Kivo/Search/FilesScope.h"
#include "Kivo/Settings/BehaviorSettingsPage.h"
#include "Kivo/Settings/ClipboardSettingsPage.h"
#include "Kivo/Settings/GeneralSettingsPage.h"
#include "Kivo/Settings/LaunchAtLogin.h"
#include "Kivo/Settings/PrivacySettingsPage.h"
#include "Kivo/Shell/ShortcutController.h"
#include "KivoClipboard/ClipboardError.h"
#include "KivoCore/Catalog/Catalog.h"
#include "KivoCore/Catalog/CatalogWording.h"
#include "KivoCore/Catalog/SystemSources.h"
#include "Platform/Memory/MemoryKeyboardLayout.h"

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace kivo;

namespace {

// A text and where it was found, for the failure message.
struct Shown {
    // A label for where the text came from, such as a view's file name, a section name or a
    // catalog row's id; it is printed in front of the offending text.
    std::string where;
    std::string text;
};

// Collects every text a test gathers, in the order added, so one check can scan them all
// afterwards.
class Texts {
public:
    // Each overload turns its string type into std::string, so the pattern scan sees one type
    // whatever the source hands back.
    void add(std::string where, std::string text) { shown_.push_back({std::move(where), std::move(text)}); }
    void add(std::string where, std::string_view text) { add(std::move(where), std::string(text)); }
    void add(std::string where, const char* text) { add(std::move(where), std::string(text)); }
    void add(std::string where, const QString& text) { add(std::move(where), text.toStdString()); }
    // Every entry of the list is kept under the same label.
    void add(const std::string& where, const QStringList& texts) {
        for (const QString& text : texts) add(where, text);
    }
    // A settings row shows both its title and its detail, so both are checked.
    void add(const std::string& where, const SettingsRow& row) {
        add(where, row.title);
        add(where, row.detail);
    }
    // Rebuilds the hint from its key and label so that its keycaps and accessibility label are
    // checked as well as the label itself, since a modifier glyph could surface in any of the
    // three.
    void addHint(const std::string& where, const QString& key, const QString& label) {
        const KeyHint hint(key, label, true);
        add(where, hint.label);
        add(where, hint.keycaps());
        add(where, hint.accessibilityLabel());
    }

    const std::vector<Shown>& shown() const { return shown_; }

private:
    std::vector<Shown> shown_;
};

// The other platform's names of itself, its apps, its settings, its preview and its modifier keys.
std::vector<std::string> otherPlatformWords(const std::string& text) {
    // Built once and reused. `\b` keeps whole words only, so "Macintosh" does not match `Mac`, and
    // `Command-` needs its hyphen, so "Commands" passes.
    static const QRegularExpression words(
        QStringLiteral(R"(\bMac\b|macOS|Finder|Spotlight|System Settings|Login Items|⌘|⌥|⌃|\bCmd\b|Command-|Quick Look)"));
    std::vector<std::string> found;
    // Matches come back left to right, so the found words keep the text's order: "Command-Space
    // may be used by Spotlight." gives {"Command-", "Spotlight"}.
    auto matches = words.globalMatch(QString::fromStdString(text));
    while (matches.hasNext()) found.push_back(matches.next().captured().toStdString());
    return found;
}

void expectDesktopWords(const Texts& texts) {
    // An empty collection would let the check pass without looking at anything, so it fails
    // outright instead.
    ASSERT_FALSE(texts.shown().empty());
    // Each offending word is reported as its own failure, so one run lists all of them instead of
    // stopping at the first.
    for (const Shown& shown : texts.shown())
        for (const std::string& word : otherPlatformWords(shown.text))
            ADD_FAILURE() << shown.where << " shows \"" << word << "\": " << shown.text;
}

// Checks the pattern against texts written to hold each word, plus a last text of look-alikes that
// must yield nothing.
TEST(DesktopWords, TheCheckFindsEveryWordOfTheOtherPlatform) {
    const struct {
        std::string text;
        std::vector<std::string> words;
    } cases[] = {
        {"Apps and Mac commands", {"Mac"}},
        {"Install macOS updates", {"macOS"}},
        {"Show in Finder", {"Finder"}},
        {"Command-Space may be used by Spotlight.", {"Command-", "Spotlight"}},
        {"Allow Kivo in System Settings → Login Items.", {"System Settings", "Login Items"}},
        {"Press ⌘, ⌥, or ⌃", {"⌘", "⌥", "⌃"}},
        {"press Cmd-V", {"Cmd"}},
        {"space Quick Look", {"Quick Look"}},
        {"Macintosh, a machine, Commands, ⇧Space, Ctrl+V", {}},
    };
    // The vectors are compared as a whole, so the expected words must match in both number and
    // order.
    for (const auto& c : cases) EXPECT_EQ(otherPlatformWords(c.text), c.words) << c.text;
}

TEST(DesktopWords, TheViewsOwnTexts) {
    // Every string literal of every view, escapes as they stand (a "\u2318" would need reading too,
    // so none may be written that way).
    static const QRegularExpression literal(QStringLiteral(R"re("((?:[^"\\\n]|\\.)*)"|'((?:[^'\\\n]|\\.)*)')re"));
    // Two captures together cover double- and single-quoted literals across every QML and JS view.
    Texts texts;
    int views = 0;
    // Without the Subdirectories flag the iterator lists only the files directly in this resource
    // folder.
    for (QDirIterator it(QStringLiteral(":/qt/qml/Kivo/qml"), {QStringLiteral("*.qml"), QStringLiteral("*.js")});
         it.hasNext();) {
        QFile file(it.next());
        // A view that cannot be read stops the test, because its texts would otherwise go
        // unchecked.
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
        ++views;
        const QString source = QString::fromUtf8(file.readAll());
        // The literal pattern keeps escapes as written, so a glyph written as an escape would slip
        // past the word check; the escape form is therefore refused outright.
        EXPECT_FALSE(source.contains(QStringLiteral("\\u2318")) || source.contains(QStringLiteral("\\u2325")) ||
                     source.contains(QStringLiteral("\\u2303")))
            << file.fileName().toStdString() << " writes a modifier glyph as an escape";
        // Only one of the two groups matches a given literal and the other captures nothing, so
        // joining them gives that literal's contents.
        for (auto matches = literal.globalMatch(source); matches.hasNext();) {
            const auto match = matches.next();
            texts.add(file.fileName().toStdString(), match.captured(1) + match.captured(2));
        }
    }
    // More than ten views must be found; otherwise a wrong resource path would read nothing and
    // the word check would fail only on its empty collection, not on any view.
    EXPECT_GT(views, 10) << "the views were not found in the resources";
    expectDesktopWords(texts);
}

TEST(DesktopWords, TheLaunchersTexts) {
    using Scope = KivoPreferences::Scope;
    Texts texts;
    // Every scope is covered, with "Editor" as the sample app name and an empty name where the
    // scope name is asked for.
    for (Scope scope : KivoPreferences::allScopes) {
        texts.add("prompt", LauncherHeader::prompt(scope, "Editor"));
        texts.add("search label", LauncherHeader::searchAccessibilityLabel(scope, "Editor"));
        texts.add("scope name", LauncherHeader::scopeName(scope, ""));
        for (auto kind : {FeedbackBanner::Kind::permission, FeedbackBanner::Kind::fileSetup,
                          FeedbackBanner::Kind::fileAccess, FeedbackBanner::Kind::fileSearch,
                          FeedbackBanner::Kind::noMatches}) {
            // Every listed banner kind is built for this scope, and all five of its texts are
            // checked, the button's accessibility texts included.
            const FeedbackBanner banner = FeedbackBanner::make(kind, "Editor", scope, "Files", std::nullopt);
            for (const QString& text : {banner.title, banner.detail, banner.buttonLabel,
                                        banner.buttonAccessibilityLabel, banner.buttonAccessibilityHint})
                texts.add("banner", text);
        }
        // The footer is built for each selected kind with a typed query, three shown rows and a
        // preview file, and every hint it returns is checked.
        for (auto selected : {Command::Kind::app, Command::Kind::file, Command::Kind::folder}) {
            LauncherFooter::Inputs inputs;
            inputs.scope = scope;
            inputs.queryIsEmpty = false;
            inputs.shownRowCount = 3;
            inputs.selectedKind = selected;
            inputs.hasPreviewFile = true;
            for (const KeyHint& hint : LauncherFooter::make(inputs).hints) texts.addHint("launcher footer", hint.key, hint.label);
        }
    }
    texts.add("files scope", FilesScope::localOnlyReason);
    // The accessibility grant's three messages do not depend on scope, so they are added once,
    // after the loop.
    for (std::string_view message : {AccessibilityGrant::switchedOnMessage, AccessibilityGrant::pageMessage,
                                     AccessibilityGrant::instructions})
        texts.add("grant", message);
    expectDesktopWords(texts);
}

TEST(DesktopWords, TheSettingsTexts) {
    Texts texts;
    // The privacy page is listed both with and without an assistant, using a sample config path.
    for (const bool hasAssistant : {true, false})
        for (const SettingsRow& row : PrivacySettingsPage::rows(hasAssistant, "~/.config/Kivo")) texts.add("privacy", row);
    for (const SettingsRow& row : BehaviorSettingsPage::rows()) texts.add("behavior", row);
    texts.add("behavior", BehaviorSettingsPage::confirmHelpText);
    texts.add("general", GeneralSettingsPage::scopeLabels());
    // Only the opening scopes get a detail here, while the labels come as one list.
    for (auto scope : KivoPreferences::allOpeningScopes) texts.add("general", GeneralSettingsPage::scopeDetail(scope));
    texts.add("general", AccessibilityAccess::detail);
    for (std::string_view text : {ClipboardSettingsPage::privacyNote, ClipboardSettingsPage::storageSuffix,
                                  ClipboardSettingsPage::panelTitle})
        texts.add("clipboard settings", text);
    for (std::string_view text : {LaunchAtLogin::unavailableDetail, LaunchAtLogin::approvalDetail,
                                  LaunchAtLogin::readyDetail, LaunchAtLogin::failurePrefix})
        texts.add("launch at login", text);
    for (std::string_view text :
         {ShortcutController::restoreFailedMessage, ShortcutController::refusedKeyMessage,
          ShortcutController::conflictMessage, ShortcutController::previousRestoredMessage,
          ShortcutController::neitherRegisteredMessage, ShortcutController::recordingDetail,
          ShortcutController::clipboardDetail, ShortcutController::launcherDefaultDetail,
          ShortcutController::launcherDetail})
        texts.add("shortcut", text);
    // A keyboard layout held in memory, with a single key entry, so that the default launcher
    // shortcut can be turned into the label the user sees.
    const MemoryKeyboardLayout layout({{49, " "}});
    texts.add("shortcut label", ShortcutController::label(LauncherShortcut::launcherDefault(), layout));
    expectDesktopWords(texts);
}

TEST(DesktopWords, TheClipboardHistorysTexts) {
    Texts texts;
    texts.add("onboarding", ClipboardFrame::onboardingText);
    texts.add("monitor", ClipboardMonitor::deniedMessage);
    for (ClipboardFilter filter : allClipboardFilters) {
        // Each filter's empty list is built for both an empty query and a typed one, as the
        // wording can differ between the two.
        for (std::string_view query : {"", "x"}) {
            const auto empty = ClipboardFrame::emptyList(query, filter);
            texts.add("empty list", empty.title);
            texts.add("empty list", empty.detail);
        }
    }
    // The badge tooltip is read both without an order and with order 1.
    for (std::optional<int> order : {std::optional<int>(), std::optional<int>(1)})
        texts.add("badge", ClipboardRows::badgeTooltip(order));
    for (bool pinned : {false, true}) {
        // The menu gets every clipboard action and is built both unpinned and pinned; its shortcut
        // texts are checked too.
        const std::vector<ClipboardAction> actions(allClipboardActions.begin(), allClipboardActions.end());
        for (const auto& item : ClipboardRows::menu(actions, 1, pinned)) {
            texts.add("menu", item.title);
            texts.add("menu", item.shortcutText);
        }
    }
    // One state is selected and pinned and the other is neither, for a focused text item with a
    // preview.
    for (bool selected : {false, true}) {
        ClipboardFooter::State state;
        state.focusedKind = ClipboardKind::text;
        state.focusedIsSelected = selected;
        state.focusedIsPinned = selected;
        state.hasCleanPreview = true;
        // The footer's hints carry std::string, so they are turned into QString for addHint.
        for (const auto& hint : ClipboardFooter::hints(state))
            texts.addHint("clipboard footer", QString::fromStdString(hint.key), QString::fromStdString(hint.label));
    }
    // Each listed error case has its description checked.
    for (auto errorCase : {ClipboardError::Case::storage, ClipboardError::Case::full, ClipboardError::Case::missingItem,
                           ClipboardError::Case::mixedSelection, ClipboardError::Case::invalidContent,
                           ClipboardError::Case::unavailableFile, ClipboardError::Case::multipleItemsDrag})
        texts.add("clipboard error", ClipboardError::errorDescription(errorCase));
    expectDesktopWords(texts);
}

TEST(DesktopWords, TheBuiltInRowsAsThisDesktopListsThem) {
    // The built-in settings rows and the actions built for a sample home folder form the rows to
    // be reworded.
    std::vector<Command> rows = Catalog::settings();
    const std::vector<Command> actions = Catalog::actions("/home/me");
    rows.insert(rows.end(), actions.begin(), actions.end());
    // Each default app is added under the other platform's file manager name and hint, so the
    // check fails unless the wording pass renames them for this desktop.
    for (const Url& app : SystemSources::defaultAlwaysOffered())
        rows.emplace_back("app." + app.path(), "Finder", Command::Kind::app, *Catalog::appHint("Finder"), "", "",
                          Command::Target::app(app), std::nullopt);
    // Every settings program is crossed with a named file manager and with none, for six runs in
    // all.
    for (auto program : {SettingsPages::Program::gnome, SettingsPages::Program::kde, SettingsPages::Program::none}) {
        for (const std::optional<std::string>& fileManager : {std::optional<std::string>("Files"),
                                                              std::optional<std::string>()}) {
            // A fresh collection for each run, so that the empty check and every reported failure
            // apply to that combination alone.
            Texts texts;
            // The labels are the row ids, which tell the rows apart in the failure messages.
            for (const Command& row : DesktopCatalog::wording(SettingsPages(program), fileManager).apply(rows)) {
                texts.add(row.id(), row.title());
                texts.add(row.id(), row.hint());
            }
            // Failures carry the settings program as its number; the file manager choice is not
            // part of the trace.
            SCOPED_TRACE(static_cast<int>(program));
            expectDesktopWords(texts);
        }
    }
}

} // namespace
