/*
 * Tests the property-list file behind user defaults, and the PropertyList reader and writer it
 * relies on. Each test works in a fresh temporary folder. One PlistUserDefaults instance writes on
 * set and remove, and a second instance on the same path rereads the file to show what reached
 * disk. Unreadable files or values are dropped and logged, and the original file is kept aside at
 * the first write. Failed or refused writes leave the old file in place and keep the values in
 * memory for the next write.
 */
#include "DefaultsValuePrinter.h"
#include "Platform/Linux/DefaultsFileCoding.h"
#include "Platform/Linux/PlistUserDefaults.h"
#include "Platform/Memory/MemoryLogSink.h"
#include "Platform/PropertyList.h"
#include "tests/Support/Patience.h"
#include "tests/Support/TempFolder.h"
#include "tests/fixtures/BinaryPlistBuilder.h"

#include <gtest/gtest.h>
#include <plist/plist.h>

#include <condition_variable>
#include <future>
#include <limits>
#include <memory>
#include <mutex>

using namespace std::chrono;
using kivo::AtomicFileWriter;
using kivo::DefaultsValue;
using kivo::PlistUserDefaults;
using kivo::test::TempFolder;
using kivo::test::writeFile;

namespace {

// A date with milliseconds, the precision the file keeps.
DefaultsValue::Date someDate() {
    // The 123 ms make a reader that kept only whole seconds fail the comparison.
    return sys_days(year(2024) / 2 / 29) + 13h + 5min + 7s + 123ms;
}

// Covers each value type once. The int64 extremes, the empty string and empty data, and empty
// nested containers are the edge cases. 0.09 has no exact double, so reading it back checks full
// precision.
DefaultsValue::Dictionary everyType() {
    return {
        {"yes", true},
        {"no", false},
        {"integer", 42},
        {"negative", -7},
        {"largest", std::numeric_limits<std::int64_t>::max()},
        {"smallest", std::numeric_limits<std::int64_t>::min()},
        {"real", 0.09},
        {"string", "Grüße, 世界 & <xml>"},
        {"empty", ""},
        {"data", kivo::Bytes{0, 1, 2, 255}},
        {"emptyData", kivo::Bytes{}},
        {"date", someDate()},
        {"before2001", DefaultsValue::Date(sys_days(year(1999) / 12 / 31) + 23h + 59min + 59s)},
        {"array", DefaultsValue::Array{1, "two", 3.5, DefaultsValue::Array{}, DefaultsValue::Array{false}}},
        {"dictionary", DefaultsValue::Dictionary{
                           {"nested", DefaultsValue::Dictionary{{"deeper", DefaultsValue::Array{someDate(), kivo::Bytes{9}}}}},
                           {"empty", DefaultsValue::Dictionary{}},
                       }},
    };
}

} // namespace

TEST(PlistUserDefaults, EveryValueTypeSurvivesAFreshInstanceReadingTheFile) {
    TempFolder folder;
    // The "Kivo" folder does not exist yet.
    auto path = folder / "Kivo" / "defaults.plist";  // the folder is made on the first write
    {
        PlistUserDefaults defaults(path);
        // Each set is written before it returns, so the file is complete when the block ends.
        for (const auto& [key, value] : everyType()) defaults.set(key, value);
    }
    PlistUserDefaults reread(path);
    for (const auto& [key, value] : everyType()) EXPECT_EQ(reread.get(key), value) << key;
    EXPECT_EQ(reread.keys().size(), everyType().size());
    EXPECT_EQ(reread.date("date"), someDate());
    // A typed getter gives nullopt for a value of another type instead of converting it.
    EXPECT_EQ(reread.integer("date"), std::nullopt);
    // The file is readable and writable by its owner only.
    EXPECT_EQ(std::filesystem::status(path).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

TEST(PlistUserDefaults, RemoveIsWrittenToo) {
    TempFolder folder;
    auto path = folder / "defaults.plist";
    {
        PlistUserDefaults defaults(path);
        defaults.set("kept", 1);
        defaults.set("removed", 2);
        defaults.remove("removed");
    }
    EXPECT_EQ(PlistUserDefaults(path).keys(), std::vector<std::string>{"kept"});
}

TEST(PlistUserDefaults, ReadsXmlListsAsWell) {
    TempFolder folder;
    auto path = folder / "defaults.plist";
    // An XML list on disk is read as well as a binary one. "&amp;" is unescaped, and the base64
    // data becomes the bytes expected below.
    writeFile(path, R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0"><dict>
  <key>limit</key><integer>-20</integer>
  <key>name</key><string>a &amp; b</string>
  <key>on</key><true/>
  <key>list</key><array><real>2.5</real><data>AAH/</data></array>
</dict></plist>)");
    PlistUserDefaults defaults(path);
    EXPECT_EQ(defaults.integer("limit"), -20);
    EXPECT_EQ(defaults.string("name"), "a & b");
    EXPECT_EQ(defaults.boolean("on"), true);
    EXPECT_EQ(defaults.array("list"), (DefaultsValue::Array{2.5, kivo::Bytes{0, 1, 255}}));
}

TEST(PlistUserDefaults, UnreadableFilesStartEmptyAndAreReplacedOnTheFirstWrite) {
    // The truncated binary case starts like a binary list but is cut short. A well-formed list
    // whose root is an array also counts as unreadable.
    const std::pair<const char*, std::string> cases[] = {
        {"garbage", "this is not a property list"},
        {"truncatedBinary", "bplist00\xd1\x01\x02"},
        {"truncatedXml", "<?xml version=\"1.0\"?><plist><dict><key>a</key>"},
        {"arrayRoot", "<plist version=\"1.0\"><array><integer>1</integer></array></plist>"},
        {"emptyFile", ""},
    };
    using Saving = PlistUserDefaults::Saving;
    // Both saving modes are checked, so waitUntilSaved is needed before the file is read.
    for (const auto saving : {Saving::beforeReturning, Saving::inBackground}) {
        for (const auto& [name, content] : cases) {
            const std::string trace = std::string(name) + (saving == Saving::inBackground ? " in the background" : "");
            TempFolder folder;
            auto path = folder / "defaults.plist";
            writeFile(path, content);
            PlistUserDefaults defaults(path, AtomicFileWriter(), kivo::Logger(), saving);
            EXPECT_TRUE(defaults.keys().empty()) << trace;
            defaults.set("fresh", 1);
            defaults.waitUntilSaved();
            EXPECT_EQ(PlistUserDefaults(path).integer("fresh"), 1) << trace;
            // What could not be read is kept beside the new file, once; an empty file held nothing.
            defaults.set("again", 2);
            defaults.waitUntilSaved();
            EXPECT_EQ(PlistUserDefaults(path).integer("again"), 2) << trace;
            std::vector<std::string> aside;
            // Only the unreadable content is kept aside, and only once: the second write adds no
            // copy. An empty file leaves nothing aside.
            for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
                if (entry.path() != path) aside.push_back(kivo::test::readFile(entry.path()));
            EXPECT_EQ(aside, content.empty() ? std::vector<std::string>{} : std::vector<std::string>{content}) << trace;
        }
    }
    TempFolder folder;
    // A file that doesn't exist starts empty and is not an error.
    EXPECT_TRUE(PlistUserDefaults(folder / "missing.plist").keys().empty());
}

// Values no reader can be handed (a NUL inside a string or key) cost only their own entry.
TEST(PlistUserDefaults, AnUnreadableValueLosesOnlyItsOwnKeyAndTheFileIsKeptAside) {
    // The binary list is built by hand so that a string or key can hold a NUL.
    kivo::test::BinaryPlistBuilder builder;
    const auto key = [&](std::string_view name) { return builder.ascii(name); };
    const std::vector<kivo::test::BinaryPlistBuilder::Ref> keys{
        key("first"), key("nul"), key("list"), builder.utf16(std::u16string_view(u"bad\0key", 7)), key("last"), key("nested")};
    const std::vector<kivo::test::BinaryPlistBuilder::Ref> values{
        builder.integer(1),
        builder.ascii(std::string_view("a\0b", 3)),
        builder.array({builder.integer(2), builder.integer(3)}),
        builder.integer(4),
        builder.ascii("kept"),
        builder.array({builder.utf16(std::u16string_view(u"x\0y", 3))})};
    const std::string content = builder.finish(builder.dictionary(keys, values));

    TempFolder folder;
    auto path = folder / "defaults.plist";
    writeFile(path, content);
    auto sink = std::make_shared<kivo::MemoryLogSink>();
    PlistUserDefaults defaults(path, AtomicFileWriter(), kivo::Logger(sink, "dev.mervato.kivo", "defaults"));
    // Three of the six keys are dropped: "nul", the key with a NUL, and "nested". The rest come
    // back sorted rather than in file order (first, list, last).
    EXPECT_EQ(defaults.keys(), (std::vector<std::string>{"first", "last", "list"}));
    EXPECT_EQ(defaults.integer("first"), 1);
    EXPECT_EQ(defaults.get("list"), DefaultsValue(DefaultsValue::Array{2, 3}));
    EXPECT_EQ(defaults.string("last"), "kept");
    ASSERT_EQ(sink->lines().size(), 1u);
    // A single log line reports the count of settings dropped.
    EXPECT_NE(sink->lines().front().text.find("3 settings"), std::string::npos) << sink->lines().front().text;

    // The first write sets the original file aside under "defaults.plist.unreadable-" plus a
    // suffix and logs that path.
    defaults.set("fresh", true);
    PlistUserDefaults reread(path);
    EXPECT_EQ(reread.keys(), (std::vector<std::string>{"first", "fresh", "last", "list"}));
    std::vector<std::filesystem::path> aside;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
        if (entry.path() != path) aside.push_back(entry.path());
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_TRUE(aside.front().filename().string().starts_with("defaults.plist.unreadable-"));
    EXPECT_EQ(kivo::test::readFile(aside.front()), content);
    ASSERT_EQ(sink->lines().size(), 2u);
    EXPECT_NE(sink->lines().back().text.find(aside.front().string()), std::string::npos) << sink->lines().back().text;

    // Kept aside once: later writes replace the new file only.
    defaults.set("again", 2);
    // Only the file and its one aside copy are in the folder.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()), std::filesystem::directory_iterator()), 2);
}

// An XML file with one value no reader takes loses that key only, as a binary one does; the
// recording switch and the shortcuts beside it stay.
TEST(PlistUserDefaults, AnXmlFileWithOneUnreadableValueKeepsTheOtherKeys) {
    // Builds levels-deep nesting: every opening tag first, then every closing tag.
    const auto nested = [](std::string_view open, std::string_view close, int levels) {
        std::string text;
        for (int i = 0; i < levels; ++i) text += open;
        for (int i = 0; i < levels; ++i) text += close;
        return text;
    };
    const std::string head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                             "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                             "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n<plist version=\"1.0\">\n<dict>\n"
                             "  <key>clipboard.enabled</key><true/>\n"
                             "  <key>shortcut</key><dict><key>keyCode</key><integer>49</integer>"
                             "<key>modifiers</key><integer>256</integer></dict>\n";
    const std::string tail = "  <!-- kept after a comment -->\n  <key>name</key><string><![CDATA[a <b>]]></string>\n"
                             "  <key>empty</key><array/>\n</dict>\n</plist>\n";
    const DefaultsValue::Dictionary kept{
        {"clipboard.enabled", true},
        {"shortcut", DefaultsValue::Dictionary{{"keyCode", 49}, {"modifiers", 256}}},
        {"name", "a <b>"},
        {"empty", DefaultsValue::Array{}},
    };
    const std::pair<const char*, std::string> cases[] = {
        {"a NUL byte in one string", "  <key>bad</key><string>a" + std::string(1, '\0') + "b</string>\n"},
        {"a NUL byte in one key", "  <key>b" + std::string(1, '\0') + "ad</key><integer>1</integer>\n"},
        {"arrays deeper than the limit", "  <key>bad</key>" + nested("<array>", "</array>", 300) + "\n"},
        {"dictionaries deeper than the limit",
         "  <key>bad</key>" + nested("<dict><key>k</key>", "</dict>", 300) + "\n"},
    };
    for (const auto& [name, bad] : cases) {
        TempFolder folder;
        auto path = folder / "defaults.plist";
        const std::string content = head + bad + tail;
        writeFile(path, content);
        auto sink = std::make_shared<kivo::MemoryLogSink>();
        PlistUserDefaults defaults(path, AtomicFileWriter(), kivo::Logger(sink, "dev.mervato.kivo", "defaults"));
        for (const auto& [key, value] : kept) EXPECT_EQ(defaults.get(key), value) << name << ": " << key;
        EXPECT_EQ(defaults.keys().size(), kept.size()) << name;
        ASSERT_EQ(sink->lines().size(), 1u) << name;
        // Each case drops exactly one key, so the log reports 1.
        EXPECT_NE(sink->lines().front().text.find("1 settings"), std::string::npos) << sink->lines().front().text;

        // The file as it was is kept aside at the first write.
        defaults.set("fresh", 1);
        // The write keeps the four readable keys and adds the new one.
        EXPECT_EQ(PlistUserDefaults(path).keys().size(), kept.size() + 1) << name;
        std::vector<std::string> aside;
        for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
            if (entry.path() != path) aside.push_back(kivo::test::readFile(entry.path()));
        EXPECT_EQ(aside, std::vector<std::string>{content}) << name;
    }
}

TEST(PlistUserDefaults, AFailedWriteLeavesThePreviousFileAndKeepsTheValueForTheNextWrite) {
    TempFolder folder;
    auto path = folder / "defaults.plist";
    bool failing = false;
    // Once failing is set, the writer puts half the bytes on disk and reports failure, so a
    // partial file must never replace the saved one.
    AtomicFileWriter writer([&](int descriptor, std::span<const std::uint8_t> bytes) {
        if (!failing) return AtomicFileWriter::writeAll(descriptor, bytes);
        AtomicFileWriter::writeAll(descriptor, bytes.first(bytes.size() / 2));
        return false;
    });
    PlistUserDefaults defaults(path, writer);
    defaults.set("saved", "before");

    failing = true;
    defaults.set("saved", "during");
    defaults.set("unsaved", 1);
    EXPECT_EQ(defaults.string("saved"), "during");
    // The failed writes left the file exactly as the first set wrote it.
    EXPECT_EQ(PlistUserDefaults(path).get("saved"), DefaultsValue("before"));
    EXPECT_EQ(PlistUserDefaults(path).keys(), std::vector<std::string>{"saved"});

    failing = false;
    // The next successful write carries every value the failed writes held.
    defaults.set("after", true);
    PlistUserDefaults reread(path);
    EXPECT_EQ(reread.string("saved"), "during");
    EXPECT_EQ(reread.integer("unsaved"), 1);
    EXPECT_EQ(reread.boolean("after"), true);
}

// The main thread changes settings (a scope switch, a run's usage count) and must not wait while a
// busy disk takes seconds to flush the file.
TEST(PlistUserDefaults, InTheBackgroundAChangeNeverWaitsForTheDiskAndEveryChangeReachesTheFile) {
    // Every write blocks while held is true. writes counts write attempts and wakes waiters, so
    // the test knows when the first write has begun.
    struct Disk {
        std::mutex mutex;
        std::condition_variable changed;
        bool held = true;
        int writes = 0;
        void release() {
            std::lock_guard lock(mutex);
            held = false;
            changed.notify_all();
        }
    };
    Disk disk;
    TempFolder folder;
    auto path = folder / "defaults.plist";
    AtomicFileWriter writer([&disk](int descriptor, std::span<const std::uint8_t> bytes) {
        std::unique_lock lock(disk.mutex);
        ++disk.writes;
        disk.changed.notify_all();
        // The write stays blocked here until release.
        disk.changed.wait(lock, [&disk] { return !disk.held; });
        return AtomicFileWriter::writeAll(descriptor, bytes);
    });
    auto defaults =
        std::make_unique<PlistUserDefaults>(path, writer, kivo::Logger(), PlistUserDefaults::Saving::inBackground);

    // Changed while the disk holds the first write: a change that waited for it would never return.
    auto changing = std::async(std::launch::async, [&] {
        defaults->set("scope", "menus");
        {
            std::unique_lock lock(disk.mutex);
            // Waits until the first write is blocked, so the changes below happen while the disk
            // holds it.
            disk.changed.wait(lock, [&disk] { return disk.writes == 1; });
        }
        defaults->set("usage", 1);
        defaults->set("usage", 2);
        defaults->set("scope", "files");
        defaults->remove("usage");
        defaults->set("pinned", true);
    });
    // On timeout the disk is released first, so the blocked writer can finish and the test fails
    // instead of hanging.
    if (changing.wait_for(seconds(kivo::test::patienceMilliseconds / 1000)) != std::future_status::ready) {
        disk.release();
        FAIL() << "a change waited for the disk";
    }
    EXPECT_EQ(defaults->string("scope"), "files");
    // The only write so far is still held, so the file is not in place yet.
    EXPECT_FALSE(std::filesystem::exists(path));
    disk.release();

    defaults->waitUntilSaved();
    {
        PlistUserDefaults reread(path);
        EXPECT_EQ(reread.keys(), (std::vector<std::string>{"pinned", "scope"}));
        EXPECT_EQ(reread.string("scope"), "files");
    }
    // The changes made during the first write went in one more.
    EXPECT_EQ(disk.writes, 2);

    // What is still to be written when the defaults go is written first.
    defaults->set("last", 3);
    // Destroying the defaults writes the pending change before it returns.
    defaults.reset();
    EXPECT_EQ(PlistUserDefaults(path).integer("last"), 3);
}

TEST(PlistUserDefaults, TextThatIsNotUtf8OrHoldsNulReadsBackExactly) {
    TempFolder folder;
    auto path = folder / "defaults.plist";
    // A Latin-1 byte is not valid UTF-8, but the exact bytes must read back.
    const std::string latin1Folder = "/home/ana/Caf\xE9";
    const std::string withNul("a\0b", 3);
    namespace coding = kivo::DefaultsFileCoding;
    const DefaultsValue::Dictionary values = {
        {"folder", latin1Folder},
        {"nul", withNul},
        {"usage", DefaultsValue::Dictionary{{"file:" + latin1Folder, 3}, {"plain", 1}}},
        {"list", DefaultsValue::Array{latin1Folder, "ok", DefaultsValue::Dictionary{{withNul, latin1Folder}}}},
        {"surrogateHalf", "\xED\xA0\x80"},
        {"looksLikeText", DefaultsValue::Dictionary{{std::string(coding::textMarker), kivo::Bytes{0x41}}}},
        {"looksLikeEntries", DefaultsValue::Dictionary{{std::string(coding::entriesMarker), DefaultsValue::Array{}}}},
        {"kept", "Grüße"},
    };
    {
        PlistUserDefaults defaults(path);
        for (const auto& [key, value] : values) defaults.set(key, value);
    }
    PlistUserDefaults reread(path);
    for (const auto& [key, value] : values) EXPECT_EQ(reread.get(key), value) << key;
    EXPECT_EQ(reread.keys().size(), values.size());
}

TEST(PlistUserDefaults, AValueThatWouldNotReadBackKeepsTheOldFileAndIsLogged) {
    TempFolder folder;
    auto path = folder / "defaults.plist";
    auto sink = std::make_shared<kivo::MemoryLogSink>();
    PlistUserDefaults defaults(path, AtomicFileWriter(), kivo::Logger(sink, "dev.mervato.kivo", "defaults"));
    defaults.set("saved", "before");
    const std::string before = kivo::test::readFile(path);

    // Deeper than any reader accepts, so the file written would be refused at the next launch.
    DefaultsValue deep = DefaultsValue::Array{};
    // Nests 300 arrays, deeper than the reader accepts.
    for (int level = 0; level < 300; ++level) deep = DefaultsValue::Array{deep};
    defaults.set("deep", deep);
    // A file that could not be read back is not written, so the old file stays byte for byte.
    EXPECT_EQ(kivo::test::readFile(path), before);
    EXPECT_EQ(defaults.get("deep"), deep);
    ASSERT_EQ(sink->lines().size(), 1u);
    // The refused write is logged at fault level, while the value stays in memory.
    EXPECT_EQ(sink->lines().front().level, kivo::LogLevel::fault);

    // Once the deep value is gone, the next write succeeds and keeps the earlier values.
    defaults.remove("deep");
    defaults.set("after", 1);
    PlistUserDefaults reread(path);
    EXPECT_EQ(reread.string("saved"), "before");
    EXPECT_EQ(reread.integer("after"), 1);
}

TEST(PropertyList, DatesKeepTheirMillisecondsAndOlderDatesTheirSeconds) {
    const auto reference = sys_days(year(2001) / 1 / 1);
    const std::pair<const char*, DefaultsValue::Date> cases[] = {
        {"reference", reference},
        {"justAfter", reference + 1ms},
        {"justBefore", reference - 1s},
        {"longBefore", reference - 24h * 365 * 30},
        {"subMillisecondsDropped", reference + 1s + 999us},
        {"beforeWithFraction", reference - 1500ms},
    };
    // The expected values show the rules. Sub-millisecond parts are dropped, so 1s + 999us gives
    // 1s. Dates before the reference keep whole seconds toward the earlier one, so -1500ms gives
    // -2s.
    const DefaultsValue::Date expected[] = {reference,        reference + 1ms, reference - 1s, reference - 24h * 365 * 30,
                                            reference + 1s, reference - 2s};
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        auto parsed = kivo::PropertyList::parse(kivo::PropertyList::binary(DefaultsValue::Array{cases[i].second}));
        ASSERT_TRUE(parsed) << cases[i].first;
        EXPECT_EQ(*parsed, DefaultsValue(DefaultsValue::Array{expected[i]})) << cases[i].first;
    }
    // Every millisecond of a second, at a date late enough for the seconds to use most bits.
    DefaultsValue::Array many;
    // These are 1000 dates one millisecond apart, and each must come back exact.
    for (int ms = 0; ms < 1000; ++ms) many.push_back(DefaultsValue::Date(sys_days(year(2060) / 7 / 1) + milliseconds(ms)));
    EXPECT_EQ(kivo::PropertyList::parse(kivo::PropertyList::binary(DefaultsValue(many))), DefaultsValue(many));
}

// Refused whole, with nothing of the partly read tree left behind (the sanitizer build checks).
TEST(PropertyList, AnXmlListNestedFarTooDeeplyIsRefused) {
    std::string text = "<plist version=\"1.0\"><dict><key>a</key>";
    // 2000 nested dictionaries, each with one key.
    for (int i = 0; i < 2000; ++i) text += "<dict><key>k</key>";
    text += "<true/>";
    for (int i = 0; i < 2001; ++i) text += "</dict>";
    text += "</plist>";
    // The whole list is refused, not cut at some depth.
    EXPECT_EQ(kivo::PropertyList::parse(kivo::Bytes(text.begin(), text.end())), std::nullopt);
}

// libplist is used directly to write UID values, which DefaultsValue cannot hold. They are dropped
// from both the dictionary and the array, while their neighbours stay.
TEST(PropertyList, ElementsOfUnheldTypesAreLeftOut) {
    plist_t root = plist_new_dict();
    plist_dict_set_item(root, "kept", plist_new_uint(1));
    plist_dict_set_item(root, "uid", plist_new_uid(3));
    plist_t list = plist_new_array();
    plist_array_append_item(list, plist_new_uid(4));
    plist_array_append_item(list, plist_new_uint(2));
    plist_dict_set_item(root, "list", list);
    char* out = nullptr;
    uint32_t length = 0;
    plist_to_bin(root, &out, &length);
    kivo::Bytes bytes(out, out + length);
    // The buffer from plist_to_bin is freed with its own function once it has been copied into
    // bytes.
    plist_to_bin_free(out);
    plist_free(root);

    EXPECT_EQ(kivo::PropertyList::parse(bytes),
              DefaultsValue(DefaultsValue::Dictionary{{"kept", 1}, {"list", DefaultsValue::Array{2}}}));
}
