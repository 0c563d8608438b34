#pragma once

#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>
#include <memory>

class QLocalServer;
class QLocalSocket;
class QLockFile;

namespace sonvirelle {

// One editor per data folder. Two editors on the same folder would each write the session with
// their own banks, and the last to write would silently drop the other's work. The editor that
// starts first holds a lock file in the data folder for its whole run and listens on a local
// socket named after the folder; a later start finds the lock held, asks that editor to come to
// the front and ends. A lock left by an editor that was killed is taken over.
class SingleInstance {
public:
    enum class Outcome {
        First,    // this program has the data folder
        PassedOn, // the running editor took the request: this program ends
        NoAnswer, // an editor holds the folder but did not answer in time
    };

    explicit SingleInstance(QString dataFolder);
    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    // Takes the data folder, or asks the editor holding it to come to the front and open files
    // (absolute paths). An editor that is closing gives the folder up within moments, so the
    // lock is tried again while patience lasts.
    Outcome Claim(const QStringList& files = {},
                  std::chrono::milliseconds patience = std::chrono::seconds(10));

    // Called in the editor holding the folder when a later start asks it to come to the front
    // and open files; false when it cannot (it is closing), and the later start waits for the
    // folder instead.
    std::function<bool(const QStringList& files)> OnActivate;

    // The local socket of the editor holding dataFolder: in the user's runtime folder, named by
    // a hash of the folder's path.
    static QString SocketPath(const QString& dataFolder);

private:
    void Listen();
    void Answer(QLocalSocket* socket, QByteArray& request);
    bool AskRunningEditor(const QStringList& files) const;

    QString Folder;
    QString Socket;
    std::unique_ptr<QLockFile> Lock;
    std::unique_ptr<QLocalServer> Server;
};

} // namespace sonvirelle
