#pragma once

#include <QMetaObject>
#include <QString>
#include <functional>
#include <optional>

class PhotoThumbnails;
class QWidget;

// Paints a widget again each time the photo it shows has been decoded: a
// paint only looks a photo up, so a miss waits for the cache's ready().
class PhotoRepaint
{
public:
    using Shown = std::function<std::optional<QString>()>;

    // Follows `thumbnails` for the photo `shown` names at the time (none,
    // nothing to follow), in place of the cache followed before.
    void follow(QWidget *widget, PhotoThumbnails &thumbnails, Shown shown);

private:
    QMetaObject::Connection m_connection;
};
