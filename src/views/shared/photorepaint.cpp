/*
 * Holds one connection to the cache's ready() signal, replacing any earlier one. It repaints the
 * widget when a ready name equals what shown() returns then, and the connection ends with the
 * widget.
 */
#include "views/shared/photorepaint.h"

#include "views/shared/photothumbnails.h"

#include <QWidget>

void PhotoRepaint::follow(QWidget *widget, PhotoThumbnails &thumbnails, Shown shown)
{
    QObject::disconnect(m_connection);
    m_connection = QObject::connect(&thumbnails, &PhotoThumbnails::ready, widget,
                                    [widget, shown = std::move(shown)](const QString &name) {
                                        if (shown() == name)
                                            widget->update();
                                    });
}
