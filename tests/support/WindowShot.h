#pragma once

// Pictures of windows as a test left them, to look at: kept only with SONVIRELLE_SHOTS set to a
// folder, as name.png there.

#include <QString>
#include <QWidget>

namespace sonvirelle::testing {

inline void SaveShot(QWidget& window, const QString& name) {
    const QString folder = qEnvironmentVariable("SONVIRELLE_SHOTS");
    if (!folder.isEmpty()) {
        window.grab().save(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
    }
}

} // namespace sonvirelle::testing
