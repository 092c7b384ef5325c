#pragma once
// What the preview shows of one file, read without ever handing the file to another program:
// an image decoded within an allocation limit and scaled to a size cap, the start of a text
// file as plain text, or for anything else (a folder, a binary, an image too large, a file
// that is gone) just its icon and name. Loading blocks; callers run it off the main thread.
#include "Platform/Url.h"

#include <QImage>
#include <QSize>
#include <QString>
#include <cstddef>
#include <string>
#include <variant>

namespace kivo {

struct PreviewContent {
    struct Limits {
        // What a decoder may allocate for one image; larger images show as icon and name.
        int imageAllocationMiB = 64;
        // Images are scaled to fit a square of this side, which is more than a preview needs.
        int maximumImageSide = 2048;
        std::size_t textBytes = 256 * 1024;
    };

    struct Image {
        QImage image;
        QSize originalSize;
        friend bool operator==(const Image&, const Image&) = default;
    };
    struct Text {
        QString text;
        // More followed than the cap let in.
        bool truncated = false;
        friend bool operator==(const Text&, const Text&) = default;
    };
    struct File {
        // False when nothing is at the path any more.
        bool exists = true;
        friend bool operator==(const File&, const File&) = default;
    };

    using Body = std::variant<Image, Text, File>;

    std::string name;
    Body body;

    static PreviewContent load(const Url& url, const Limits& limits);
    static PreviewContent load(const Url& url) { return load(url, Limits()); }

    friend bool operator==(const PreviewContent&, const PreviewContent&) = default;
};

} // namespace kivo
