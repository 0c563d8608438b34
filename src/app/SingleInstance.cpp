/*
 * Decides at start-up whether this process owns a data folder or hands its files to the process
 * that does. Claim alternates between trying the lock file and asking over the local socket until
 * one of them settles the matter or patience ends. The process that gets the lock listens, and
 * each connection gathers its bytes in a buffer of its own until Answer sees the whole request and
 * passes it to OnActivate. Listening rests on Qt signals, so requests are answered while the
 * owner's event loop runs, and none is accepted until OnActivate is set.
 */
#include "SingleInstance.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QLoggingCategory>
#include <QStandardPaths>
#include <QThread>
#include <QUrl>

namespace sonvirelle {

Q_LOGGING_CATEGORY(InstanceLog, "sonvirelle.instance", QtWarningMsg)

namespace {

// The request: this line, one percent-encoded path per line, and an empty line.
const QByteArray ActivateRequest = QByteArrayLiteral("sonvirelle activate\n");
const QByteArray Accepted = QByteArrayLiteral("ok\n");
// At 262144 bytes without the closing empty line, Answer stops waiting and hangs up, so a
// connection cannot grow its buffer without end.
constexpr qsizetype LongestRequest = 256 * 1024;
// Applies to each wait on its own, so one request can take several times this long.
constexpr int SocketWaitMs = 2000;
constexpr int RetryMs = 100;

} // namespace

SingleInstance::SingleInstance(QString dataFolder) : Folder(std::move(dataFolder)) {}

SingleInstance::~SingleInstance() = default;

// Resolving links first gives two spellings of one folder the same name. canonicalPath is empty
// for a folder that does not exist, hence the absolute path instead. 24 hex digits keep the name
// short, because Unix limits the length of socket paths.
QString SingleInstance::SocketPath(const QString& dataFolder) {
    const QString canonical = QDir(dataFolder).canonicalPath();
    const QByteArray hash =
        QCryptographicHash::hash(
            (canonical.isEmpty() ? QDir(dataFolder).absolutePath() : canonical).toUtf8(),
            QCryptographicHash::Sha256)
            .toHex()
            .left(24);
    return QDir(QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation))
        .filePath(QStringLiteral("sonvirelle-%1.socket").arg(QString::fromLatin1(hash)));
}

SingleInstance::Outcome SingleInstance::Claim(const QStringList& files,
                                              std::chrono::milliseconds patience) {
    // The folder has to exist before SocketPath runs, or the first start would hash the absolute
    // path and a later one the canonical path, and the two could differ.
    QDir().mkpath(Folder);
    Socket = SocketPath(Folder);
    Lock = std::make_unique<QLockFile>(QDir(Folder).filePath(QStringLiteral("editor.lock")));
    // An editor runs for hours: only a holder that no longer runs makes the lock stale, never
    // its age.
    Lock->setStaleLockTime(0);
    // The deadline is read after a try, so even a patience of zero gives one attempt at the lock
    // and one request.
    const QDeadlineTimer deadline(patience);
    for (;;) {
        if (Lock->tryLock(0)) {
            Listen();
            return Outcome::First;
        }
        // LockFailedError means that another process holds the lock; other errors mean that it
        // could not be made at all, and waiting would not help.
        if (Lock->error() != QLockFile::LockFailedError) {
            // A folder that cannot hold the lock cannot hold the session either; the session
            // keeper tells the user so.
            qCWarning(InstanceLog) << "the data folder" << Folder << "cannot be locked";
            return Outcome::First;
        }
        if (AskRunningEditor(files)) {
            return Outcome::PassedOn;
        }
        if (deadline.hasExpired()) {
            return Outcome::NoAnswer;
        }
        QThread::msleep(RetryMs);
    }
}

// Uses blocking waits, so it needs no running event loop. Every failure returns false, which Claim
// treats as a reason to try again.
bool SingleInstance::AskRunningEditor(const QStringList& files) const {
    QLocalSocket socket;
    socket.connectToServer(Socket);
    if (!socket.waitForConnected(SocketWaitMs)) {
        return false;
    }
    QByteArray request = ActivateRequest;
    for (const QString& file : files) {
        // Encoding turns a line break inside a path into %0A, so a raw one can only separate
        // paths: "/a b" is sent as "%2Fa%20b".
        request += QUrl::toPercentEncoding(file) + '\n';
    }
    socket.write(request + '\n');
    if (!socket.waitForBytesWritten(SocketWaitMs)) {
        return false;
    }
    while (!socket.canReadLine()) {
        if (!socket.waitForReadyRead(SocketWaitMs)) {
            return false; // no answer, or the editor refused: it is closing
        }
    }
    return socket.readLine() == Accepted;
}

void SingleInstance::Listen() {
    // A socket left by a killed editor: the lock is ours, so no one else listens on it.
    QLocalServer::removeServer(Socket);
    Server = std::make_unique<QLocalServer>();
    // Takes effect in listen, so it has to be set before that call; it limits the socket to the
    // same user.
    Server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!Server->listen(Socket)) {
        qCWarning(InstanceLog) << "a later start cannot reach this editor:"
                               << Server->errorString();
        return;
    }
    QObject::connect(Server.get(), &QLocalServer::newConnection, Server.get(), [this] {
        // One signal may stand for several waiting connections, so the queue is drained.
        while (QLocalSocket* socket = Server->nextPendingConnection()) {
            QObject::connect(socket, &QLocalSocket::disconnected, socket,
                             &QLocalSocket::deleteLater);
            QObject::connect(
                socket, &QLocalSocket::readyRead, socket,
                [this, socket, request = QByteArray()]() mutable { Answer(socket, request); });
        }
    });
}

// The buffer lives in the connection's readyRead handler and keeps its content between calls, as a
// request may arrive in pieces.
void SingleInstance::Answer(QLocalSocket* socket, QByteArray& request) {
    request += socket->readAll();
    const bool complete = request.endsWith("\n\n");
    if (!complete && request.size() < LongestRequest) {
        return; // the rest is on its way
    }
    bool accepted = false;
    if (complete && request.startsWith(ActivateRequest) && OnActivate) {
        QStringList files;
        // For two files the rest is "a\nb\n\n"; without its last byte it splits into "a", "b" and
        // an empty piece, which is skipped. Without files only an empty piece remains, and
        // OnActivate gets an empty list.
        const QByteArray paths = request.mid(ActivateRequest.size()).chopped(1);
        for (const QByteArray& line : paths.split('\n')) {
            if (!line.isEmpty()) {
                files.append(QUrl::fromPercentEncoding(line));
            }
        }
        accepted = OnActivate(files);
    }
    if (accepted) {
        socket->write(Accepted);
        socket->flush();
    }
    // A refusal sends nothing: the closed connection ends the other side's wait for an answer.
    socket->disconnectFromServer();
}

} // namespace sonvirelle
