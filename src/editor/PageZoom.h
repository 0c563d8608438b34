#pragma once

#include <QSize>

// The steps of the window's zoom (Ctrl+Plus, Ctrl+Minus, Ctrl+0) and the largest step a screen
// holds. The limits and the step are those of the stored preference.
namespace sonvirelle::PageZoom {

// One step up (direction > 0) or down (direction < 0) from the step `percent`, within the
// limits.
int Stepped(int percent, int direction);

// A size at a zoom in percent, each side rounded to whole pixels.
QSize Scaled(QSize natural, int percent);

// The largest step up to `wanted` at which a window of `natural` size (at 100 %) fits into
// `available`; the smallest step when none does.
int LargestFitting(int wanted, QSize natural, QSize available);

} // namespace sonvirelle::PageZoom
