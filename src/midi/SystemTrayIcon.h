#pragma once

#include "TVurxMidiPort.h"

#include <memory>

namespace sonvirelle {

// The port's activity in the desktop's notification area, for TVurxMidiPort::MakeTrayIcon; none
// where the program has no widgets or the desktop no notification area.
std::unique_ptr<TVurxMidiPort::TrayIcon> MakeSystemTrayIcon(const QIcon& icon);

} // namespace sonvirelle
