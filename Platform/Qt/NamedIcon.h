#pragma once
// An icon that only carries a name and draws nothing: tests tell icons apart by QIcon::name().
#include <QIcon>
#include <QString>

namespace kivo {

class NamedIcon {
public:
    NamedIcon() = delete;
    static QIcon make(const QString& name);
};

} // namespace kivo
