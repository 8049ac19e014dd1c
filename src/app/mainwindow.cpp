#include "app/mainwindow.h"

#include "app/apppages.h"
#include "model/appnotifications.h"
#include "model/modelsettings.h"
#include "views/shared/sheetlayer.h"
#include "views/shell/contentview.h"

#include <QAction>
#include <QCloseEvent>
#include <QMenuBar>
#include <QSettings>

MainWindow::MainWindow(StoreContext *store, ModelSettings &settings, QWidget *parent, StylistService *stylist)
    : QMainWindow(parent), m_settings(settings)
{
    setObjectName(QStringLiteral("mainWindow"));
    // The window manager shows it, and a screen reader names the window by it.
    setWindowTitle(QStringLiteral("Threadwell"));
    m_content = new ContentView(AppPages::instance(), store, this, stylist);
    setCentralWidget(m_content);
    setMinimumSize(980, 640);
    if (!restoreGeometry(m_settings.userDefaults().value(QLatin1String(GeometryKey)).toByteArray()))
        resize(1280, 800);
    buildMenus();
}

void MainWindow::buildMenus()
{
    auto addCommand = [this](QMenu *menu, const QString &objectName, const QString &title,
                             const QKeySequence &keys, const char *notification) {
        QAction *action = menu->addAction(title);
        action->setObjectName(objectName);
        action->setShortcut(keys);
        action->setShortcutContext(Qt::ApplicationShortcut);
        connect(action, &QAction::triggered, this,
                [notification] { AppNotifications::instance().post(QLatin1String(notification)); });
        return action;
    };

    // The two add commands and Quit make the File menu: there is no new-window command.
    QMenu *file = menuBar()->addMenu(tr("&File"));
    file->setObjectName(QStringLiteral("fileMenu"));
    QAction *addPiece = addCommand(file, QStringLiteral("addPieceAction"), tr("Add a piece\u2026"),
                                   QKeySequence(Qt::CTRL | Qt::Key_N), AppNotifications::AddPiece);
    QAction *addFromPhotos =
        addCommand(file, QStringLiteral("addFromPhotosAction"), tr("Add from Photos\u2026"),
                   QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_N), AppNotifications::AddFromPhotos);
    // Quitting closes the one window, which ends the application; it works
    // with a sheet up as well.
    file->addSeparator();
    QAction *quit = file->addAction(tr("Quit"));
    quit->setObjectName(QStringLiteral("quitAction"));
    quit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    quit->setShortcutContext(Qt::ApplicationShortcut);
    quit->setMenuRole(QAction::QuitRole);
    connect(quit, &QAction::triggered, this, &QWidget::close);

    QMenu *edit = menuBar()->addMenu(tr("&Edit"));
    edit->setObjectName(QStringLiteral("editMenu"));
    QAction *settings = addCommand(edit, QStringLiteral("settingsAction"), tr("Settings\u2026"),
                                   QKeySequence(Qt::CTRL | Qt::Key_Comma), AppNotifications::OpenSettings);
    settings->setMenuRole(QAction::PreferencesRole);

    // Each of these opens a sheet or a page under the sheet that is up,
    // which the sheet must not lose: while one is up they cannot act, and
    // show so (a disabled action takes no shortcut either). Quit still acts.
    connect(m_content->sheetLayer(), &SheetLayer::sheetUpChanged, this,
            [commands = QList<QAction *>{addPiece, addFromPhotos, settings}](bool up) {
                for (QAction *command : commands)
                    command->setEnabled(!up);
            });
}

void MainWindow::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    if (!event->spontaneous())
        m_settings.applyAppearance();
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    m_settings.userDefaults().setValue(QLatin1String(GeometryKey), saveGeometry());
    m_settings.userDefaults().sync();
    QMainWindow::closeEvent(event);
}
