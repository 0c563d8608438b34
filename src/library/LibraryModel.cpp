/*
 * Serves search results to a Qt view as table rows and turns dragged rows into bytes and ids that
 * other widgets can read back. SetResults takes the complete list of ids and a reader function,
 * and fetchMore then calls that reader for one page at a time as the view asks for more. Rows is
 * therefore a prefix of Found: row n holds the entry of id n. The static drag methods need no
 * model instance, so a drop target can decode a drag by itself.
 */
#include "LibraryModel.h"

#include "BankFileFormat.h"
#include "ValueTables.h"

#include <QDateTime>
#include <QFileInfo>
#include <QMimeData>

#include <algorithm>
#include <array>
#include <set>

namespace sonvirelle {

QString ShortPlace(const QString& place, int slot) {
    const QString name = QFileInfo(place).fileName();
    return slot < 0 ? name
                    : QStringLiteral("%1:%2").arg(name).arg(slot + 1, 3, 10, QLatin1Char('0'));
}

void LibraryModel::SetResults(
    std::vector<qint64> ids,
    std::function<std::vector<LibraryEntry>(std::span<const qint64>)> read) {
    beginResetModel();
    Found = std::move(ids);
    // The reader is kept and called again on later scrolling, so whatever it captures must live
    // until the next SetResults or the end of the model.
    Read = std::move(read);
    Rows.clear();
    endResetModel();
    fetchMore({});
}

bool LibraryModel::canFetchMore(const QModelIndex& parent) const {
    return !parent.isValid() && Rows.size() < Found.size();
}

void LibraryModel::fetchMore(const QModelIndex& parent) {
    if (!canFetchMore(parent) || !Read) {
        return;
    }
    // With 250 ids found, the pages hold 100, 100 and 50 rows.
    const std::size_t count = std::min<std::size_t>(PageRows, Found.size() - Rows.size());
    std::vector<LibraryEntry> page = Read(std::span(Found).subspan(Rows.size(), count));
    if (page.size() != count) {
        Found.resize(Rows.size()); // the store failed: the list ends here
        return;
    }
    const int first = static_cast<int>(Rows.size());
    beginInsertRows({}, first, first + static_cast<int>(count) - 1);
    Rows.insert(Rows.end(), std::make_move_iterator(page.begin()),
                std::make_move_iterator(page.end()));
    endInsertRows();
}

// Entries are matched by id and stay in their row, even if the change would sort them elsewhere.
// An id whose page is not read yet is passed over, as fetchMore will read its current state.
void LibraryModel::Replace(const LibraryEntry& entry) {
    for (std::size_t row = 0; row < Rows.size(); ++row) {
        if (Rows[row].Id == entry.Id) {
            Rows[row] = entry;
            emit dataChanged(index(static_cast<int>(row), 0),
                             index(static_cast<int>(row), Columns - 1));
        }
    }
}

int LibraryModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(Rows.size());
}

int LibraryModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : Columns;
}

QVariant LibraryModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) {
        return {};
    }
    const LibraryEntry& entry = At(index.row());
    if (role == Qt::ToolTipRole) {
        return entry.LastSlot < 0
                   ? entry.LastPlace
                   : QStringLiteral("%1, slot %2").arg(entry.LastPlace).arg(entry.LastSlot + 1);
    }
    if (role != Qt::DisplayRole) {
        return {};
    }
    switch (index.column()) {
    case ColumnFavourite:
        return entry.Favourite ? QStringLiteral("\u2605") : QString();
    case ColumnCategory:
        return QString::fromStdString(CategoryCode(entry.Category));
    case ColumnName:
        return entry.Name;
    case ColumnPlace:
        return ShortPlace(entry.LastPlace, entry.LastSlot);
    case ColumnSeen:
        return QDateTime::fromSecsSinceEpoch(entry.LastSeen).toString(QStringLiteral("yyyy-MM-dd"));
    default:
        return {};
    }
}

QVariant LibraryModel::headerData(int section, Qt::Orientation orientation, int role) const {
    static const std::array<QString, Columns> titles = {
        QString(), QStringLiteral("Cat"), QStringLiteral("Name"), QStringLiteral("Last seen in"),
        QStringLiteral("On")};
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
        section >= Columns) {
        return {};
    }
    return titles[static_cast<std::size_t>(section)];
}

Qt::ItemFlags LibraryModel::flags(const QModelIndex& index) const {
    return QAbstractTableModel::flags(index) | Qt::ItemIsDragEnabled;
}

QStringList LibraryModel::mimeTypes() const {
    return {QString::fromLatin1(DragFormat), QString::fromLatin1(IdsFormat)};
}

QMimeData* LibraryModel::mimeData(const QModelIndexList& indexes) const {
    std::set<int> rows;
    for (const QModelIndex& index : indexes) {
        // A selection holds one index per cell. The set reduces them to one per row, in ascending
        // order, so the drag follows the list and not the order of clicking.
        rows.insert(index.row());
    }
    std::vector<const LibraryEntry*> entries;
    for (const int row : rows) {
        entries.push_back(&At(row));
    }
    auto* data = new QMimeData;
    PutOnDrag(*data, entries);
    return data;
}

void LibraryModel::PutOnDrag(QMimeData& data, const std::vector<const LibraryEntry*>& entries) {
    QByteArray bytes;
    QByteArray ids;
    for (const LibraryEntry* entry : entries) {
        bytes.append(reinterpret_cast<const char*>(entry->Record.data()), PerfSize);
        ids.append(QByteArray::number(entry->Id)).append(' ');
    }
    data.setData(QString::fromLatin1(DragFormat), bytes);
    data.setData(QString::fromLatin1(IdsFormat), ids);
}

std::vector<qint64> LibraryModel::DraggedIds(const QMimeData& data) {
    std::vector<qint64> ids;
    // PutOnDrag leaves a space after the last id, as in "12 7 ". The empty word this yields fails
    // the conversion and is dropped, as is any other text that is no number.
    for (const QByteArray& word : data.data(QString::fromLatin1(IdsFormat)).split(' ')) {
        bool number = false;
        const qint64 id = word.toLongLong(&number);
        if (number) {
            ids.push_back(id);
        }
    }
    return ids;
}

std::vector<PerformanceRecord> LibraryModel::DraggedPerformances(const QMimeData& data) {
    std::vector<PerformanceRecord> records;
    const QByteArray bytes = data.data(QString::fromLatin1(DragFormat));
    // An incomplete record at the end is ignored. Records that fail the check below are skipped,
    // so the result can be shorter than that of DraggedIds and the two must not be paired by
    // index.
    for (qsizetype at = 0; at + static_cast<qsizetype>(PerfSize) <= bytes.size();
         at += static_cast<qsizetype>(PerfSize)) {
        PerformanceRecord record{};
        std::copy_n(bytes.constData() + at, PerfSize, record.begin());
        // The bytes go to the instrument as they are: a drop from elsewhere must hold MIDI data.
        if (std::ranges::all_of(record, IsSevenBit)) {
            records.push_back(record);
        }
    }
    return records;
}

} // namespace sonvirelle
