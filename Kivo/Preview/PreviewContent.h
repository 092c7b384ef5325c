#pragma once
// What the preview shows of one file, read without ever handing the file to another program:
// an image decoded within an allocation limit and scaled to a size cap, one page of a PDF
// rendered to fit the preview, a sound or a film for the window to play, the start of a text
// file as plain text, or for anything else (a folder, a binary, an image too large, a damaged
// or locked PDF, a file that is gone) just its icon and name. Kinds are told by content, not
// by name. Loading blocks; callers run it off the main thread.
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
        // A PDF page is rendered to fit this box: the preview's page area at twice its size.
        QSize pageBox{1072, 784};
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
    // One page of a PDF.
    struct Document {
        QImage page;
        // Counted from 0.
        int pageIndex = 0;
        int pageCount = 0;
        friend bool operator==(const Document&, const Document&) = default;
    };
    // Audio or video; the window plays the file itself.
    struct Media {
        bool video = false;
        friend bool operator==(const Media&, const Media&) = default;
    };
    struct File {
        // False when nothing is at the path any more.
        bool exists = true;
        // A PDF that opens only with a password.
        bool locked = false;
        friend bool operator==(const File&, const File&) = default;
    };

    using Body = std::variant<Image, Text, Document, Media, File>;

    std::string name;
    Body body;

    // `page` picks the page of a PDF, counted from 0 and kept within the document.
    static PreviewContent load(const Url& url, const Limits& limits, int page = 0);
    static PreviewContent load(const Url& url) { return load(url, Limits()); }

    // Whether the window draws the file's icon: above a sound's playback controls, and for
    // anything shown only by its name.
    bool needsIcon() const {
        const auto* media = std::get_if<Media>(&body);
        return std::holds_alternative<File>(body) || (media && !media->video);
    }

    friend bool operator==(const PreviewContent&, const PreviewContent&) = default;
};

} // namespace kivo
