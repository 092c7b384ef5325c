#pragma once
// The history list of the clipboard view: its items, clicks, badges, menus, paging, reveals and
// the pin-change fade.
#include "Kivo/Clipboard/ClipboardSection.h"
#include "Kivo/ClipboardView/ClipboardListItems.h"
#include "Kivo/ClipboardView/ClipboardPinSequencer.h"
#include "Kivo/ClipboardView/ClipboardViewServices.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantList>

#include <optional>
#include <vector>

namespace kivo {

class ClipboardViewList final : public QObject {
    Q_OBJECT
    // Headings and rows in one flat list model, the focus and the numbered selection.
    Q_PROPERTY(QObject* model READ modelObject CONSTANT)
    Q_PROPERTY(QString focusedID READ focusedIDText NOTIFY focusChanged)
    Q_PROPERTY(QStringList selectionIDs READ selectionIDs NOTIFY focusChanged)
    Q_PROPERTY(double opacity READ opacity NOTIFY opacityChanged)
    Q_PROPERTY(int fadeMilliseconds READ fadeMilliseconds NOTIFY opacityChanged)
    Q_PROPERTY(bool reduceMotion READ reduceMotion WRITE setReduceMotion NOTIFY reduceMotionChanged)

public:
    explicit ClipboardViewList(const ClipboardViewServices& services, QObject* parent = nullptr);

    // What the list shows now, built afresh, and the model that follows it.
    QVariantList items() const;
    // The keys of items' maps the rows read, each a role of the list model.
    static QList<ClipboardListItems::Field> fields();
    QObject* modelObject() { return &model_; }
    QString focusedIDText() const;
    QStringList selectionIDs() const;
    double opacity() const { return pinSequencer_.opacity(); }
    int fadeMilliseconds() const { return fadeMilliseconds_; }
    bool reduceMotion() const { return reduceMotion_; }
    void setReduceMotion(bool reduce);
    // The flat index of a heading's section id, a row's entry id or "list-top"; -1 when none.
    Q_INVOKABLE int itemIndex(const QString& target) const;
    // A row's body was clicked; `clickCount` 2 for the second click of a double click.
    Q_INVOKABLE void clickRow(const QString& id, int clickCount, int modifiers);
    Q_INVOKABLE void toggleRow(const QString& id);
    Q_INVOKABLE void rowShown(const QString& id);
    Q_INVOKABLE QVariantList menuItems(const QString& id) const;
    Q_INVOKABLE void runMenuItem(const QString& id, int action);
    Q_INVOKABLE void dragRow(const QString& id);
    // A ClipboardRowLook::Background.
    Q_INVOKABLE int rowBackground(bool focused, int order, bool hovered) const;
    Q_INVOKABLE QString badgeTooltip(int order) const;
    // The entries the list shows: the old order while a pin change fades out.
    const std::vector<ClipboardEntry>& shownEntries() const;
    // Their sections: by day while the search text is empty, else one headless "results".
    std::vector<ClipboardSection> shownSections() const;

signals:
    void sectionsChanged();
    void focusChanged();
    void opacityChanged();
    void reduceMotionChanged();
    // A click or a badge toggle hands the keyboard back to the search field.
    void focusRequested();
    // Scroll the list: ClipboardRevealStep values, in order.
    void revealRequested(const QVariantList& steps);

private:
    void refresh() { model_.update(items()); }
    ClipboardPinSequencer::Effects pinEffects();
    void revealFocus(bool anchorsTop);
    std::optional<int> order(const Uuid& id) const;

    const ClipboardViewServices& services_;
    ClipboardPinSequencer pinSequencer_;
    std::vector<ClipboardEntry> lastEntries_;
    ClipboardListItems model_{fields()};
    int fadeMilliseconds_ = 0;
    bool reduceMotion_ = false;
};

} // namespace kivo
