/*
 * Works out zoom steps, scaled sizes and the largest fitting zoom in whole percents.
 */
#include "PageZoom.h"

#include "Preferences.h"

#include <algorithm>
#include <cmath>

namespace sonvirelle::PageZoom {

int Stepped(int percent, int direction) {
    const int step = direction > 0 ? ZoomStep : (direction < 0 ? -ZoomStep : 0);
    return std::clamp(percent + step, MinZoom, MaxZoom);
}

QSize Scaled(QSize natural, int percent) {
    const auto side = [percent](int length) {
        // Dividing by 100.0 keeps the fraction for the rounding: 333 at 150 % is 499.5 and becomes
        // 500.
        return static_cast<int>(std::lround(length * percent / 100.0));
    };
    return {side(natural.width()), side(natural.height())};
}

int LargestFitting(int wanted, QSize natural, QSize available) {
    int percent = std::clamp(wanted, MinZoom, MaxZoom);
    // MinZoom ends the loop without a size test, so it is returned even when the window does not
    // fit.
    while (percent > MinZoom) {
        const QSize size = Scaled(natural, percent);
        if (size.width() <= available.width() && size.height() <= available.height())
            break;
        percent = Stepped(percent, -1);
    }
    return percent;
}

} // namespace sonvirelle::PageZoom
