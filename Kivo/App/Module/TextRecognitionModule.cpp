// Text recognition of copied images, with Tesseract, Leptonica and libexif, in a module of its own.
#include "Kivo/App/Module/ModuleEntries.h"
#include "KivoClipboard/ClipboardTextRecognition.h"
#include "Platform/Linux/TesseractTextRecognizer.h"

extern "C" __attribute__((visibility("default"))) void kivo_make_image_text(kivo::ModuleEntries::ImageText* out) {
    auto recognizer = std::make_shared<kivo::TesseractTextRecognizer>();
    *out = [recognizer](const std::vector<kivo::Bytes>& images, std::stop_token stop) {
        return kivo::ClipboardTextRecognition::text(images, *recognizer, stop);
    };
}
