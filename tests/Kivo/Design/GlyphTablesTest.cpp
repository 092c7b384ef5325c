// Symbol names are free strings that the views look up in the glyph tables of qml/; a name
// missing there draws nothing, without a word. Every name the C++ hands to a view, and every
// name a view writes itself, must be in the table that view reads.
#include "Kivo/Clipboard/ClipboardAction.h"
#include "Kivo/Clipboard/ClipboardKinds.h"
#include "Kivo/ClipboardView/ClipboardFilterSwitcher.h"
#include "Kivo/ClipboardView/ClipboardFrame.h"
#include "Kivo/ClipboardView/ClipboardViewPanes.h"
#include "Kivo/Launcher/FeedbackBanner.h"
#include "Kivo/Launcher/ScopeLooks.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace kivo {
namespace {

const QString glyphQmlFolder = QStringLiteral(":/qt/qml/Kivo/qml/");

QString shippedText(const QString& name) {
    QFile file(glyphQmlFolder + name);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(file.readAll());
}

// The keys of a table file's `var table = { "name": { … }, … }`.
std::set<std::string> glyphNames(const QString& file) {
    std::set<std::string> names;
    static const QRegularExpression key(QStringLiteral("^\\s*\"([^\"]+)\"\\s*:\\s*\\{"),
                                        QRegularExpression::MultilineOption);
    for (auto match = key.globalMatch(shippedText(file)); match.hasNext();)
        names.insert(match.next().captured(1).toStdString());
    return names;
}

// Names the C++ gives the clipboard history's views, which draw them with ClipboardSymbol.
std::vector<std::string> clipboardSymbolNames() {
    std::vector<std::string> names;
    auto add = [&](std::string_view name) {
        if (!name.empty()) names.emplace_back(name);
    };
    for (const auto& button : ClipboardFilterSwitcher::table()) add(button.symbol);
    for (ClipboardKind kind : allClipboardKinds) add(clipboardKindRow(kind).symbol);
    for (ClipboardAction action : allClipboardActions) add(symbol(action));
    add(ClipboardFrame::loading(std::nullopt, std::nullopt).symbol);
    for (ClipboardFilter filter : allClipboardFilters)
        for (std::string_view query : {"", "x"}) add(ClipboardFrame::emptyList(query, filter).symbol);
    using Status = ClipboardFooter::StatusKind;
    for (Status status : {Status::copied, Status::paused, Status::selected, Status::none, Status::count})
        add(ClipboardViewPanes::statusSymbol(status));
    for (const ClipboardFrame::State& state : {ClipboardFrame::State{.isReady = true, .status = "x"},
                                               ClipboardFrame::State{.isReady = true, .recordingOff = "x"}})
        add(ClipboardFrame::notice(state)->symbol);
    return names;
}

// Names the C++ gives the launcher's views, which draw them with SymbolIcon.
std::vector<std::string> launcherSymbolNames() {
    std::vector<std::string> names;
    for (auto scope : KivoPreferences::allScopes) {
        const ScopeLook& look = ScopeLook::of(scope);
        if (look.segmentIcon == ScopeSegment::Icon::Symbol) names.emplace_back(look.segmentSymbol);
        using Kind = FeedbackBanner::Kind;
        for (Kind kind : {Kind::permission, Kind::fileSetup, Kind::fileAccess, Kind::fileSearch, Kind::noMatches})
            names.push_back(FeedbackBanner::make(kind, QStringLiteral("Editor"), scope, QStringLiteral("Files"),
                                                 std::nullopt)
                                .symbol.toStdString());
    }
    names.emplace_back(FeedbackBanner::badgeSymbol);
    return names;
}

// Names the views write themselves: `name: "…"` inside a ClipboardSymbol or SymbolIcon.
std::vector<std::string> namesWrittenIn(const QString& component) {
    std::vector<std::string> names;
    const QRegularExpression use(component + QStringLiteral(R"(\s*\{[^{}]*?\bname:\s*"([^"]*)\")"));
    const QStringList views = QDir(glyphQmlFolder).entryList({QStringLiteral("*.qml")});
    for (const QString& view : views)
        for (auto match = use.globalMatch(shippedText(view)); match.hasNext();)
            names.push_back(match.next().captured(1).toStdString());
    return names;
}

TEST(GlyphTables, EveryNamedSymbolIsInTheTableItsViewReads) {
    const std::set<std::string> clipboardTable = glyphNames(QStringLiteral("ClipboardGlyphs.js"));
    const std::set<std::string> symbolTable = glyphNames(QStringLiteral("SymbolGlyphs.js"));
    // Both tables were read: a table that failed to load would pass every name below as missing.
    ASSERT_TRUE(clipboardTable.contains("list.bullet"));
    ASSERT_TRUE(symbolTable.contains("folder.fill"));
    std::set<std::string> eitherTable = clipboardTable;
    eitherTable.insert(symbolTable.begin(), symbolTable.end());

    struct Source {
        const char* name;
        std::vector<std::string> names;
        // ClipboardSymbol looks in both tables, SymbolIcon in the launcher's alone.
        const std::set<std::string>& table;
    };
    const std::vector<Source> sources{
        {"the clipboard history's C++", clipboardSymbolNames(), eitherTable},
        {"the launcher's C++", launcherSymbolNames(), symbolTable},
        {"ClipboardSymbol in the views", namesWrittenIn(QStringLiteral("ClipboardSymbol")), eitherTable},
        {"SymbolIcon in the views", namesWrittenIn(QStringLiteral("SymbolIcon")), symbolTable},
    };
    for (const Source& source : sources) {
        EXPECT_FALSE(source.names.empty()) << source.name;
        for (const std::string& name : source.names)
            EXPECT_TRUE(source.table.contains(name)) << source.name << " names \"" << name << "\", which no glyph table it reads has";
    }
}

} // namespace
} // namespace kivo
