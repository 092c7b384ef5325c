#pragma once
// The Behavior page: a switch for sensitive-command confirmation that is always off and cannot
// be used yet, then menu prefetching and result shortcuts, written to the preferences at once.
// Made afresh each time its section is chosen. Main thread only.
#include "Kivo/Settings/SettingsRow.h"
#include "KivoCore/Preferences/KivoPreferences.h"

#include <QObject>
#include <QVariantList>
#include <string_view>
#include <vector>

namespace kivo {

class BehaviorSettingsPage final : public QObject {
    Q_OBJECT
    Q_PROPERTY(QVariantList rows READ qmlRows CONSTANT)
    Q_PROPERTY(bool prefetchMenus READ prefetchMenus WRITE setPrefetchMenus NOTIFY prefetchMenusChanged)
    Q_PROPERTY(bool showResultShortcuts READ showResultShortcuts WRITE setShowResultShortcuts NOTIFY
                   showResultShortcutsChanged)
    Q_PROPERTY(QString confirmHelp READ confirmHelp CONSTANT)

public:
    // What each row's switch is bound to, in the order of rows().
    enum class Switch { confirmSensitive, prefetchMenus, showResultShortcuts };

    static constexpr std::string_view confirmHelpText = "Coming later. These commands remain unavailable.";

    explicit BehaviorSettingsPage(KivoPreferences& preferences, QObject* parent = nullptr);
    ~BehaviorSettingsPage() override;

    static std::vector<SettingsRow> rows();
    // Whether the switch shows on; the confirmation switch never does.
    bool isOn(Switch which) const;
    // Whether the switch can be flipped.
    static bool isEnabled(Switch which) { return which != Switch::confirmSensitive; }

    bool prefetchMenus() const { return preferences_.prefetchMenus(); }
    void setPrefetchMenus(bool on) { preferences_.setPrefetchMenus(on); }
    bool showResultShortcuts() const { return preferences_.showResultShortcuts(); }
    void setShowResultShortcuts(bool on) { preferences_.setShowResultShortcuts(on); }
    QString confirmHelp() const { return QString::fromUtf8(confirmHelpText.data(), confirmHelpText.size()); }

signals:
    void prefetchMenusChanged();
    void showResultShortcutsChanged();

private:
    QVariantList qmlRows() const;

    KivoPreferences& preferences_;
    KivoPreferences::ObserverToken observer_;
};

} // namespace kivo
