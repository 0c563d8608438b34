/*
 * Presents the message log as table rows by holding message numbers, not copies, so a cell fetches
 * its entry from the log when a view asks for it. Refresh moves the list of numbers along with the
 * log and SetFilter rebuilds it, both announcing the change to views through Qt's begin and end
 * calls. They share Seen, which marks how far the log has been looked at. Decoding waits until a
 * cell or a text line needs it, and the result is kept by message number.
 */
#include "MonitorModel.h"

#include "ParameterPanelText.h"
#include "SkinPalette.h"

#include <QColor>

namespace sonvirelle {

namespace {

constexpr QRgb MalformedInk = qRgb(150, 20, 10);
// Far more lines than a list shows at once.
constexpr std::size_t KeptLines = 512;

QString DirectionText(MidiDirection direction) {
    return direction == MidiDirection::Out ? QStringLiteral("out") : QStringLiteral("in");
}

} // namespace

bool MonitorFilter::Passes(const MonitorEntry& entry) const {
    return (entry.Direction == MidiDirection::In ? In : Out) &&
           Kinds[static_cast<std::size_t>(entry.Kind)];
}

// The fraction is cut, not rounded: 12345678 us becomes 12345 ms and so 12.345, with the seconds
// padded to six places so that the lines align.
QString MonitorTimeText(std::int64_t timeUs) {
    const std::int64_t ms = timeUs / 1000;
    return QStringLiteral("%1.%2")
        .arg(ms / 1000, 6)
        .arg(static_cast<int>(ms % 1000), 3, 10, QLatin1Char('0'));
}

MonitorModel::MonitorModel(const MonitorLog& log, QObject* parent)
    : QAbstractTableModel(parent), Log(log), Seen(log.FirstNumber()) {}

void MonitorModel::SetFilter(const MonitorFilter& filter) {
    beginResetModel();
    FilterValue = filter;
    Rows.clear();
    // Stops at Seen because Refresh starts there; going further would list the newer messages
    // twice.
    for (std::uint64_t number = Log.FirstNumber(); number < Seen; ++number) {
        if (FilterValue.Passes(Log.At(number))) {
            Rows.push_back(number);
        }
    }
    endResetModel();
}

void MonitorModel::Refresh() {
    std::size_t gone = 0;
    // Numbers in Rows ascend and the log drops its oldest first, so the rows to remove are all at
    // the front.
    while (gone < Rows.size() && Rows[gone] < Log.FirstNumber()) {
        ++gone;
    }
    if (gone > 0) {
        beginRemoveRows({}, 0, static_cast<int>(gone) - 1);
        Rows.erase(Rows.begin(), Rows.begin() + static_cast<std::ptrdiff_t>(gone));
        endRemoveRows();
    }
    std::vector<std::uint64_t> added;
    // Messages may have left the log before being looked at: with Seen 100, first 250 and end 400,
    // only 250 to 399 are tested.
    for (std::uint64_t number = std::max(Seen, Log.FirstNumber()); number < Log.EndNumber();
         ++number) {
        if (FilterValue.Passes(Log.At(number))) {
            added.push_back(number);
        }
    }
    Seen = Log.EndNumber();
    if (!added.empty()) {
        const int first = static_cast<int>(Rows.size());
        // Qt takes the last row inclusively: 4 messages added to 10 rows become rows 10 to 13.
        beginInsertRows({}, first, first + static_cast<int>(added.size()) - 1);
        Rows.insert(Rows.end(), added.begin(), added.end());
        endInsertRows();
    }
}

const DecodedMessage& MonitorModel::Decoded(int row) const {
    const std::uint64_t number = NumberAt(row);
    if (const auto kept = DecodedLines.find(number); kept != DecodedLines.end()) {
        return kept->second;
    }
    // Everything goes at once, so a returned reference must not be held across a call for another
    // row. Numbers are not reused, so a kept line cannot go stale.
    if (DecodedLines.size() >= KeptLines) {
        DecodedLines.clear();
    }
    // Values as the knobs show them, the stored number after them.
    const auto onKnob = [](Param param, int index, int value) {
        return ShownOnKnob(param, index, value);
    };
    return DecodedLines.emplace(number, DecodeMessage(EntryAt(row).Bytes, onKnob)).first->second;
}

QString MonitorModel::RowText(int row) const {
    const MonitorEntry& entry = EntryAt(row);
    return MonitorTimeText(entry.TimeUs) + QStringLiteral("  ") +
           DirectionText(entry.Direction).leftJustified(3) + QStringLiteral("  ") +
           QString::fromStdString(Decoded(row).Line);
}

int MonitorModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(Rows.size());
}

int MonitorModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant MonitorModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) {
        return {};
    }
    const MonitorEntry& entry = EntryAt(index.row());
    if (role == Qt::ForegroundRole) {
        return index.column() == ColumnMessage && Decoded(index.row()).Malformed
                   ? QColor(MalformedInk)
                   : QColor(Palette::LcdGreenDot);
    }
    if (role != Qt::DisplayRole && role != Qt::ToolTipRole) {
        return {};
    }
    switch (index.column()) {
    case ColumnTime:
        return MonitorTimeText(entry.TimeUs);
    case ColumnDirection:
        return DirectionText(entry.Direction);
    case ColumnMessage:
        return QString::fromStdString(Decoded(index.row()).Line);
    default:
        return QString::fromStdString(HexPreview(entry.Bytes));
    }
}

QVariant MonitorModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) {
        return {};
    }
    static const std::array<const char*, ColumnCount> Titles = {"time", "dir", "message", "bytes"};
    return QString::fromLatin1(Titles[static_cast<std::size_t>(section)]);
}

} // namespace sonvirelle
