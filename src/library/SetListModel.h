#pragma once

#include "LibraryStore.h"

#include <QAbstractListModel>

#include <functional>
#include <vector>

namespace sonvirelle {

// The entries of one set list, numbered in the order they are played. Rows of the library
// dropped on it join the list where they fall; its own rows dragged within it move there. Every
// change is written to the store at once and read back, so the list shows what is kept.
class SetListModel : public QAbstractListModel {
    Q_OBJECT
public:
    // Which rows of this list a drag carries, as text positions.
    static constexpr const char* PositionsFormat = "application/x-sonvirelle-set-list-positions";

    explicit SetListModel(LibraryStore& store, QObject* parent = nullptr);

    // Shows a set list (none when 0), read again from the store.
    void Show(qint64 setList);
    void Reload() { Show(ListId); }
    qint64 SetListId() const { return ListId; }
    const std::vector<LibraryEntry>& Entries() const { return Rows; }

    bool Insert(int at, const std::vector<qint64>& performances);
    bool Remove(const std::vector<int>& positions);
    bool Move(const std::vector<int>& positions, int before);

    // A change the store refused, with its reason.
    std::function<void(const QString& text)> OnError;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    Qt::DropActions supportedDropActions() const override;
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QModelIndexList& indexes) const override;
    bool canDropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                         const QModelIndex& parent) const override;
    bool dropMimeData(const QMimeData* data, Qt::DropAction action, int row, int column,
                      const QModelIndex& parent) override;

signals:
    // The list's entries were written: `count` rows from `first` were put in or moved there, or
    // (count 0) rows were removed from `first` on; the selection follows.
    void Changed(int first, int count);

private:
    bool Apply(bool done, int first, int count);

    LibraryStore& Store;
    qint64 ListId = 0;
    std::vector<LibraryEntry> Rows;
};

// "3  Glass Pd": an entry as a set list numbers it.
QString NumberedName(int position, const QString& name);

} // namespace sonvirelle
