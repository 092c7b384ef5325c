#pragma once
// Text recognition with Tesseract and its English data. One engine, loaded on first use and kept;
// calls take turns on it.
#include "Platform/TextRecognizer.h"

#include <memory>
#include <mutex>

namespace tesseract {
class TessBaseAPI;
}

namespace kivo {

class TesseractTextRecognizer : public TextRecognizer {
public:
    // `dataPath` is the folder holding eng.traineddata; empty uses Tesseract's own default.
    explicit TesseractTextRecognizer(std::string dataPath = {});
    ~TesseractTextRecognizer() override;

    std::vector<std::string> recognizeLines(const Bitmap& image, std::stop_token stop) override;

private:
    tesseract::TessBaseAPI& engine();

    std::string dataPath_;
    std::mutex mutex_;
    std::unique_ptr<tesseract::TessBaseAPI> api_;
};

} // namespace kivo
