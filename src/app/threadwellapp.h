#pragma once

#include <QString>
#include <memory>

class MainWindow;
class ModelSettings;
class StoreContext;

// The application: the one store, opened at start and kept for the whole
// run, and the one window showing it.
class ThreadwellApp
{
public:
    // Opens the store at its default place. Gives nullptr and the store's
    // description of the error when it cannot be opened.
    static std::unique_ptr<ThreadwellApp> make(QString *error);
    // What a failed start reports before it ends.
    static QString startFailureMessage(const QString &error);

    // Saves pending changes when the application quits.
    explicit ThreadwellApp(std::unique_ptr<StoreContext> container);
    ~ThreadwellApp();

    StoreContext *container() const { return m_container.get(); }

    // For the end of the process, after the last save: the window goes and
    // the store's file is closed, while the store's records are left for the
    // process's end to take back at once; freeing a large closet record by
    // record costs a good part of what loading it did.
    void endRun();

    // Makes and shows the window with the shared settings.
    MainWindow *openWindow();
    MainWindow *openWindow(ModelSettings &settings);

private:
    std::unique_ptr<StoreContext> m_container;
    std::unique_ptr<MainWindow> m_window;
};
