#pragma once
// The launcher's shown result rows as a list model for the result list view: the search
// model's rows while the query is not empty and none while it is, each with what its row view
// draws. It follows the search model's rows, selection and copy marker with the finest change
// signals it can, and says when the list should bring the selected row into view.
#include "Kivo/Search/ResultRowContent.h"
#include "Kivo/Search/SearchModel.h"
#include "KivoCore/Preferences/KivoPreferences.h"

#include <QAbstractListModel>
#include <QByteArray>
#include <QString>
#include <optional>
#include <string>
#include <vector>

namespace kivo {

class ResultRowsModel final : public QAbstractListModel {
    Q_OBJECT
    Q_PROPERTY(int count READ count NOTIFY countChanged)
    // The shown selected row, or -1 when the selection lies outside the shown rows.
    Q_PROPERTY(int selectedIndex READ selectedIndex NOTIFY selectedIndexChanged)
    // The longest text a copied marker shows, which sizes every marker alike.
    Q_PROPERTY(QString widestCopiedText READ widestCopiedText CONSTANT)

public:
    static QString widestCopiedText() { return ResultRowContent::copiedText(true); }
    enum Role {
        IdRole = Qt::UserRole + 1,
        TitleRole,
        DetailRole,
        KindLabelRole,
        // In this desktop's key names: "Ctrl+Shift+S".
        ShortcutRole,
        CanRunRole,
        IsFileRole,
        ProbabilityRole,
        IsSelectedRole,
        IconSourceRole,
        DimsTitleRole,
        ShowsDetailRole,
        HasFileDetailRole,
        FileFolderRole,
        FileSuffixRole,
        TooltipRole,
        KeycapsRole,
        HasCopiedMarkerRole,
        ShowsCopiedRole,
        CopiedTextRole,
        // The file URL a file row drags out; empty for every other row.
        FileUrlRole,
    };

    // The image provider's name for row icons, as in "image://kivoicon/...".
    static constexpr const char* iconProviderName = "kivoicon";

    // Both must outlive the list.
    ResultRowsModel(SearchModel& model, KivoPreferences& preferences, QObject* parent = nullptr);
    ~ResultRowsModel() override;

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    int count() const { return static_cast<int>(rows_.size()); }
    int selectedIndex() const;
    const std::vector<ResultRow>& shownRows() const { return rows_; }
    // The command of a shown row, found by the row's id.
    std::optional<Command> command(const std::string& rowID) const;

    // The image address of a row's icon, and the row id it stands for.
    static QString iconSource(const std::string& rowID);
    static std::optional<std::string> rowID(const QString& iconID);

signals:
    void countChanged();
    void selectedIndexChanged();
    // Bring the selected row into view: with the list's top padding when it is the first row,
    // otherwise by the least scrolling that shows it.
    void scrollToRow(int index, bool toTop);

private:
    void refreshRows();
    void refreshSelection();
    void refreshCopied();
    void refreshShortcuts();
    void requestScroll();
    void emitForAll(const QList<int>& roles);

    SearchModel& model_;
    KivoPreferences& preferences_;
    KivoPreferences::ObserverToken observer_ = 0;
    std::vector<ResultRow> rows_;
    std::vector<ResultRowContent> contents_;
    qint64 selection_ = 0;
};

} // namespace kivo
