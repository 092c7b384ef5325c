#pragma once
// A shimmering text on screen: the text's settings, its running time on an injected clock and
// the shader arguments of the current frame, which the AuroraText QML item hands to its shader.
// Without the shader the item draws the text flat in the palette's first anchor colour.
// Main thread only.
#include "Aurora/AuroraBundle.h"
#include "Aurora/AuroraShimmerArguments.h"
#include "Aurora/AuroraText.h"
#include "Platform/Clock.h"

#include <QColor>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QVariantMap>

namespace kivo {

class AuroraTextEffect final : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString text READ text CONSTANT)
    Q_PROPERTY(QUrl shader READ shader CONSTANT)
    Q_PROPERTY(bool drawable READ drawable CONSTANT)
    Q_PROPERTY(QColor flatColor READ flatColor CONSTANT)
    Q_PROPERTY(QVariantMap uniforms READ uniforms NOTIFY ticked)

public:
    AuroraTextEffect(const Clock& clock, AuroraText text, const AuroraBundle& bundle = AuroraBundle::main(),
                     QObject* parent = nullptr);

    const AuroraText& auroraText() const { return text_; }
    // Rebuilds the arguments for the clock's current time and the text's measured size.
    Q_INVOKABLE void tick(double width, double height);

    const AuroraShimmerArguments& arguments() const { return arguments_; }
    QString text() const { return QString::fromStdString(text_.content()); }
    QUrl shader() const { return shader_; }
    bool drawable() const { return !shader_.isEmpty(); }
    QColor flatColor() const;
    QVariantMap uniforms() const;

signals:
    void ticked();

private:
    const Clock& clock_;
    AuroraText text_;
    Clock::TimePoint startDate_;
    AuroraShimmerArguments arguments_;
    QUrl shader_;
};

} // namespace kivo
