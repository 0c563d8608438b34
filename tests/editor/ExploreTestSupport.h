#pragma once

// Gestures on the Explore window's standard widgets, as the musician makes them.

#include <QApplication>
#include <QComboBox>
#include <QMouseEvent>
#include <QSlider>
#include <QStyleOptionSlider>
#include <QTest>

#include <gtest/gtest.h>

#include <vector>

namespace sonvirelle::testing {

// Picks a chooser's row with the keyboard, as the arrow keys on a closed chooser do.
inline void Choose(QComboBox& chooser, int row) {
    chooser.setCurrentIndex(row - 1);
    QTest::keyClick(&chooser, Qt::Key_Down);
    ASSERT_EQ(chooser.currentIndex(), row);
}

// A press, moves with the button held, and a release.
inline void Drag(QWidget& widget, const std::vector<QPointF>& path) {
    const auto send = [&](QEvent::Type type, QPointF at, Qt::MouseButtons buttons) {
        QMouseEvent event(type, at, widget.mapToGlobal(at), Qt::LeftButton, buttons,
                          Qt::NoModifier);
        QApplication::sendEvent(&widget, &event);
    };
    send(QEvent::MouseButtonPress, path.front(), Qt::LeftButton);
    for (const QPointF& at : path) {
        send(QEvent::MouseMove, at, Qt::LeftButton);
    }
    send(QEvent::MouseButtonRelease, path.back(), Qt::NoButton);
}

// Drags a slider's handle from where it is to `to` of its range, in `steps` moves.
inline void DragSlider(QSlider& slider, double to, int steps) {
    QStyleOptionSlider option;
    option.initFrom(&slider);
    option.orientation = slider.orientation();
    option.minimum = slider.minimum();
    option.maximum = slider.maximum();
    option.sliderPosition = slider.value();
    option.sliderValue = slider.value();
    const QRect handle = slider.style()->subControlRect(QStyle::CC_Slider, &option,
                                                        QStyle::SC_SliderHandle, &slider);
    const QRect groove = slider.style()->subControlRect(QStyle::CC_Slider, &option,
                                                        QStyle::SC_SliderGroove, &slider);
    const QPointF from = handle.center();
    const QPointF end(groove.left() + handle.width() / 2.0 + to * (groove.width() - handle.width()),
                      from.y());
    std::vector<QPointF> path;
    for (int step = 0; step <= steps; ++step) {
        path.push_back(from + (end - from) * step / static_cast<double>(steps));
    }
    Drag(slider, path);
}

} // namespace sonvirelle::testing
