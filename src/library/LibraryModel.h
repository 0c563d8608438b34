#pragma once

#include "LibraryStore.h"

#include <QAbstractTableModel>

#include <vector>

namespace sonvirelle {

// The rows of the library window: one found performance each. Rows drag as the performances'
// bytes, so a bank list can take them.
class LibraryModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { ColumnFavourite, ColumnCategory, ColumnName, ColumnPlace, ColumnSeen, Columns };
    // The bytes of the dragged performances, one after the other, PerfSize each.
    static constexpr const char* DragFormat = "application/x-sonvirelle-library-performances";

    using QAbstractTableModel::QAbstractTableModel;

    void SetEntries(std::vector<LibraryEntry> entries);
    const std::vector<LibraryEntry>& Entries() const { return Rows; }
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

    // The performances a drag of this model carries; empty for any other drag.
    static std::vector<PerformanceRecord> DraggedPerformances(const QMimeData& data);

private:
    std::vector<LibraryEntry> Rows;
};

// "live.SPB:012", "User-1:003" or "pad.SPF": where an entry was last seen, short.
QString ShortPlace(const QString& place, int slot);

} // namespace sonvirelle
