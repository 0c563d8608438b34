/*
 * Makes a server for the window when the environment names a socket path; an unset or empty
 * variable, or a failed listen, gives false and leaves no server behind.
 */
#include "AutomationHook.h"

#include "AutomationServer.h"

#include <QtGlobal>

#include <cstdio>

namespace sonvirelle {

bool StartAutomationHook(TMainWindow& window) {
    const QString path = qEnvironmentVariable("SONVIRELLE_AUTOMATION_SOCKET");
    if (path.isEmpty()) {
        return false;
    }
    auto* server = new AutomationServer(window);
    QString error;
    if (!server->Listen(path, error)) {
        std::fprintf(stderr, "sonvirelle: automation socket %s: %s\n", qPrintable(path),
                     qPrintable(error));
        delete server;
        return false;
    }
    return true;
}

} // namespace sonvirelle
