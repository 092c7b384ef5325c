#pragma once
// Uniform type identifiers for file name extensions, from a fixed table of our own (no system MIME
// database, so answers do not change from machine to machine). Only the conformance the clipboard
// needs is modelled.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kivo {

class UTType {
public:
    // The type of a data file with this extension; case is ignored. None for an unknown extension.
    static std::optional<UTType> fromFilenameExtension(std::string_view extension);

    static const UTType pdf, image, movie, audio, archive, sourceCode, text, compositeContent, spreadsheet,
        presentation;

    const std::string& identifier() const { return identifier_; }
    // True for the type itself and every type it descends from.
    bool conforms(const UTType& other) const;

    friend bool operator==(const UTType& a, const UTType& b) { return a.identifier_ == b.identifier_; }

private:
    UTType(std::string identifier, std::vector<std::string> ancestors)
        : identifier_(std::move(identifier)), ancestors_(std::move(ancestors)) {}

    std::string identifier_;
    std::vector<std::string> ancestors_;
};

} // namespace kivo
