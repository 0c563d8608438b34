#pragma once

#include <QIcon>
#include <QImage>

#include <array>

namespace sonvirelle {

// The four pictures of the MIDI activity indicator, painted by code: a small slate faceplate
// with two lamps, green for receiving and red for sending, dim when off.
class MidiActivityIcons {
public:
    // Icons 0 idle, 1 sending, 2 receiving, 3 both, at the usual tray sizes, each also at
    // device pixel ratio 2.
    static std::array<QIcon, 4> Make();

    // One picture of size x size logical pixels at the given device pixel ratio.
    static QImage Paint(int icon, int size, qreal devicePixelRatio);
};

} // namespace sonvirelle
