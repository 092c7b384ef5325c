#pragma once
// One keyboard key drawn as a small rounded cap: what goes inside (text, or the return or tab
// arrow), in which font, where its text sits, how wide, and the cap's fixed chrome. "esc" and
// "space" are set in smaller raised text and "space" gets a wider cap; everything else, the
// modifier names ("Ctrl", "Shift") too, is shown verbatim at the full size, and the cap grows to
// hold a word.
#include <QColor>
#include <QFont>
#include <QObject>
#include <QString>

namespace kivo {

class Keycap {
    Q_GADGET
    Q_PROPERTY(QString key MEMBER key CONSTANT)
    Q_PROPERTY(QColor color MEMBER color CONSTANT)
    Q_PROPERTY(kivo::Keycap::Content content READ content CONSTANT)
    Q_PROPERTY(double fontSize READ fontSize CONSTANT)
    Q_PROPERTY(double verticalOffset READ verticalOffset CONSTANT)
    Q_PROPERTY(double width READ width CONSTANT)
    Q_PROPERTY(QFont font READ font CONSTANT)
    Q_PROPERTY(double textBaseline READ textBaseline CONSTANT)

public:
    enum class Content { text, returnArrow, tabArrow };
    Q_ENUM(Content)

    Keycap() = default;
    Keycap(QString key, QColor color) : key(std::move(key)), color(std::move(color)) {}

    Content content() const;
    // Points; 0 when the cap holds an arrow.
    double fontSize() const;
    // Medium for every text cap.
    static constexpr QFont::Weight fontWeight = QFont::Medium;
    // Negative is up.
    double verticalOffset() const;
    // The text's font: fontSize() in pixels, medium weight, the application's face.
    QFont font() const;
    // Where the text's baseline sits below the cap's top: its letters' ink is centred in the
    // cap, then moved by verticalOffset(). Centring the text's line box instead would leave
    // letters without descenders above the middle.
    double textBaseline() const;
    // The least width; a cap whose text is wider grows to it plus `textPadding` on each side.
    double width() const;
    static constexpr double textPadding = 6;
    // The cap's width around text `textWidth` wide (ignored for an arrow). A compact cap, for a
    // crowded footer, hugs its content instead of keeping the least width.
    Q_INVOKABLE double fittedWidth(double textWidth, bool compact) const;

    static constexpr double height = 22;
    static constexpr double cornerRadius = 4;
    static constexpr double borderWidth = 1;
    // The cap's first text baseline sits this far below its centre, so next to text the cap's
    // middle lines up a little above the neighbouring baseline.
    static constexpr double baselineBelowCentre = 4;
    static QColor fill();
    static QColor border();

    friend bool operator==(const Keycap&, const Keycap&) = default;

    QString key;
    QColor color;
};

} // namespace kivo
