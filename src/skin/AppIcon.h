#pragma once

#include <QByteArray>
#include <QIcon>
#include <QImage>

namespace sonvirelle {

// The application's icon, of the same family as the MIDI activity lamps: a slate plate carrying
// a steel knob between a green and a red lamp. The shapes are described once and either painted
// or written out as SVG, so the installed scalable icon and the pictures agree.
class AppIcon {
public:
    // The square the shapes are laid out in; the SVG's view box.
    static constexpr int DesignSize = 256;

    // One picture of size x size pixels.
    static QImage Paint(int size);

    // The window icon, offering the usual sizes from 16 to 256 pixels, each painted when first
    // asked for.
    static QIcon Make();

    // The same shapes as a standalone SVG document.
    static QByteArray Svg();
};

} // namespace sonvirelle
