#pragma once

#include <Qt>

#include <functional>

namespace sonvirelle {

// The controls' events, assigned by the window. Each names its sender's own type so a handler
// reads Tag and the control's properties without a cast.
template <class Sender> using TNotifyEvent = std::function<void(Sender& sender)>;

template <class Sender>
using TMouseEvent = std::function<void(Sender& sender, Qt::MouseButton button,
                                       Qt::KeyboardModifiers shift, int x, int y)>;

template <class Sender>
using TMouseMoveEvent = std::function<void(Sender& sender, Qt::MouseButtons buttons,
                                           Qt::KeyboardModifiers shift, int x, int y)>;

} // namespace sonvirelle
