/*
 * Keeps the incoming-photo folder under the platform's app data location, hands out fresh UUID
 * file paths in it, and tells whether a path lies directly inside it.
 */
#include "model/incomingphotos.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUuid>

namespace IncomingPhotos {

QString directory()
{
    const QString path = QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation))
                             .filePath(QStringLiteral("incoming"));
    QDir().mkpath(path);
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

QString newFilePath(const QString &suffix)
{
    return QDir(directory()).filePath(QUuid::createUuid().toString(QUuid::WithoutBraces) + suffix);
}

bool isIncoming(const QString &path)
{
    const QFileInfo file(path);
    if (path.isEmpty() || !file.isFile() || file.isSymLink())
        return false;
    const QString folder = QFileInfo(directory()).canonicalFilePath();
    // Comparing canonical paths resolves links and ".." parts. A folder that cannot be resolved
    // gives an empty path, which never matches.
    return !folder.isEmpty() && QFileInfo(file.canonicalPath()).canonicalFilePath() == folder;
}

} // namespace IncomingPhotos
