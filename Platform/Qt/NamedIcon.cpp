/*
 * Wraps a name in an icon engine whose paint does nothing and whose clone keeps the name.
 */
#include "Platform/Qt/NamedIcon.h"

#include <QIconEngine>

namespace kivo {

namespace {

class NamedIconEngine final : public QIconEngine {
public:
    explicit NamedIconEngine(QString name) : name_(std::move(name)) {}
    void paint(QPainter*, const QRect&, QIcon::Mode, QIcon::State) override {}
    QIconEngine* clone() const override { return new NamedIconEngine(name_); }
    QString iconName() override { return name_; }
    // Reports not null, so code that checks isNull accepts these icons as found.
    bool isNull() override { return false; }

private:
    QString name_;
};

} // namespace

QIcon NamedIcon::make(const QString& name) { return QIcon(new NamedIconEngine(name)); }

} // namespace kivo
