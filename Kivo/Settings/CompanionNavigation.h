#pragma once
// A request to show a section, carried from the settings window's presenters to its view,
// which takes it and sets it back to none. Main thread only.
#include "Kivo/Settings/CompanionSection.h"

#include <QObject>
#include <optional>

namespace kivo {

class CompanionNavigation final : public QObject {
    Q_OBJECT

public:
    explicit CompanionNavigation(QObject* parent = nullptr) : QObject(parent) {}

    const std::optional<CompanionSection>& section() const { return section_; }
    // An equal value is stored without a signal, none over none included.
    void setSection(std::optional<CompanionSection> section) {
        if (section == section_) return;
        section_ = section;
        emit sectionChanged();
    }

signals:
    void sectionChanged();

private:
    std::optional<CompanionSection> section_;
};

} // namespace kivo
