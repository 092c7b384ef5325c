#include "KivoClipboard/ClipboardTextCleaner.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace kivo;

TEST(ClipboardTextCleaner, RendersEachKindOfNode) {
    struct Case {
        const char* name;
        std::string markdown;
        std::string expected;
    };
    const std::vector<Case> cases{
        {"soft break", "first line\nsecond line", "first line\nsecond line"},
        {"hard break", "first  \nsecond", "first\nsecond"},
        {"paragraphs", "one\n\ntwo", "one\n\ntwo"},
        {"bullets", "- a\n- b\n- c", "a\nb\nc"},
        {"ordered from 3", "3. a\n4. b", "a\nb"},
        {"nested list", "- a\n  - b\n- c", "a\nb\nc"},
        {"task list", "- [x] done\n- [ ] open", "done\nopen"},
        {"table", "| h1 | h2 |\n|---|---|\n| a | b |\n| c | d |", "h1\th2\na\tb\nc\td"},
        {"table head only", "| h1 | h2 |\n|---|---|\n\nafter", "h1\th2\n\n\nafter"},
        {"link", "[label](https://x.y/z)", "label (https://x.y/z)"},
        {"web autolink", "<https://x.y/z>", "https://x.y/z"},
        {"mail autolink", "<ada@example.com>", "ada@example.com (mailto:ada@example.com)"},
        {"empty label", "[](https://x.y)", "https://x.y"},
        {"empty destination", "[label]()", "label"},
        {"reference link", "see [it][r]\n\n[r]: https://ref.example", "see it (https://ref.example)"},
        {"image", "![a cat](cat.png)", "a cat (cat.png)"},
        {"image without description", "![](cat.png)", "cat.png"},
        {"image equal to source", "![cat.png](cat.png)", "cat.png (cat.png)"},
        {"code block then paragraph", "```\ncode\n```\ntext", "code\n\n\n\ntext"},
        {"thematic break", "one\n\n---\n\ntwo", "one\n\n\n\n\ntwo"},
        {"inline code", "run `ls -l` now", "run ls -l now"},
        {"emphasis and strike", "*a* **b** ~~c~~ _d_", "a b c d"},
        {"inline html", "a <b>bold</b> word", "a <b>bold</b> word"},
        {"html block", "<div>\nhi\n</div>", "<div>\nhi\n</div>"},
        {"smart punctuation", "\"quoted\" it's -- --- ...", "\u201Cquoted\u201D it\u2019s \u2013 \u2014 \u2026"},
        {"escapes and entities", "\\*not em\\* &amp; &copy;", "*not em* & \u00A9"},
        {"heading only", "## Heading words", "Heading words"},
        {"block quote", "> one\n>\n> two", "one\n\ntwo"},
        {"white space only", " \n\t\n ", ""},
        {"empty", "", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(ClipboardTextCleaner::clean(c.markdown), c.expected) << c.name;
}

TEST(ClipboardTextCleaner, DeepNestingDoesNotExhaustTheStack) {
    const std::string quotes(200'000, '>');
    EXPECT_EQ(ClipboardTextCleaner::clean(quotes + " deep"), "deep");
    std::string brackets;
    for (int i = 0; i < 50'000; ++i) brackets += "*a ";
    EXPECT_FALSE(ClipboardTextCleaner::clean(brackets).empty());
}
