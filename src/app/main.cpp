#include "views/shell/contentview.h"

#include <QApplication>
#include <QMainWindow>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Threadwell"));
    QMainWindow window;
    window.setCentralWidget(new ContentView);
    window.setMinimumSize(980, 640);
    window.resize(1280, 800);
    window.show();
    return app.exec();
}
