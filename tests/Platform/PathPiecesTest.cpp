/*
 * Checks PathPieces splitting a path at '/'. Empty names from leading, trailing or repeated
 * slashes are skipped, while "." and ".." are kept as pieces. The iterator's last() is true only
 * for the final piece.
 */
#include "Platform/PathPieces.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using kivo::PathPieces;

TEST(PathPieces, SkipsEmptyNamesAndKnowsTheLastPiece) {
    struct Case {
        std::string_view path;
        std::vector<std::string_view> pieces;
    };
    const Case cases[] = {
        {"", {}},
        {"/", {}},
        {"///", {}},
        {"a", {"a"}},
        {"/a/b", {"a", "b"}},
        {"a//b/", {"a", "b"}},
        {"./a/../b c", {".", "a", "..", "b c"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.path));
        const PathPieces pieces(c.path);
        EXPECT_EQ(std::vector<std::string_view>(pieces.begin(), pieces.end()), c.pieces);
        std::vector<bool> last;
        for (auto piece = pieces.begin(); piece != pieces.end(); ++piece) last.push_back(piece.last());
        std::vector<bool> expected(c.pieces.size(), false);
        // An empty path has no pieces, so no entry is marked last.
        if (!expected.empty()) expected.back() = true;
        EXPECT_EQ(last, expected);
    }
}
