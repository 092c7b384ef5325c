#pragma once
// A query's name as the file-index library's glob spells it, scalar by scalar: a letter
// becomes classes of its case forms, anything else itself. It also tells, for a path the
// library found for `name*`, whether that path would have been found for `name` or `name.*`
// too, so one glob can stand for all three.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace kivo {

class FileNamePattern {
public:
    // How the end of a path that starts with the name at a folder boundary goes on after it.
    enum class Fit { none, name, nameAndExtension, longer };

    explicit FileNamePattern(std::string_view form);

    // "**/" and the pieces: the glob of exactly this name in any folder.
    std::string glob() const;
    // The path's last components matched against the pieces as the library matches the globs
    // `name`, `name.*` and `name*`: `name` for the whole name, `nameAndExtension` for a dot and
    // anything, `longer` for anything else without a slash, `none` when the pieces do not match.
    Fit fit(std::string_view path) const;

private:
    // The library matches bytes: a class takes one byte of its set, a literal its bytes. A
    // letter of n bytes whose case forms all have n bytes is n classes of their bytes; on
    // UTF-8 those match whole letters only, its case forms and at worst a few other letters
    // of n bytes, which the exact-name check then drops. (Braces would be exact, but the
    // library's cost doubles with every brace in a pattern.)
    struct Piece {
        std::string bytes;
        bool isClass;
    };
    std::vector<Piece> pieces_;
    std::size_t slashes_ = 0;
};

} // namespace kivo
