// Runs the clipboard history's text tools headless, for development and for checking by hand:
//   kivo-clip tags [--kind text|link|image|file] [--app NAME] [--bundle ID] [--source URL] TEXT|PATH...
//   kivo-clip clean            < markdown      prints the cleaned text
//   kivo-clip combine SEP STYLE TEXT...        STYLE is original, plain or clean
//   kivo-clip ocr FILE...                      prints the text recognised in the images
#include "KivoClipboard/ClipboardComposition.h"
#include "KivoClipboard/ClipboardError.h"
#include "KivoClipboard/ClipboardTagger.h"
#include "KivoClipboard/ClipboardTextCleaner.h"
#include "KivoClipboard/ClipboardTextRecognition.h"
#include "Platform/Linux/TesseractTextRecognizer.h"

#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using namespace kivo;

// Exit status 2 marks wrong arguments, which keeps it apart from 1, a failure while combining.
int usage() {
    std::cerr << "usage: kivo-clip tags [--kind text|link|image|file] [--app NAME] [--bundle ID] [--source URL] TEXT|PATH...\n"
                 "       kivo-clip clean < TEXT\n"
                 "       kivo-clip combine SEPARATOR original|plain|clean TEXT...\n"
                 "       kivo-clip ocr IMAGE...\n";
    return 2;
}

int tags(const std::vector<std::string>& args) {
    ClipboardKind kind = ClipboardKind::text;
    std::string app, bundle;
    std::optional<Url> source;
    std::vector<std::string> rest;
    // A flag takes its value only when another argument follows, so a trailing "--app" counts as
    // text. Flags and text pieces may be mixed in any order.
    for (std::size_t i = 0; i < args.size(); ++i) {
        const bool hasValue = i + 1 < args.size();
        if (args[i] == "--kind" && hasValue) {
            auto parsed = fromRaw<ClipboardKind>(args[++i]);
            if (!parsed) return usage();
            kind = *parsed;
        } else if (args[i] == "--app" && hasValue) {
            app = args[++i];
        } else if (args[i] == "--bundle" && hasValue) {
            bundle = args[++i];
        } else if (args[i] == "--source" && hasValue) {
            source = Url::parse(args[++i]);
            if (!source) return usage();
        } else {
            rest.push_back(args[i]);
        }
    }
    std::vector<Url> files;
    std::string text;
    // Pieces are joined with newlines, so "a" and "b" give "a\nb". With kind file, each piece also
    // becomes a file URL, read as a folder when it ends in '/'.
    for (const auto& piece : rest) {
        if (kind == ClipboardKind::file) files.push_back(Url::fileURL(piece, !piece.empty() && piece.back() == '/'));
        text += (text.empty() ? "" : "\n") + piece;
    }
    for (const auto& tag : ClipboardTagger::tags(kind, text, app, bundle, source, files)) std::cout << tag.description() << "\n";
    return 0;
}

// args[0] is the separator and args[1] the style; every later argument becomes one text entry.
// With no texts, combine itself decides, and any ClipboardError it throws gives exit 1.
int combine(const std::vector<std::string>& args) {
    if (args.size() < 2) return usage();
    ClipboardComposition::TextStyle style;
    if (args[1] == "original") style = ClipboardComposition::TextStyle::original;
    else if (args[1] == "plain") style = ClipboardComposition::TextStyle::plain;
    else if (args[1] == "clean") style = ClipboardComposition::TextStyle::clean;
    else return usage();
    std::vector<std::pair<ClipboardKind, ClipboardPayload>> entries;
    for (std::size_t i = 2; i < args.size(); ++i) entries.emplace_back(ClipboardKind::text, ClipboardPayload::text(args[i]));
    try {
        const auto payload = ClipboardComposition::combine(entries, args[0], style);
        // A result without plain text prints an empty line.
        std::cout << payload.plainText().value_or("") << "\n";
    } catch (const ClipboardError& error) {
        std::cerr << error.message() << "\n";
        return 1;
    }
    return 0;
}

int ocr(const std::vector<std::string>& files) {
    if (files.empty()) return usage();
    std::vector<Bytes> images;
    // Each file is read whole as raw bytes, and all images go to the recognizer in one call, which
    // prints one combined text.
    for (const auto& file : files) {
        std::ifstream in(file, std::ios::binary);
        images.emplace_back(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    TesseractTextRecognizer recognizer;
    std::cout << ClipboardTextRecognition::text(images, recognizer, {}) << "\n";
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2) return usage();
    const std::string command = argv[1];
    const std::vector<std::string> args(argv + 2, argv + argc);
    if (command == "tags") return tags(args);
    if (command == "clean") {
        // Reads standard input to its end before cleaning, so the text must be piped in or ended
        // with end-of-file.
        const std::string input(std::istreambuf_iterator<char>(std::cin), {});
        std::cout << ClipboardTextCleaner::clean(input) << "\n";
        return 0;
    }
    if (command == "combine") return combine(args);
    if (command == "ocr") return ocr(args);
    // Any unknown command gives the usage text and exit status 2.
    return usage();
}
