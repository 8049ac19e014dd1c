#include "app/singleinstance.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLocalSocket>
#include <QLoggingCategory>
#include <QThread>

Q_LOGGING_CATEGORY(lcApp, "threadwell.app")

namespace {
constexpr QByteArrayView raiseRequest = "raise\n";
constexpr QByteArrayView raisedAnswer = "raised\n";

// Socket names live in one shared folder: the data folder's own path, hashed,
// keeps copies on different folders (and users) apart. The folder is made
// first so that its path can be resolved.
QString socketName(const QString &folder)
{
    QDir().mkpath(folder);
    const QString path = QFileInfo(folder).canonicalFilePath();
    const QByteArray hash =
        QCryptographicHash::hash((path.isEmpty() ? folder : path).toUtf8(), QCryptographicHash::Sha256);
    return QStringLiteral("threadwell-") + QString::fromLatin1(hash.toHex().left(24));
}
} // namespace

SingleInstance::SingleInstance(const QString &dataFolder, QObject *parent)
    : QObject(parent), m_name(socketName(dataFolder)),
      m_lock(QDir(dataFolder).filePath(QStringLiteral("Threadwell.lock")))
{
    // Only a lock whose process is gone is stale, however old it is.
    m_lock.setStaleLockTime(0);
}

SingleInstance::Outcome SingleInstance::claim(int waitMs)
{
    if (m_lock.tryLock(0)) {
        listen();
        return Outcome::First;
    }
    // A folder that cannot hold a lock file is left to the store to report.
    if (m_lock.error() != QLockFile::LockFailedError)
        return Outcome::First;
    return askRunningCopy(waitMs) ? Outcome::HandedOver : Outcome::Failed;
}

QString SingleInstance::alreadyRunningMessage()
{
    return QStringLiteral("Threadwell is already running with this data folder, and its window couldn't be "
                          "brought forward.");
}

bool SingleInstance::askRunningCopy(int waitMs)
{
    const QDeadlineTimer deadline(waitMs);
    do {
        QLocalSocket socket;
        socket.connectToServer(m_name);
        if (socket.waitForConnected(int(std::max<qint64>(1, deadline.remainingTime())))) {
            socket.write(raiseRequest.data(), raiseRequest.size());
            if (socket.waitForBytesWritten(int(std::max<qint64>(1, deadline.remainingTime())))) {
                QByteArray answer;
                while (!answer.endsWith('\n') &&
                       socket.waitForReadyRead(int(std::max<qint64>(1, deadline.remainingTime()))))
                    answer += socket.readAll();
                if (answer == raisedAnswer)
                    return true;
            }
        }
        QThread::msleep(100);
    } while (!deadline.hasExpired());
    return false;
}

void SingleInstance::listen()
{
    // A socket file left by a copy that crashed would block the name; the
    // lock says no copy runs any more.
    QLocalServer::removeServer(m_name);
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server.listen(m_name)) {
        qCWarning(lcApp).noquote() << "no local socket for later starts:" << m_server.errorString();
        return;
    }
    connect(&m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket *socket = m_server.nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
                if (!socket->canReadLine())
                    return;
                if (socket->readLine(64) != raiseRequest.toByteArray()) {
                    socket->disconnectFromServer();
                    return;
                }
                qCInfo(lcApp, "another start asked for the window: bringing it forward");
                Q_EMIT raiseRequested();
                socket->write(raisedAnswer.data(), raisedAnswer.size());
                socket->flush();
            });
        }
    });
}
