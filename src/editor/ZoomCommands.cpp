#include "ZoomCommands.h"

#include "PageContextMenu.h"
#include "PageZoom.h"
#include "Preferences.h"

#include <QMenu>
#include <QShortcut>
#include <QWidget>

#include <cmath>
#include <utility>

namespace sonvirelle {

void AddZoomCommands(QWidget& window, PageContextMenu& menu, const std::function<int()>& current,
                     const std::function<void(int percent)>& set) {
    const auto zoomBy = [current, set](int direction) {
        set(direction == 0 ? 100 : PageZoom::Stepped(current(), direction));
    };
    const QKeySequence zoomIn(Qt::CTRL | Qt::Key_Plus);
    const QKeySequence zoomOut(Qt::CTRL | Qt::Key_Minus);
    const QKeySequence actualSize(Qt::CTRL | Qt::Key_0);
    const std::pair<QKeySequence, int> keys[] = {
        {zoomIn, 1}, {QKeySequence(Qt::CTRL | Qt::Key_Equal), 1}, {zoomOut, -1}, {actualSize, 0}};
    for (const auto& [sequence, direction] : keys) {
        auto* shortcut = new QShortcut(sequence, &window);
        QObject::connect(shortcut, &QShortcut::activated, &window,
                         [zoomBy, direction = direction] { zoomBy(direction); });
    }
    menu.AddSection([=, &window](QMenu& pageMenu) {
        const int shown = current();
        QMenu* zoom = pageMenu.addMenu(QStringLiteral("Zoom (%1 %)").arg(shown));
        const auto item = [&](const QString& text, const QKeySequence& sequence, int direction,
                              bool enabled) {
            QAction* action =
                zoom->addAction(text, &window, [zoomBy, direction] { zoomBy(direction); });
            // The window's shortcut runs the command; the item only shows its keys.
            action->setShortcut(sequence);
            action->setShortcutContext(Qt::WidgetShortcut);
            action->setEnabled(enabled);
        };
        item(QStringLiteral("Zoom in"), zoomIn, 1, shown < MaxZoom);
        item(QStringLiteral("Zoom out"), zoomOut, -1, shown > MinZoom);
        item(QStringLiteral("Actual size"), actualSize, 0, shown != 100);
        zoom->addSeparator();
        for (int percent = MinZoom; percent <= MaxZoom; percent += ZoomStep) {
            QAction* step = zoom->addAction(QStringLiteral("%1 %").arg(percent), &window,
                                            [set, percent] { set(percent); });
            step->setCheckable(true);
            step->setChecked(percent == shown);
        }
    });
}

QFont ZoomedFont(const QFont& plain, double zoom) {
    QFont font = plain;
    if (plain.pixelSize() > 0) {
        font.setPixelSize(static_cast<int>(std::lround(plain.pixelSize() * zoom)));
    } else {
        font.setPointSizeF(plain.pointSizeF() * zoom);
    }
    return font;
}

} // namespace sonvirelle
