#pragma once
// Shader arguments as the QML shader effects take them: vectors, and the palette both aurora
// shaders read under the same names.
#include <QString>
#include <QVariantMap>
#include <QVector2D>
#include <QVector3D>
#include <QVector4D>

#include <array>

namespace kivo::aurora {

inline QVector2D vec(const std::array<float, 2>& value) { return {value[0], value[1]}; }
inline QVector3D vec(const std::array<float, 3>& value) { return {value[0], value[1], value[2]}; }
inline QVector4D vec(const std::array<float, 4>& value) { return {value[0], value[1], value[2], value[3]}; }

// "base" and "anchor0" to "anchor3".
inline void insertPalette(QVariantMap& uniforms, const std::array<float, 3>& base,
                          const std::array<std::array<float, 3>, 4>& anchors) {
    uniforms.insert(QStringLiteral("base"), vec(base));
    for (std::size_t at = 0; at < anchors.size(); ++at)
        uniforms.insert(QStringLiteral("anchor") + QString::number(at), vec(anchors[at]));
}

} // namespace kivo::aurora
