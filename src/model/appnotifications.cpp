/*
 * Keeps one process-wide notification hub, created on first use and never deleted, and turns a
 * posted name into the matching signal.
 */
#include "model/appnotifications.h"

AppNotifications &AppNotifications::instance()
{
    static AppNotifications *center = new AppNotifications;
    return *center;
}

void AppNotifications::post(const QString &name)
{
    if (name == QLatin1String(AddPiece))
        Q_EMIT addPiece();
    else if (name == QLatin1String(AddFromPhotos))
        Q_EMIT addFromPhotos();
    else if (name == QLatin1String(OpenSettings))
        Q_EMIT openSettings();
}
