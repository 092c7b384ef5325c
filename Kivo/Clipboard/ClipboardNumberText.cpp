/*
 * Formats byte sizes and counts through a QLocale built from the locale's identifier.
 */
#include "Kivo/Clipboard/ClipboardNumberText.h"

#include <QLocale>
#include <QString>

namespace kivo {

namespace {

QLocale qtLocale(const Locale& locale) { return QLocale(QString::fromStdString(locale.identifier())); }

} // namespace

std::string ClipboardNumberText::size(std::int64_t bytes, const Locale& locale) {
    // Zero and negative sizes both read "Zero bytes"; others use SI units with one decimal.
    if (bytes <= 0) return "Zero bytes";
    return qtLocale(locale).formattedDataSize(bytes, 1, QLocale::DataSizeSIFormat).toStdString();
}

std::string ClipboardNumberText::grouped(std::uint64_t count, const Locale& locale) {
    return qtLocale(locale).toString(qulonglong(count)).toStdString();
}

} // namespace kivo
