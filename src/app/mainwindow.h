#pragma once

#include <QMainWindow>

class ContentView;
class ModelSettings;
class StoreContext;
class StylistService;

// The application's one window: the content view, the File and Edit menus
// whose commands post the application's notifications, and the saved
// appearance applied whenever the window is shown.
class MainWindow : public QMainWindow
{
    Q_OBJECT
public:
    static constexpr const char *GeometryKey = "tw.window.geometry";

    // `stylist` defaults to the shared stylist service.
    MainWindow(StoreContext *store, ModelSettings &settings, QWidget *parent = nullptr,
               StylistService *stylist = nullptr);

    ContentView *content() const { return m_content; }

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void buildMenus();

    ModelSettings &m_settings;
    ContentView *m_content = nullptr;
};
