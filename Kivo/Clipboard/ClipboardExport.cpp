#include "Kivo/Clipboard/ClipboardExport.h"

#include "Platform/Error.h"

#include <QSaveFile>
#include <QString>

namespace kivo::ClipboardExport {

std::string folderFileName(int number, const Uuid& uuid) {
    return "Clipboard-" + std::to_string(number) + "-" + uuid.string().substr(0, 8) + ".png";
}

std::string safeFileName(std::string_view title, std::string_view fallback) {
    std::string name;
    for (char c : title)
        if (c != '/' && c != '\0') name.push_back(c);
    const auto first = name.find_first_not_of('.');
    name.erase(0, first == std::string::npos ? name.size() : first);
    constexpr std::size_t maximum = 255;
    if (name.size() > maximum) {
        std::size_t cut = maximum;
        // Back to the start of a character, so no UTF-8 sequence is split.
        while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;
        name.resize(cut);
    }
    return name.empty() ? std::string(fallback) : name;
}

void write(const std::filesystem::path& file, const Bytes& data) {
    QSaveFile out(QString::fromStdString(file.string()));
    const auto reason = [&] {
        return "Could not save “" + file.filename().string() + "”: " + out.errorString().toStdString();
    };
    if (!out.open(QIODevice::WriteOnly)) throw Error(reason());
    if (out.write(reinterpret_cast<const char*>(data.data()), static_cast<qint64>(data.size())) !=
        static_cast<qint64>(data.size())) {
        const std::string message = reason();
        out.cancelWriting();
        throw Error(message);
    }
    if (!out.commit()) throw Error(reason());
}

void writeAll(const std::filesystem::path& folder, const std::vector<Bytes>& pngs, const std::function<Uuid()>& makeID) {
    int number = 1;
    for (const auto& png : pngs) write(folder / folderFileName(number++, makeID()), png);
}

} // namespace kivo::ClipboardExport
