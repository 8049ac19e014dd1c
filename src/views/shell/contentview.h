#pragma once

#include <QWidget>

class StoreContext;

// The window's root widget. It reads the records through the store context
// the application hands it, and turns the three menu notifications into
// opening the add form, the photo inbox and the settings page.
//
// For now it only relays those notifications as its own signals; the pages
// it opens come with the shell.
class ContentView : public QWidget
{
    Q_OBJECT
public:
    explicit ContentView(QWidget *parent = nullptr);
    explicit ContentView(StoreContext *store, QWidget *parent = nullptr);

    StoreContext *store() const { return m_store; }

Q_SIGNALS:
    void addPieceRequested();
    void addFromPhotosRequested();
    void openSettingsRequested();

private:
    StoreContext *m_store = nullptr;
};
