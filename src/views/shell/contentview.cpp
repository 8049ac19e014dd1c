#include "views/shell/contentview.h"

#include "model/appnotifications.h"

ContentView::ContentView(QWidget *parent) : ContentView(nullptr, parent) {}

ContentView::ContentView(StoreContext *store, QWidget *parent) : QWidget(parent), m_store(store)
{
    setObjectName(QStringLiteral("contentView"));
    // Connections end with this widget, so a closed window observes nothing.
    AppNotifications &center = AppNotifications::instance();
    connect(&center, &AppNotifications::addPiece, this, &ContentView::addPieceRequested);
    connect(&center, &AppNotifications::addFromPhotos, this, &ContentView::addFromPhotosRequested);
    connect(&center, &AppNotifications::openSettings, this, &ContentView::openSettingsRequested);
}
