#include "model/incomingphotos.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUuid>
#include <memory>

namespace incomingphotos {

QString folder()
{
    // mkdtemp makes the folder with 0700 and a name nobody could guess in
    // advance; set the permissions again in case the umask or the platform
    // differ.
    static const std::unique_ptr<QTemporaryDir> dir = [] {
        auto made = std::make_unique<QTemporaryDir>(
            QDir(QStandardPaths::writableLocation(QStandardPaths::TempLocation))
                .filePath(QStringLiteral("threadwell-incoming-XXXXXX")));
        if (made->isValid())
            QFile::setPermissions(made->path(),
                                  QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        return made;
    }();
    return dir->isValid() ? dir->path() : QString();
}

QString write(const QByteArray &data, const QString &prefix, const QString &ext)
{
    const QString dir = folder();
    if (dir.isEmpty())
        return {};
    const QString name =
        prefix + u'-' + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper() + u'.' + ext;
    const QString path = QDir(dir).filePath(name);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size() || !file.commit())
        return {};
    return path;
}

} // namespace incomingphotos
