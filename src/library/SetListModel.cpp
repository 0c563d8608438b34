/*
 * Presents one set list of the store as rows that a Qt view can show, drag and drop. Insert,
 * Remove and Move write to the store first and hand its answer to Apply, which either reports the
 * store's error or reads the list again through Show and then emits Changed with the rows to
 * select. Rows is therefore a copy of what was last read and is not edited in place. A drag
 * carries row positions beside the library form of the entries, so a drop can tell a move within
 * the list from an insertion.
 */
#include "SetListModel.h"

#include "LibraryModel.h"

#include <QMimeData>

#include <algorithm>
#include <set>

namespace sonvirelle {

// Positions count from 0 and the shown number from 1, padded to three places so that names line up
// in a fixed-pitch font: position 2 gives "  3  Glass Pd".
QString NumberedName(int position, const QString& name) {
    return QStringLiteral("%1  %2").arg(position + 1, 3).arg(name);
}

SetListModel::SetListModel(LibraryStore& store, QObject* parent)
    : QAbstractListModel(parent), Store(store) {}

// An id the store cannot read leaves the model empty with ListId 0, which makes Insert, Remove and
// Move refuse. The parameter is a copy, so Reload can pass ListId although it is cleared here.
void SetListModel::Show(qint64 setList) {
    beginResetModel();
    ListId = 0;
    Rows.clear();
    if (const std::optional<SetList> list =
            setList != 0 ? Store.ReadSetList(setList) : std::nullopt) {
        ListId = list->Id;
        Rows = list->Entries;
    }
    endResetModel();
}

bool SetListModel::Apply(bool done, int first, int count) {
    if (!done) {
        if (OnError) {
            OnError(Store.Error());
        }
        return false;
    }
    // The rows must be read before the signal goes out, since first and count refer to the list
    // after the change.
    Reload();
    emit Changed(first, count);
    return true;
}

bool SetListModel::Insert(int at, const std::vector<qint64>& performances) {
    if (ListId == 0 || performances.empty()) {
        return false;
    }
    const int where = std::clamp(at, 0, rowCount());
    return Apply(Store.InsertIntoSetList(ListId, where, performances), where,
                 static_cast<int>(performances.size()));
}

bool SetListModel::Remove(const std::vector<int>& positions) {
    if (ListId == 0 || positions.empty()) {
        return false;
    }
    const int first = *std::ranges::min_element(positions);
    return Apply(Store.RemoveFromSetList(ListId, positions), first, 0);
}

bool SetListModel::Move(const std::vector<int>& positions, int before) {
    if (ListId == 0 || positions.empty()) {
        return false;
    }
    const int target = std::clamp(before, 0, rowCount());
    // Moved rows that stood above the target no longer count before it: moving rows 1 and 2 before
    // row 4 has two above, so the block starts at 4 - 2 = 2.
    const auto above = std::ranges::count_if(positions, [target](int p) { return p < target; });
    return Apply(Store.MoveInSetList(ListId, positions, target), target - static_cast<int>(above),
                 static_cast<int>(positions.size()));
}

int SetListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(Rows.size());
}

QVariant SetListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) {
        return {};
    }
    const LibraryEntry& entry = Rows[static_cast<std::size_t>(index.row())];
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return NumberedName(index.row(), entry.Name);
    case Qt::ToolTipRole:
        return ShortPlace(entry.LastPlace, entry.LastSlot);
    default:
        return {};
    }
}

Qt::ItemFlags SetListModel::flags(const QModelIndex& index) const {
    // Drops fall between rows, never onto one.
    return index.isValid() ? QAbstractListModel::flags(index) | Qt::ItemIsDragEnabled
                           : Qt::ItemIsDropEnabled;
}

Qt::DropActions SetListModel::supportedDropActions() const {
    return Qt::CopyAction | Qt::MoveAction;
}

QStringList SetListModel::mimeTypes() const {
    return {QString::fromLatin1(PositionsFormat), QString::fromLatin1(LibraryModel::IdsFormat)};
}

QMimeData* SetListModel::mimeData(const QModelIndexList& indexes) const {
    // The set puts the rows in list order and drops repeats, whatever order the indexes come in:
    // rows 3 and 1 of list 7 are written as "7:1 3 ".
    std::set<int> rows;
    for (const QModelIndex& index : indexes) {
        rows.insert(index.row());
    }
    QByteArray positions = QByteArray::number(ListId) + ':';
    std::vector<const LibraryEntry*> entries;
    for (const int row : rows) {
        positions.append(QByteArray::number(row)).append(' ');
        entries.push_back(&Rows[static_cast<std::size_t>(row)]);
    }
    auto* data = new QMimeData;
    // The entries go onto a bank list as library rows do.
    LibraryModel::PutOnDrag(*data, entries);
    data->setData(QString::fromLatin1(PositionsFormat), positions);
    return data;
}

namespace {

// The positions a drag of a set list's rows carries, when they are rows of `setList`.
std::optional<std::vector<int>> OwnPositions(const QMimeData& data, qint64 setList) {
    const QByteArray text = data.data(QString::fromLatin1(SetListModel::PositionsFormat));
    const qsizetype colon = text.indexOf(':');
    // Positions of another list mean nothing here; without a value the drop goes on as an
    // insertion by library ids.
    if (colon < 0 || text.left(colon).toLongLong() != setList) {
        return std::nullopt;
    }
    std::vector<int> positions;
    // The space after the last position yields an empty word, which fails to parse and is skipped.
    for (const QByteArray& word : text.mid(colon + 1).split(' ')) {
        bool number = false;
        const int position = word.toInt(&number);
        if (number) {
            positions.push_back(position);
        }
    }
    return positions;
}

} // namespace

bool SetListModel::canDropMimeData(const QMimeData* data, Qt::DropAction, int, int,
                                   const QModelIndex&) const {
    return ListId != 0 && data != nullptr &&
           data->hasFormat(QString::fromLatin1(LibraryModel::IdsFormat));
}

bool SetListModel::dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                                const QModelIndex& parent) {
    if (!canDropMimeData(data, action, row, column, parent)) {
        return false;
    }
    // Qt passes row -1 when a drop has no place between rows; it then goes to the end.
    const int at = row < 0 ? rowCount() : row;
    if (const auto own = OwnPositions(*data, ListId)) {
        Move(*own, at);
        // The rows were moved here; the view must not remove them as a move's source.
        return false;
    }
    return Insert(at, LibraryModel::DraggedIds(*data));
}

} // namespace sonvirelle
