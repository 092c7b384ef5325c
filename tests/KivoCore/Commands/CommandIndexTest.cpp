#include "KivoCore/Commands/CommandIndex.h"
#include "KivoCore/Actions/ParameterParser.h"
#include "KivoCore/Capabilities/CapabilityQuery.h"
#include "KivoCore/Capabilities/CapabilityTarget.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <random>
#include <tuple>
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

using namespace kivo;
using Kind = Command::Kind;
using Target = Command::Target;

namespace {

Command app(const std::string& title, const std::string& id = "") {
    return Command(id.empty() ? "app." + title : id, title, Kind::app, "", "", "",
                   Target::app(Url::fileURL("/Applications/" + title + ".app", true)), std::nullopt);
}

Command keepAwake(const std::string& title) {
    return Command("action." + title, title, Kind::action, "", "", "",
                   Target::definition(ActionDefinition::keepAwake(AwakeScope::mac)), std::nullopt);
}

// Title "System: Dark Mode of Appearance Preferences".
Command darkMode() {
    const Capability capability(
        {"System", "com.apple.systemevents", Url::fileURL("/System/Library/CoreServices/System Events.app", true)},
        "dark mode", "appearance preferences", "", Capability::Operation::property({"aprp", "thme"}),
        Capability::Value::boolean());
    return Command(capability.id(), capability.title(), Kind::capability, "", "", "",
                   Target::definition(ActionDefinition::capability(capability)), std::nullopt);
}

using Row = std::pair<std::string, int>;  // id and score: ids tell apart commands with equal titles

std::vector<Row> rows(const std::vector<LocalHit>& hits) {
    std::vector<Row> out;
    for (const LocalHit& hit : hits) out.emplace_back(hit.command.id(), hit.score);
    return out;
}

} // namespace

TEST(CommandIndex, KeepsEveryCommandInOrder) {
    const std::vector<Command> commands{app("Notes"), darkMode(), app("Notes"), keepAwake("Keep Awake")};
    EXPECT_EQ(CommandIndex(commands).commands(), commands);
    EXPECT_TRUE(CommandIndex().commands().empty());
}

TEST(CommandIndex, EmptyQueryListsUsedCommandsByCount) {
    const CommandIndex index({app("Mail"), app("notes"), app("Notes"), app("Maps"), app("Music"), app("Chess")});
    const UsageCounts usage{{"app.Maps", 2}, {"app.notes", 7}, {"app.Notes", 7}, {"app.Chess", 0},
                            {"app.Music", -3}, {"app.Gone", 50}};

    // Equal counts by plain title order, so "Notes" comes before "notes"; zero and negative counts
    // still list, ids without a command do not, and uncounted commands stay out.
    const std::vector<Row> expected{{"app.Notes", 0}, {"app.notes", 0}, {"app.Maps", 0}, {"app.Chess", 0},
                                    {"app.Music", 0}};
    EXPECT_EQ(rows(index.search("", usage, 8)), expected);
    EXPECT_EQ(rows(index.search("   ", usage, 8)), expected);
    EXPECT_EQ(rows(index.search("", usage, 2)), (std::vector<Row>{{"app.Notes", 0}, {"app.notes", 0}}));
    EXPECT_TRUE(index.search("", UsageCounts{}, 8).empty());
}

TEST(CommandIndex, UsageBonusIsCappedAndNeverMakesAWeakMatchStrong) {
    struct Case {
        const char* name;
        const char* title;
        const char* query;
        std::int64_t count;
        int expected;
    };
    // Every letter but the h of "bluetooth", in order: a subsequence just below strong.
    const char* weakTitle = "Bluetooth File Exchange Settings";
    const char* weakQuery = "bluetootfileexchanges";
    constexpr std::int64_t noCount = std::numeric_limits<std::int64_t>::max();
    const Case cases[] = {
        {"strong_unused", "Bluetooth", "blue", noCount, 900},
        {"strong_used_a_little", "Bluetooth", "blue", 3, 903},
        {"strong_bonus_capped", "Bluetooth", "blue", 50, 909},
        {"strong_zero_count", "Bluetooth", "blue", 0, 900},
        {"strong_negative_count", "Bluetooth", "blue", -2, 898},
        {"strong_damaged_count_does_not_overflow", "Bluetooth", "blue", std::numeric_limits<std::int64_t>::min(),
         900 + std::numeric_limits<int>::min()},
        {"weak_unused", weakTitle, weakQuery, noCount, 794},
        {"weak_used_a_little", weakTitle, weakQuery, 3, 797},
        {"weak_stays_below_strong", weakTitle, weakQuery, 50, 799},
    };
    for (const Case& c : cases) {
        const CommandIndex index({app(c.title, "app.tested")});
        UsageCounts usage;
        if (c.count != noCount) usage["app.tested"] = c.count;
        EXPECT_EQ(rows(index.search(c.query, usage, 8)), (std::vector<Row>{{"app.tested", c.expected}})) << c.name;
    }
}

TEST(CommandIndex, EveryUsedHitGetsItsBonusAmongManyHits) {
    std::vector<Command> commands;
    for (char letter = 'A'; letter <= 'T'; ++letter) commands.push_back(app(std::string("Note ") + letter));
    const CommandIndex index(commands);
    // Far more hits than counted ids, the counts given out of entry order, and one id the index lacks.
    const UsageCounts usage{{"app.Note O", 4}, {"app.Note I", 1}, {"app.Note S", 6}, {"app.Other", 9},
                            {"app.Note K", 2}, {"app.Note Q", 5}, {"app.Note M", 3}};
    const std::vector<Row> expected{{"app.Note S", 907}, {"app.Note Q", 906}, {"app.Note O", 905},
                                    {"app.Note M", 904}, {"app.Note K", 903}, {"app.Note I", 902},
                                    {"app.Note A", 901}, {"app.Note B", 901}};
    EXPECT_EQ(rows(index.search("note", usage, 8)), expected);
}

TEST(CommandIndex, CommandsSharingAnIdShareItsCount) {
    const CommandIndex index({app("Maps", "app.maps"), app("Mail"), app("Maps Beta", "app.maps")});
    // Fewer counted ids than commands, and more: usage is matched from either side.
    const UsageCounts few{{"app.maps", 5}};
    const UsageCounts many{{"app.maps", 5}, {"app.a", 1}, {"app.b", 1}, {"app.c", 1}};
    for (const UsageCounts& usage : {few, many}) {
        EXPECT_EQ(rows(index.search("", usage, 8)), (std::vector<Row>{{"app.maps", 0}, {"app.maps", 0}}));
        EXPECT_EQ(rows(index.search("ma", usage, 8)),
                  (std::vector<Row>{{"app.maps", 905}, {"app.maps", 903}, {"app.Mail", 900}}));
    }
}

TEST(CommandIndex, ActionsAlsoMatchTheWordsLeftAfterATypedValue) {
    const CommandIndex index({keepAwake("Keep Awake"), app("Keep Awake", "app.keep")});
    // The whole query is longer than either title; only the action takes the duration.
    EXPECT_EQ(rows(index.search("keep awake for 2 hours", UsageCounts{}, 8)), (std::vector<Row>{{"action.Keep Awake", 1000}}));
    // Nothing but a typed value leaves no words, so the whole query alone decides.
    EXPECT_TRUE(index.search("for 2 hours", UsageCounts{}, 8).empty());
    // Without a typed value both are matched the same way.
    EXPECT_EQ(rows(index.search("keep", UsageCounts{}, 8)), (std::vector<Row>{{"action.Keep Awake", 899}, {"app.keep", 899}}));
}

TEST(CommandIndex, OnOrOffAloneDoesNotLetActionsMatchTheRest) {
    const CommandIndex index({keepAwake("Keep Awake")});
    EXPECT_TRUE(index.search("keep awake on", UsageCounts{}, 8).empty());
    EXPECT_TRUE(index.search("keep awake off", UsageCounts{}, 8).empty());
    // A toggle next to an amount still lets the amount free the remainder.
    EXPECT_EQ(rows(index.search("keep awake for 1 hour off", UsageCounts{}, 8)), (std::vector<Row>{{"action.Keep Awake", 1000}}));
}

TEST(CommandIndex, CapabilityCommandsMatchOnlyThroughTheirCapability) {
    const Command capability = darkMode();
    const Command sameTitle = app(capability.title(), "app.lookalike");
    const CommandIndex index({capability, sameTitle});

    // The title alone would be a strong prefix; the app name never lists the app's capabilities.
    EXPECT_EQ(rows(index.search("system", UsageCounts{}, 8)), (std::vector<Row>{{"app.lookalike", 885}}));
    // The name scores 805 where the title's later-word prefix would give 809.
    EXPECT_EQ(rows(index.search("dark mode", UsageCounts{}, 8)), (std::vector<Row>{{"app.lookalike", 809}, {capability.id(), 805}}));
    // A toggle stays out of the capability query, and so does the leading verb.
    EXPECT_EQ(rows(index.search("turn dark mode on", UsageCounts{}, 8)), (std::vector<Row>{{capability.id(), 805}}));
    // Usage lifts a capability hit like any other.
    EXPECT_EQ(rows(index.search("turn dark mode on", {{capability.id(), 4}}, 8)), (std::vector<Row>{{capability.id(), 809}}));
}

TEST(CommandIndex, EqualScoresOrderByPlainTitleThenEntryOrder) {
    const CommandIndex index({app("Notb"), app("Nota", "app.second"), app("NOTA"), app("Nota", "app.first"),
                              app("Nota", "app.third")});
    // The later "Nota" entries come from the constructor order, not from their ids.
    const std::vector<Row> expected{{"app.NOTA", 900}, {"app.second", 900}, {"app.first", 900}, {"app.third", 900},
                                    {"app.Notb", 900}};
    EXPECT_EQ(rows(index.search("no", UsageCounts{}, 8)), expected);
}

TEST(CommandIndex, LimitCutsAfterSorting) {
    std::vector<Command> commands;
    for (int i = 0; i < 20; ++i) commands.push_back(app("Show Notes " + std::to_string(i)));
    commands.push_back(app("Notes"));
    commands.push_back(app("Notes Helper"));
    const CommandIndex index(commands);

    EXPECT_EQ(rows(index.search("notes", UsageCounts{}, 2)), (std::vector<Row>{{"app.Notes", 1000}, {"app.Notes Helper", 899}}));
    // Usage can move a late entry into the cut.
    EXPECT_EQ(rows(index.search("notes", {{"app.Show Notes 7", 9}}, 3)),
              (std::vector<Row>{{"app.Notes", 1000}, {"app.Notes Helper", 899}, {"app.Show Notes 7", 819}}));
    EXPECT_EQ(index.search("notes", UsageCounts{}, std::numeric_limits<int>::max()).size(), 22u);
}

TEST(CommandIndex, LimitZeroYieldsNothing) {
    const CommandIndex index({app("Notes")});
    EXPECT_TRUE(index.search("notes", UsageCounts{}, 0).empty());
    EXPECT_TRUE(index.search("", {{"app.Notes", 3}}, 0).empty());
}

TEST(CommandIndex, NoMatchYieldsNothing) {
    const CommandIndex index({app("Notes"), keepAwake("Keep Awake"), darkMode()});
    EXPECT_TRUE(index.search("xylophone", {{"app.Notes", 9}}, 8).empty());
    EXPECT_TRUE(CommandIndex().search("notes", UsageCounts{}, 8).empty());
}

namespace {

Command capabilityCommand(const std::string& app, const std::string& name, const std::string& code,
                          std::optional<Capability::Value> value) {
    const Capability capability({app, "org.example." + app, Url::fileURL("/Applications/" + app + ".app", true)}, name,
                                std::nullopt, "", Capability::Operation::property({code}), std::move(value));
    return Command(capability.id(), capability.title(), Kind::capability, "", "", "",
                   Target::definition(ActionDefinition::capability(capability)), std::nullopt);
}

} // namespace

// A short list keeps only the best hits seen so far and skips what cannot beat them (weak matches
// once the list is full of strong ones, hits that even the largest run count would not lift). The
// head of the full ranking, where nothing is skipped, must come out unchanged.
TEST(CommandIndex, AShortListIsTheHeadOfTheFullRanking) {
    const auto modes = [] {
        return Capability::Value::enumeration({{"light", "lite"}, {"dark", "dark"}, {"auto", "auto"}});
    };
    const auto sizes = [] {
        return Capability::Value::enumeration({{"small", "smal"}, {"large", "larg"}, {"dark", "drkk"}});
    };
    std::vector<Command> commands{keepAwake("Keep Awake"), darkMode()};
    const char* const words[] = {"Save", "Safari", "Sound", "Dark", "Mode", "Screen Saver", "Notes", "Awake", "Size"};
    for (std::size_t i = 0; i < 60; ++i) {
        const std::string number = std::to_string(i);
        if (i % 4 == 1) commands.push_back(capabilityCommand("App " + number, "dark mode", "dm" + number,
                                                             i % 3 ? modes() : std::optional(Capability::Value::boolean())));
        else if (i % 4 == 2) commands.push_back(capabilityCommand("Tool " + number, "appearance", "ap" + number,
                                                                  i % 3 ? modes() : sizes()));
        else if (i % 4 == 3) commands.push_back(capabilityCommand("Kit " + number, "size", "sz" + number, sizes()));
        else commands.push_back(app(std::string(words[i % std::size(words)]) + " " + words[i * 7 % std::size(words)],
                                    "app." + number));
    }
    UsageCounts usage;
    for (std::size_t i = 0; i < commands.size(); i += 3) usage[commands[i].id()] = static_cast<std::int64_t>(i % 11);
    const CommandIndex index(commands);
    const int all = static_cast<int>(commands.size());
    for (const char* query : {"", "s", "sa", "dark", "dark mode", "turn dark mode on", "set appearance dark",
                              "appearance large", "size small", "keep awake for 2 hours", "ae", "zzz"}) {
        const std::vector<Row> full = rows(index.search(query, usage, all));
        for (int limit : {1, 3, 8}) {
            const std::vector<Row> head(full.begin(), full.begin() + std::min<std::ptrdiff_t>(limit, std::ssize(full)));
            EXPECT_EQ(rows(index.search(query, usage, limit)), head) << "query \"" << query << "\" limit " << limit;
        }
    }
}

// Against a ranking built from one-command indexes, where no list, shortcut or order of visits can
// play a part: random lists of apps, actions and capabilities (some sharing ids, some titles with
// accents), queries that are prefixes, stray letters, typed values and verb phrases.
TEST(CommandIndex, RankingEqualsScoringEachCommandAlone) {
    const char* const words[] = {"Save", "safari", "Sound", "dark", "Mode", "screen-saver", "notes", "Awake",
                                 "size", "Élan", "turn", "volume", "x.ray", "set_up", "keep", "a", "s"};
    const auto word = [&](std::mt19937& random) { return std::string(words[random() % std::size(words)]); };
    for (unsigned seed = 1; seed <= 6; ++seed) {
        std::mt19937 random(seed);
        std::vector<Command> commands;
        for (int i = 0; i < 120; ++i) {
            const std::string number = std::to_string(i);
            switch (random() % 4) {
            case 0: commands.push_back(keepAwake(word(random) + " " + word(random))); break;
            case 1: {
                std::optional<Capability::Value> value = Capability::Value::boolean();
                if (random() % 2)
                    value = Capability::Value::enumeration({{word(random), "e1" + number}, {word(random), "e2" + number}});
                commands.push_back(capabilityCommand(word(random) + " " + number, word(random) + " " + word(random),
                                                     "c" + number, std::move(value)));
                break;
            }
            default: {
                std::string title = word(random);
                for (unsigned more = random() % 3; more > 0; --more) title += (random() % 2 ? " " : ": ") + word(random);
                // Every tenth app shares the id of the one before, as commands of one app can.
                commands.push_back(app(title, i % 10 == 9 ? commands.back().id() : "app." + number));
            }
            }
        }
        UsageCounts usage;
        for (std::size_t i = 0; i < commands.size(); i += 1 + random() % 5)
            usage[commands[i].id()] = static_cast<std::int64_t>(random() % 12);

        std::vector<std::string> queries{"s", "sa", "d", "é", "turn dark mode on", "keep awake for 2 hours",
                                         "volume 40%", "set size", "zq"};
        for (int q = 0; q < 12; ++q) {
            const std::string title = commands[random() % commands.size()].title();
            queries.push_back(title.substr(0, 1 + random() % title.size()));
        }

        std::vector<CommandIndex> alone;
        for (const Command& command : commands) alone.emplace_back(std::vector<Command>{command});
        const CommandIndex index(commands);
        for (const std::string& query : queries) {
            struct Scored {
                int score;
                std::string title;
                std::size_t entry;
            };
            std::vector<Scored> expected;
            for (std::size_t i = 0; i < commands.size(); ++i) {
                const std::vector<LocalHit> hit = alone[i].search(query, usage, 1);
                if (!hit.empty()) expected.push_back({hit.front().score, commands[i].title(), i});
            }
            std::ranges::sort(expected, [](const Scored& a, const Scored& b) {
                return std::tie(b.score, a.title, a.entry) < std::tie(a.score, b.title, b.entry);
            });
            std::vector<Row> want;
            for (const Scored& s : expected) want.emplace_back(commands[s.entry].id(), s.score);
            const CommandIndex::Usage matched = index.usage(usage);
            for (int limit : {1, 8, static_cast<int>(commands.size())}) {
                const std::vector<Row> head(want.begin(), want.begin() + std::min<std::ptrdiff_t>(limit, std::ssize(want)));
                EXPECT_EQ(rows(index.search(query, matched, limit)), head)
                    << "seed " << seed << " query \"" << query << "\" limit " << limit;
            }
        }
    }
}

// The index rejects a capability on letters and word starts before scoring it; a reading that
// drops a choice word, or the verb, must still find it, with the score its target gives alone.
TEST(CommandIndex, CapabilityHitsScoreAsTheirTargetAlone) {
    const auto enumeration = Capability::Value::enumeration;
    const Capability::App system{"System", "com.apple.systemevents",
                                 Url::fileURL("/System/Library/CoreServices/System Events.app", true)};
    const Capability::App player{"Player", "org.example.player", Url::fileURL("/Applications/Player.app", true)};
    const std::vector<Capability> capabilities{
        Capability(system, "appearance", std::nullopt, "", Capability::Operation::property({"aprn"}),
                   enumeration({{"light", "lite"}, {"dark", "dark"}, {"auto", "auto"}})),
        Capability(system, "dark mode", "appearance preferences", "", Capability::Operation::property({"thme"}),
                   Capability::Value::boolean()),
        Capability(player, "repeat", std::nullopt, "", Capability::Operation::property({"rept"}),
                   enumeration({{"off", "roff"}, {"one track", "rone"}, {"all tracks", "rall"}})),
        Capability(player, "tv", std::nullopt, "", Capability::Operation::command("tvtvshow", std::nullopt), std::nullopt)};
    std::vector<Command> commands;
    for (const Capability& capability : capabilities)
        commands.emplace_back(capability.id(), capability.title(), Kind::capability, "", "", "",
                              Target::definition(ActionDefinition::capability(capability)), std::nullopt);
    const CommandIndex index(commands);
    for (const char* query : {"appearance dark", "set appearance dark", "turn dark mode on", "repeat one track",
                              "set repeat all tracks", "set repeat off", "turn tv", "tv", "dark", "system dark"}) {
        const CapabilityQuery reading(ParameterParser::parse(query).remainder);
        std::vector<Row> want;
        for (std::size_t i = 0; i < capabilities.size(); ++i)
            if (const auto score = CapabilityTarget(capabilities[i]).score(reading, MatchTarget(commands[i].title())))
                want.emplace_back(commands[i].id(), *score);
        std::vector<Row> got = rows(index.search(query, UsageCounts{}, static_cast<int>(commands.size())));
        std::ranges::sort(want);
        std::ranges::sort(got);
        EXPECT_EQ(got, want) << "query \"" << query << "\"";
    }
}

TEST(CommandIndex, CountsMatchedToAnIndexOfAnotherSizeAreIgnored) {
    const CommandIndex small({app("Maps"), app("Mail")});
    const CommandIndex large({app("Maps"), app("Mail"), app("Music")});
    // Without counts "Mail" comes first: equal scores, then title order.
    const CommandIndex::Usage forLarge = large.usage({{"app.Maps", 5}});
    EXPECT_EQ(rows(large.search("ma", forLarge, 8)).front().first, "app.Maps");
    EXPECT_EQ(rows(small.search("ma", forLarge, 8)).front().first, "app.Mail");
}
