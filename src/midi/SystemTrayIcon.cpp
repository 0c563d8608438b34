/*
 * Puts a Qt tray icon behind the port's TrayIcon interface, shown from construction until its
 * owner destroys it.
 */
#include "SystemTrayIcon.h"

#include <QApplication>
#include <QSystemTrayIcon>

namespace sonvirelle {

namespace {

class SystemTrayIcon : public TVurxMidiPort::TrayIcon {
public:
    explicit SystemTrayIcon(const QIcon& icon) : Tray(icon) { Tray.show(); }
    void SetIcon(const QIcon& icon) override { Tray.setIcon(icon); }

private:
    QSystemTrayIcon Tray;
};

} // namespace

std::unique_ptr<TVurxMidiPort::TrayIcon> MakeSystemTrayIcon(const QIcon& icon) {
    // QSystemTrayIcon needs a QApplication. The cast gives null for a plainer application object
    // and also when none exists yet.
    const bool widgets = qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
    if (!widgets || !QSystemTrayIcon::isSystemTrayAvailable()) {
        return nullptr;
    }
    return std::make_unique<SystemTrayIcon>(icon);
}

} // namespace sonvirelle
