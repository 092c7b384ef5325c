#pragma once
// A recogniser whose answers a test decides from the image it is given; it records every image.
#include "Platform/CancellationError.h"
#include "Platform/TextRecognizer.h"

#include <functional>
#include <utility>

namespace kivo {

class CannedTextRecognizer : public TextRecognizer {
public:
    using Answer = std::function<std::vector<std::string>(const Bitmap&)>;

    explicit CannedTextRecognizer(Answer answer) : answer_(std::move(answer)) {}

    std::vector<std::string> recognizeLines(const Bitmap& image, std::stop_token stop) override {
        seen.push_back(image);
        if (stop.stop_requested()) throw CancellationError();
        return answer_(image);
    }

    std::vector<Bitmap> seen;

private:
    Answer answer_;
};

} // namespace kivo
