#pragma once
// Reads the lines of text shown in an image, in reading order.
#include "Platform/Bitmap.h"
#include "Platform/Error.h"

#include <stop_token>
#include <string>
#include <vector>

namespace kivo {

// The recogniser could not run (no language data, an engine failure).
class TextRecognitionError : public Error {
public:
    using Error::Error;
};

class TextRecognizer {
public:
    virtual ~TextRecognizer() = default;
    // One string per recognised line, without line breaks; empty lines are left out. Throws
    // CancellationError when the token is stopped during recognition, TextRecognitionError on failure.
    virtual std::vector<std::string> recognizeLines(const Bitmap& image, std::stop_token stop) = 0;
};

} // namespace kivo
