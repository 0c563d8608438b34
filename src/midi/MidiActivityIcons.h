#pragma once

#include <QIcon>
#include <QImage>

#include <array>

namespace sonvirelle {

inline constexpr int MidiActivityIconCount = 5;

// The four pictures of the MIDI activity indicator, painted by code: a small slate faceplate
// with two lamps, green for receiving and red for sending, dim when off.
class MidiActivityIcons {
public:
    // Icons 0 idle, 1 sending, 2 receiving, 3 both, 4 device gone (both lamps dark under a red
    // bar), at the usual tray sizes, each also at device pixel ratio 2.
    static std::array<QIcon, MidiActivityIconCount> Make();

    // One picture of size x size logical pixels at the given device pixel ratio.
    static QImage Paint(int icon, int size, qreal devicePixelRatio);
};

} // namespace sonvirelle
