#pragma once

#include "MonitorLog.h"

#include <QAbstractTableModel>

#include <array>
#include <deque>
#include <unordered_map>

namespace sonvirelle {

// Which messages the list shows: by direction and by class.
struct MonitorFilter {
    bool In = true;
    bool Out = true;
    std::array<bool, 5> Kinds{true, true, true, true, true}; // by MessageKind

    bool Passes(const MonitorEntry& entry) const;
};

// The log's messages that pass the filter, as rows: time, direction, decoded line and, when asked
// for, the bytes. Rows follow the log only when Refresh is called, so a view changes once per
// screen frame however many messages came meanwhile; lines are decoded when a row is shown.
class MonitorModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { ColumnTime, ColumnDirection, ColumnMessage, ColumnBytes, ColumnCount };

    explicit MonitorModel(const MonitorLog& log, QObject* parent = nullptr);

    const MonitorFilter& Filter() const { return FilterValue; }
    void SetFilter(const MonitorFilter& filter);
    // Drops rows whose messages left the log and adds the messages added since the last call.
    void Refresh();

    // Message number of a row.
    std::uint64_t NumberAt(int row) const { return Rows[static_cast<std::size_t>(row)]; }
    const MonitorEntry& EntryAt(int row) const { return Log.At(NumberAt(row)); }
    // "  12.345  out  param  layer 1  LFO Speed = 106", as copied and saved.
    QString RowText(int row) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    // A view asks for each cell in several roles, at every repaint: the lines of the rows shown
    // lately are kept, so a message is read once however often it is painted (decoding reads
    // the whole message, which may be megabytes).
    const DecodedMessage& Decoded(int row) const;

    const MonitorLog& Log;
    mutable std::unordered_map<std::uint64_t, DecodedMessage> DecodedLines;
    MonitorFilter FilterValue;
    std::deque<std::uint64_t> Rows;
    std::uint64_t Seen = 0; // messages up to here have been looked at
};

QString MonitorTimeText(std::int64_t timeUs);

} // namespace sonvirelle
