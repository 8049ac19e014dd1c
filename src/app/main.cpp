#include "app/mainwindow.h"
#include "app/singleinstance.h"
#include "app/threadwellapp.h"
#include "model/storecontext.h"

#include <QApplication>
#include <QFileInfo>
#include <QPointer>
#include <QTimer>
#include <cstdio>
#include <cstdlib>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Threadwell"));

    // One copy per data folder: a second start brings the first one's window
    // forward instead of opening the same store again.
    SingleInstance instance(QFileInfo(StoreContext::defaultPath()).absolutePath());
    switch (instance.claim()) {
    case SingleInstance::Outcome::HandedOver:
        return EXIT_SUCCESS;
    case SingleInstance::Outcome::Failed:
        std::fprintf(stderr, "%s\n", SingleInstance::alreadyRunningMessage().toUtf8().constData());
        return EXIT_FAILURE;
    case SingleInstance::Outcome::First:
        break;
    }

    QString error;
    std::unique_ptr<ThreadwellApp> threadwell = ThreadwellApp::make(&error);
    if (!threadwell) {
        // No window, no retry, no in-memory fallback.
        std::fprintf(stderr, "%s\n", ThreadwellApp::startFailureMessage(error).toUtf8().constData());
        return EXIT_FAILURE;
    }
    QPointer<MainWindow> window = threadwell->openWindow();
    QObject::connect(&instance, &SingleInstance::raiseRequested, &app, [window] {
        if (!window)
            return;
        if (window->isMinimized())
            window->showNormal();
        window->show();
        window->raise();
        window->activateWindow();
    });

    // For start-up checks: quit as soon as the event loop runs (pending
    // changes are saved on the way out, as on any quit).
    if (qEnvironmentVariableIsSet("THREADWELL_QUIT_AFTER_START"))
        QTimer::singleShot(0, &app, &QCoreApplication::quit);
    const int status = app.exec();
    threadwell->endRun();
    return status;
}
