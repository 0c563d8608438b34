/*
 * Passes command lines from local-socket clients to Commands and writes each result back to the
 * client that sent the line. A new connection leads to Accept, which ties the client's readyRead
 * to ReadCommands; the clients share one Commands object.
 */
#include "AutomationServer.h"

#include <QFileInfo>
#include <QLocalSocket>

namespace sonvirelle {

AutomationServer::AutomationServer(TMainWindow& window) : Server(this), Commands(window) {
    // Goes with the window it drives.
    setParent(&Commands.Owner());
    Server.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&Server, &QLocalServer::newConnection, this, [this] { Accept(); });
}

bool AutomationServer::Listen(const QString& path, QString& error) {
    if (QFileInfo::exists(path)) {
        error = QStringLiteral("the path exists already");
        return false;
    }
    if (!Server.listen(path)) {
        error = Server.errorString();
        return false;
    }
    return true;
}

void AutomationServer::Accept() {
    while (QLocalSocket* client = Server.nextPendingConnection()) {
        connect(client, &QLocalSocket::readyRead, this, [this, client] { ReadCommands(*client); });
        connect(client, &QLocalSocket::disconnected, client, &QObject::deleteLater);
    }
}

void AutomationServer::ReadCommands(QLocalSocket& client) {
    // A line that has arrived only in part stays in the socket's buffer until a later readyRead
    // completes it.
    while (client.canReadLine()) {
        QString line = QString::fromUtf8(client.readLine());
        while (line.endsWith(QLatin1Char('\n')) || line.endsWith(QLatin1Char('\r'))) {
            line.chop(1);
        }
        if (line.trimmed().isEmpty()) {
            continue;
        }
        QString reply = Commands.Run(line);
        // The newline written below ends the reply, so a break inside it goes out as a backslash
        // and an n.
        reply.replace(QLatin1Char('\n'), QLatin1String("\\n"));
        reply.remove(QLatin1Char('\r'));
        client.write(reply.toUtf8() + '\n');
        client.flush();
    }
}

} // namespace sonvirelle
