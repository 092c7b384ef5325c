#include "Platform/Linux/TesseractTextRecognizer.h"

#include "Platform/CancellationError.h"

#include <tesseract/baseapi.h>
#include <tesseract/ocrclass.h>
#include <tesseract/resultiterator.h>

namespace kivo {

namespace {

// Resolution Tesseract assumes for images that do not state one; said explicitly so it does not
// warn on every screenshot.
constexpr int assumedDpi = 70;

bool shouldCancel(void* stop, int /*words*/) { return static_cast<std::stop_token*>(stop)->stop_requested(); }

std::string withoutTrailingBreaks(const char* text) {
    std::string line = text ? text : "";
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r' || line.back() == ' ')) line.pop_back();
    return line;
}

} // namespace

TesseractTextRecognizer::TesseractTextRecognizer(std::string dataPath) : dataPath_(std::move(dataPath)) {}

TesseractTextRecognizer::~TesseractTextRecognizer() {
    if (api_) api_->End();
}

tesseract::TessBaseAPI& TesseractTextRecognizer::engine() {
    if (!api_) {
        auto api = std::make_unique<tesseract::TessBaseAPI>();
        if (api->Init(dataPath_.empty() ? nullptr : dataPath_.c_str(), "eng", tesseract::OEM_DEFAULT) != 0)
            throw TextRecognitionError("The English text recognition data is not installed.");
        api->SetPageSegMode(tesseract::PSM_AUTO);
        // Its progress notes ("Estimating resolution as …") would otherwise go to our stderr.
        api->SetVariable("debug_file", "/dev/null");
        api_ = std::move(api);
    }
    return *api_;
}

std::vector<std::string> TesseractTextRecognizer::recognizeLines(const Bitmap& image, std::stop_token stop) {
    if (image.width <= 0 || image.height <= 0 ||
        image.pixels.size() != static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height))
        throw TextRecognitionError("The image has no pixels to read.");
    std::lock_guard lock(mutex_);
    if (stop.stop_requested()) throw CancellationError();
    auto& api = engine();
    api.SetImage(image.pixels.data(), image.width, image.height, 1, image.width);
    api.SetSourceResolution(assumedDpi);

    tesseract::ETEXT_DESC monitor;
    monitor.cancel = &shouldCancel;
    monitor.cancel_this = &stop;
    const int status = api.Recognize(&monitor);
    if (stop.stop_requested()) {
        api.Clear();
        throw CancellationError();
    }
    if (status != 0) {
        api.Clear();
        throw TextRecognitionError("Text recognition failed.");
    }

    std::vector<std::string> lines;
    std::unique_ptr<tesseract::ResultIterator> it(api.GetIterator());
    if (it) {
        do {
            std::unique_ptr<char[]> text(it->GetUTF8Text(tesseract::RIL_TEXTLINE));
            std::string line = withoutTrailingBreaks(text.get());
            if (!line.empty()) lines.push_back(std::move(line));
        } while (it->Next(tesseract::RIL_TEXTLINE));
    }
    api.Clear();
    return lines;
}

} // namespace kivo
