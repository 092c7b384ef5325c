#pragma once
// Small real files of the kinds the preview tells apart, made in memory by the tests.
#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QPainter>
#include <QPdfWriter>
#include <QtEndian>
#include <cmath>
#include <vector>

namespace kivo::testing {

// A PDF whose pages are filled with these colours, in order, on A4 paper.
inline QByteArray pdfWithPages(const std::vector<QColor>& pages) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setResolution(72);
        QPainter painter(&writer);
        for (std::size_t i = 0; i < pages.size(); ++i) {
            if (i > 0) writer.newPage();
            painter.fillRect(QRect(QPoint(0, 0), writer.pageLayout().paintRectPixels(72).size()), pages[i]);
        }
    }
    return bytes;
}

// A PDF with one blank page, written object by object so the offsets in its table are exact.
// With `encrypt` it names a standard security handler whose user password is not empty.
inline QByteArray handMadePdf(bool encrypt) {
    std::vector<QByteArray> objects{
        "<</Type/Catalog/Pages 2 0 R>>",
        "<</Type/Pages/Kids[3 0 R]/Count 1>>",
        "<</Type/Page/Parent 2 0 R/MediaBox[0 0 200 200]>>",
    };
    if (encrypt)
        objects.push_back("<</Filter/Standard/V 1/R 2/P -44"
                          "/O<" + QByteArray(32, '\x5a').toHex() + ">"
                          "/U<" + QByteArray(32, '\x3c').toHex() + ">>>");
    QByteArray pdf("%PDF-1.4\n");
    std::vector<qsizetype> offsets;
    for (std::size_t i = 0; i < objects.size(); ++i) {
        offsets.push_back(pdf.size());
        pdf += QByteArray::number(qulonglong(i + 1)) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const qsizetype table = pdf.size();
    pdf += "xref\n0 " + QByteArray::number(qulonglong(objects.size() + 1)) + "\n0000000000 65535 f \n";
    for (const qsizetype offset : offsets) pdf += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
    pdf += "trailer\n<</Size " + QByteArray::number(qulonglong(objects.size() + 1)) + "/Root 1 0 R";
    if (encrypt) pdf += "/Encrypt 4 0 R/ID[<" + QByteArray(16, '\x11').toHex() + "><" + QByteArray(16, '\x11').toHex() + ">]";
    pdf += ">>\nstartxref\n" + QByteArray::number(table) + "\n%%EOF\n";
    return pdf;
}

// A mono 16-bit WAV file of a 440 Hz tone.
inline QByteArray wavTone(int milliseconds, int rate = 8000) {
    const int samples = rate * milliseconds / 1000;
    QByteArray data(samples * 2, '\0');
    for (int i = 0; i < samples; ++i)
        qToLittleEndian<qint16>(static_cast<qint16>(8000 * std::sin(2 * M_PI * 440 * i / rate)), data.data() + 2 * i);
    QByteArray wav("RIFF");
    auto u32 = [&wav](quint32 value) { wav.append(reinterpret_cast<const char*>(&(value = qToLittleEndian(value))), 4); };
    auto u16 = [&wav](quint16 value) { wav.append(reinterpret_cast<const char*>(&(value = qToLittleEndian(value))), 2); };
    u32(36 + data.size());
    wav += "WAVEfmt ";
    u32(16);
    u16(1);  // PCM
    u16(1);  // mono
    u32(rate);
    u32(rate * 2);
    u16(2);
    u16(16);
    wav += "data";
    u32(data.size());
    return wav + data;
}

} // namespace kivo::testing
