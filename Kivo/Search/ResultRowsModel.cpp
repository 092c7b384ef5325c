/*
 * Mirrors the search model's rows into a Qt list model for the result list view. The constructor
 * and refreshRows copy the rows, or none while the query is empty, and build each row's
 * ResultRowContent once; data() answers most roles from those stored contents and works out the
 * selection, copied marker and a few others on each call. Signals from the results, the query, the
 * run feedback and the preferences each lead to a refresh that emits the narrowest change it can.
 * A new list is signalled as removal then insertion, a changed selection as per-row IsSelected
 * changes. selection_ caches the results' selection so refreshSelection can tell the old selected
 * row from the new one.
 */
#include "Kivo/Search/ResultRowsModel.h"

#include "Kivo/Keys/KeyNames.h"

#include <algorithm>

namespace kivo {

namespace {

// Copies by pointer and length, so the view need not be null-terminated.
QString qt(std::string_view text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }

// refreshRows compares two of these lists to tell changed contents from changed rows.
std::vector<std::string> idsOf(const std::vector<ResultRow>& rows) {
    std::vector<std::string> ids;
    ids.reserve(rows.size());
    for (const ResultRow& row : rows) ids.push_back(row.id());
    return ids;
}

// Empty for any row that is not a file result or whose target holds no File.
QString fileUrl(const Command& command) {
    if (!command.isFileResult()) return {};
    const auto* file = command.target().getIf<Command::Target::File>();
    return file ? qt(file->url.string()) : QString();
}

// The URL-safe alphabet without padding keeps the encoded id usable as one segment of the image
// address; rowID decodes with the same options.
constexpr QByteArray::Base64Options iconIDEncoding =
    QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals;

} // namespace

ResultRowsModel::ResultRowsModel(SearchModel& model, KivoPreferences& preferences, QObject* parent)
    : QAbstractListModel(parent), model_(model), preferences_(preferences), selection_(model.results().selection()) {
    connect(&model_.results(), &SearchResults::rowsChanged, this, &ResultRowsModel::refreshRows);
    connect(&model_, &SearchModel::queryChanged, this, &ResultRowsModel::refreshRows);
    connect(&model_.results(), &SearchResults::selectionChanged, this, &ResultRowsModel::refreshSelection);
    connect(&model_.feedback(), &RunFeedback::copiedFileIDChanged, this, &ResultRowsModel::refreshCopied);
    connect(&model_.feedback(), &RunFeedback::copiedFilePathChanged, this, &ResultRowsModel::refreshCopied);
    // The token is kept so the destructor can remove the observer; only the shortcuts preference
    // causes a refresh.
    observer_ = preferences_.addObserver([this](KivoPreferences::Key key) {
        if (key == KivoPreferences::Key::showResultShortcuts) refreshShortcuts();
    });
    // An empty query shows no rows even when the results still hold some.
    rows_ = model_.query().empty() ? std::vector<ResultRow>() : model_.results().rows();
    for (const ResultRow& row : rows_) contents_.push_back(ResultRowContent::make(row, preferences_.showResultShortcuts()));
}

ResultRowsModel::~ResultRowsModel() { preferences_.removeObserver(observer_); }

// A flat list: any valid parent has no children.
int ResultRowsModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : count(); }

int ResultRowsModel::selectedIndex() const {
    // Any selection outside the shown rows maps to -1, e.g. 5 with 3 rows, or any selection while
    // the query is empty.
    return selection_ >= 0 && selection_ < qint64(rows_.size()) ? static_cast<int>(selection_) : -1;
}

QVariant ResultRowsModel::data(const QModelIndex& index, int role) const {
    // checkIndex rejects invalid indexes, child indexes and rows past the end, which keeps both
    // lookups below in range.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid)) return {};
    const ResultRow& row = rows_[std::size_t(index.row())];
    const ResultRowContent& content = contents_[std::size_t(index.row())];
    switch (role) {
    case Qt::DisplayRole:
    case TitleRole: return content.title;
    case IdRole: return qt(row.id());
    case DetailRole: return content.detail;
    case KindLabelRole: return ResultRowContent::kindLabel(row.command.kind());
    case ShortcutRole: return KeyNames::text(qt(row.command.shortcut()));
    case CanRunRole: return row.canRun();
    case IsFileRole: return row.command.isFileResult();
    case ProbabilityRole: return row.probability ? QVariant(*row.probability) : QVariant();
    // Worked out on each call from the cached selection, so refreshSelection only has to signal
    // the two rows it touches.
    case IsSelectedRole: return index.row() == selectedIndex();
    case IconSourceRole: return iconSource(row.id());
    case DimsTitleRole: return content.dimsTitle;
    case ShowsDetailRole: return content.showsDetail;
    case HasFileDetailRole: return content.hasFileDetail;
    case FileFolderRole: return content.fileFolder;
    case FileSuffixRole: return content.fileSuffix;
    case TooltipRole: return content.tooltip;
    case KeycapsRole: return content.keycaps;
    case HasCopiedMarkerRole: return content.hasCopiedMarker;
    // Compares the feedback's current id with this row's on each call; refreshCopied makes every
    // row ask again.
    case ShowsCopiedRole: return model_.feedback().copiedFileID() == row.id();
    case CopiedTextRole: return ResultRowContent::copiedText(model_.feedback().copiedFilePath());
    case FileUrlRole: return fileUrl(row.command);
    default: return {};
    }
}

QHash<int, QByteArray> ResultRowsModel::roleNames() const {
    return {
        {IdRole, "rowId"},
        {TitleRole, "title"},
        {DetailRole, "detail"},
        {KindLabelRole, "kindLabel"},
        {ShortcutRole, "shortcut"},
        {CanRunRole, "canRun"},
        {IsFileRole, "isFile"},
        {ProbabilityRole, "probability"},
        {IsSelectedRole, "isSelected"},
        {IconSourceRole, "iconSource"},
        {DimsTitleRole, "dimsTitle"},
        {ShowsDetailRole, "showsDetail"},
        {HasFileDetailRole, "hasFileDetail"},
        {FileFolderRole, "fileFolder"},
        {FileSuffixRole, "fileSuffix"},
        {TooltipRole, "tooltip"},
        {KeycapsRole, "keycaps"},
        {HasCopiedMarkerRole, "hasCopiedMarker"},
        {ShowsCopiedRole, "showsCopied"},
        {CopiedTextRole, "copiedText"},
        {FileUrlRole, "fileUrl"},
    };
}

// Searches only the shown rows, so the id of a row no longer shown gives nullopt.
std::optional<Command> ResultRowsModel::command(const std::string& rowID) const {
    auto found = std::find_if(rows_.begin(), rows_.end(), [&](const ResultRow& row) { return row.id() == rowID; });
    if (found == rows_.end()) return std::nullopt;
    return found->command;
}

QString ResultRowsModel::iconSource(const std::string& rowID) {
    const QByteArray encoded = QByteArray::fromStdString(rowID).toBase64(iconIDEncoding);
    return QStringLiteral("image://%1/row/%2").arg(QLatin1String(iconProviderName), QLatin1String(encoded));
}

std::optional<std::string> ResultRowsModel::rowID(const QString& iconID) {
    static const QString prefix = QStringLiteral("row/");
    if (!iconID.startsWith(prefix)) return std::nullopt;
    auto decoded = QByteArray::fromBase64Encoding(iconID.mid(prefix.size()).toLatin1(),
                                                  iconIDEncoding | QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded) return std::nullopt;
    return decoded.decoded.toStdString();
}

void ResultRowsModel::refreshRows() {
    // The next rows and their contents are both built before comparing, so either branch below can
    // move them in.
    std::vector<ResultRow> next = model_.query().empty() ? std::vector<ResultRow>() : model_.results().rows();
    std::vector<ResultRowContent> contents;
    contents.reserve(next.size());
    for (const ResultRow& row : next) contents.push_back(ResultRowContent::make(row, preferences_.showResultShortcuts()));

    if (idsOf(next) == idsOf(rows_)) {
        // The same rows in the same places: views keep their delegates and only redraw.
        if (next == rows_) return;
        rows_ = std::move(next);
        contents_ = std::move(contents);
        // An empty role list marks every role of every row changed.
        emitForAll({});
        return;
    }
    // Other rows: the old ones go and the new ones come, each delegate afresh. Never a reset, on
    // which the list cancels a row it is still building by that row's old place, which may lie
    // past the new end ("DelegateModel::cancel: index out range").
    if (!rows_.empty()) {
        // count() still reads the old size here: with 4 old rows, rows 0 to 3 go.
        beginRemoveRows({}, 0, count() - 1);
        rows_.clear();
        contents_.clear();
        endRemoveRows();
    }
    // Taken while the list is empty, so the inserted rows and the signals after them read the new
    // selection.
    selection_ = model_.results().selection();
    if (!next.empty()) {
        // With 3 new rows, rows 0 to 2 come; no rows skips the call, whose range would be 0 to -1.
        beginInsertRows({}, 0, static_cast<int>(next.size()) - 1);
        rows_ = std::move(next);
        contents_ = std::move(contents);
        endInsertRows();
    }
    emit countChanged();
    // Views move their current row as rows go and come; the selection puts it back.
    emit selectedIndexChanged();
    requestScroll();
}

void ResultRowsModel::refreshSelection() {
    // Both indexes are taken against the same rows, so only the selection differs: moving from 2
    // to 3 signals rows 2 and 3, and moving from 2 to past the end signals row 2 alone.
    const int before = selectedIndex();
    selection_ = model_.results().selection();
    const int after = selectedIndex();
    if (before != after) {
        for (int row : {before, after})
            if (row >= 0) emit dataChanged(index(row), index(row), {IsSelectedRole});
        emit selectedIndexChanged();
    }
    // Requested even when the index stayed the same.
    requestScroll();
}

// Every row asks both roles again: the marker may pass from one row to another, and all rows share
// the copied text that follows the path flag.
void ResultRowsModel::refreshCopied() { emitForAll({ShowsCopiedRole, CopiedTextRole}); }

// Rebuilds each row's whole content with the current preference, though only KeycapsRole is
// signalled.
void ResultRowsModel::refreshShortcuts() {
    for (std::size_t i = 0; i < rows_.size(); ++i)
        contents_[i] = ResultRowContent::make(rows_[i], preferences_.showResultShortcuts());
    emitForAll({KeycapsRole});
}

void ResultRowsModel::emitForAll(const QList<int>& roles) {
    // With no rows, index(count() - 1) would be index(-1).
    if (rows_.empty()) return;
    emit dataChanged(index(0), index(count() - 1), roles);
}

void ResultRowsModel::requestScroll() {
    const int selected = selectedIndex();
    if (selected < 0) return;
    // toTop is true only for the first row: selection 0 emits (0, true), selection 4 emits (4,
    // false), and -1 emits nothing.
    emit scrollToRow(selected, selected == 0);
}

} // namespace kivo
