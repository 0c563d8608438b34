#pragma once

// What the controller tests share: a control change, and a right click on a control as the
// musician makes it, choosing an item of the menu it opens.

#include "EditorTestSupport.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QTimer>

namespace sonvirelle::testing {

inline Bytes ControlChange(int channel, int number, int value) {
    return {static_cast<std::uint8_t>(0xB0 + channel - 1), static_cast<std::uint8_t>(number),
            static_cast<std::uint8_t>(value)};
}

inline void RightClickAndChoose(QWidget& control, const QString& item) {
    bool chosen = false;
    QStringList offered;
    QTimer::singleShot(0, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        for (QAction* action : menu->actions()) {
            offered << action->text();
            if (action->text() == item) {
                chosen = true;
                menu->close();
                action->trigger();
                return;
            }
        }
        menu->close();
    });
    const QPoint at = control.rect().center();
    QContextMenuEvent press(QContextMenuEvent::Mouse, at, control.mapToGlobal(at));
    QApplication::sendEvent(&control, &press);
    ASSERT_TRUE(chosen) << item.toStdString() << " not in " << offered.join(", ").toStdString();
}

} // namespace sonvirelle::testing
