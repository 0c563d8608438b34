#pragma once

#include <QString>
#include <QStringList>

namespace sonvirelle {

// Splits a display list the way the window's lists are written: entries separated by commas,
// blanks or both; a double-quoted entry may hold commas and blanks ("" stands for one quote);
// two commas in a row give an empty entry.
QStringList SplitCommaText(const QString& text);

} // namespace sonvirelle
