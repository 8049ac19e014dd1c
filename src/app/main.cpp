#include "app/threadwellapp.h"

#include <QApplication>
#include <QTimer>
#include <cstdio>
#include <cstdlib>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Threadwell"));

    QString error;
    std::unique_ptr<ThreadwellApp> threadwell = ThreadwellApp::make(&error);
    if (!threadwell) {
        // No window, no retry, no in-memory fallback.
        std::fprintf(stderr, "%s\n", ThreadwellApp::startFailureMessage(error).toUtf8().constData());
        return EXIT_FAILURE;
    }
    threadwell->openWindow();

    // For start-up checks: quit as soon as the event loop runs (pending
    // changes are saved on the way out, as on any quit).
    if (qEnvironmentVariableIsSet("THREADWELL_QUIT_AFTER_START"))
        QTimer::singleShot(0, &app, &QCoreApplication::quit);
    return app.exec();
}
