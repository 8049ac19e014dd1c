#pragma once

#include <QLocalServer>
#include <QLockFile>
#include <QObject>
#include <QString>

// One running application per data folder: two copies on one store would
// overwrite each other's saves. The first start holds a lock file in the
// folder and listens on a local socket named after the folder; a later start
// asks it to bring its window forward and ends.
class SingleInstance : public QObject
{
    Q_OBJECT
public:
    enum class Outcome {
        First,      // this process owns the folder
        HandedOver, // another one does and was asked to come forward
        Failed,     // another one does and could not be reached
    };

    explicit SingleInstance(const QString &dataFolder, QObject *parent = nullptr);

    // Decides which of the three this start is. A start that meets a lock
    // but no answer tries again for up to `waitMs` (the other may still be
    // starting up).
    Outcome claim(int waitMs = 3000);

    // What a start that could not reach the running copy says before it ends.
    static QString alreadyRunningMessage();

Q_SIGNALS:
    // Another start asked for the window.
    void raiseRequested();

private:
    bool askRunningCopy(int waitMs);
    void listen();

    QString m_name;
    QLockFile m_lock;
    QLocalServer m_server;
};
