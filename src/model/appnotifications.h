#pragma once

#include <QObject>
#include <QString>

// The application-wide notifications of the menu commands. Anyone may post;
// the window content listens. None carries data.
class AppNotifications : public QObject
{
    Q_OBJECT
public:
    static constexpr const char *AddPiece = "tw.addPiece";
    static constexpr const char *AddFromPhotos = "tw.addFromPhotos";
    static constexpr const char *OpenSettings = "tw.openSettings";

    static AppNotifications &instance();

    // Emits the signal of the named notification; an unknown name does nothing.
    void post(const QString &name);

Q_SIGNALS:
    void addPiece();
    void addFromPhotos();
    void openSettings();

private:
    AppNotifications() = default;
};
