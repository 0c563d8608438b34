#pragma once

#include "LibraryStore.h"

#include <QAbstractTableModel>

#include <functional>
#include <span>
#include <vector>

namespace sonvirelle {

// The rows of the library window: one found performance each, read from the store a page at a
// time as the list scrolls to them. Rows drag as the performances' bytes, so a bank list can
// take them.
class LibraryModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { ColumnFavourite, ColumnCategory, ColumnName, ColumnPlace, ColumnSeen, Columns };
    // The bytes of the dragged performances, one after the other, PerfSize each.
    static constexpr const char* DragFormat = "application/x-sonvirelle-library-performances";
    // The library ids of the dragged performances, as text, one after the other, for a set list.
    static constexpr const char* IdsFormat = "application/x-sonvirelle-library-ids";

    static constexpr int PageRows = 100;

    using QAbstractTableModel::QAbstractTableModel;

    // The ids found, in order, and how to read their entries; the first page is read at once.
    void SetResults(std::vector<qint64> ids,
                    std::function<std::vector<LibraryEntry>(std::span<const qint64>)> read);
    // Every row found, read or not yet.
    int FoundRows() const { return static_cast<int>(Found.size()); }
    const LibraryEntry& At(int row) const { return Rows[static_cast<std::size_t>(row)]; }
    // Puts an entry changed in the store back into its row.
    void Replace(const LibraryEntry& entry);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QModelIndexList& indexes) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

    // The performances a drag of this model carries; empty for any other drag.
    static std::vector<PerformanceRecord> DraggedPerformances(const QMimeData& data);
    static std::vector<qint64> DraggedIds(const QMimeData& data);
    // Puts the entries' ids and bytes on a drag, as a drag of this model's rows carries them.
    static void PutOnDrag(QMimeData& data, const std::vector<const LibraryEntry*>& entries);

private:
    std::vector<qint64> Found;
    std::function<std::vector<LibraryEntry>(std::span<const qint64>)> Read;
    std::vector<LibraryEntry> Rows; // the first of Found, read
};

// "live.SPB:012", "User-1:003" or "pad.SPF": where an entry was last seen, short.
QString ShortPlace(const QString& place, int slot);

} // namespace sonvirelle
