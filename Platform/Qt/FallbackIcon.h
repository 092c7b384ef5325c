#pragma once
// Icons drawn in code for when the desktop's icon theme has none of the names asked for: a
// simple rounded glyph per kind of thing, crisp at any size. Each is named "kivo-fallback-"
// followed by its shape, so it can be told apart from a theme icon.
#include <QIcon>
#include <QString>

namespace kivo {

class FallbackIcon {
public:
    FallbackIcon() = delete;

    enum class Shape { application, settings, folder, document };

    static QIcon make(Shape shape);
    static QString name(Shape shape);
};

} // namespace kivo
