#pragma once

#include "AutomationCommands.h"

#include <QLocalServer>
#include <QObject>

class QLocalSocket;

namespace sonvirelle {

// The hook's socket: reads command lines from each client and writes one reply line per command.
// It lives as a child of the window, so it closes (and removes its socket file) with it.
class AutomationServer : public QObject {
    Q_OBJECT
public:
    explicit AutomationServer(TMainWindow& window);

    // Listens on path with the socket open to this user only. Refuses a path that is taken,
    // rather than removing a file someone else may own.
    bool Listen(const QString& path, QString& error);

private:
    void Accept();
    void ReadCommands(QLocalSocket& client);

    QLocalServer Server;
    AutomationCommands Commands;
};

} // namespace sonvirelle
