#pragma once

#include <QString>

class QAbstractItemView;
class QWidget;

namespace sonvirelle::ControlDescriptions {

// What a control shows, as one line: a knob's position and value text, a slider's position, a
// button's or LED's on/off, an LCD's lines, a label's text, a list's selected row, and for any
// other widget whether it is shown.
QString Describe(const QWidget& widget);

// The texts of one row of a list, columns joined by " | "; empty when there is no such row.
QString DescribeRow(const QAbstractItemView& view, int row);

// Parts joined by " | ", the hook's separator inside a reply.
QString Joined(const QStringList& parts);

} // namespace sonvirelle::ControlDescriptions
