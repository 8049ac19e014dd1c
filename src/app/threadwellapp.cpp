#include "app/threadwellapp.h"

#include "app/appearance.h"
#include "app/mainwindow.h"
#include "model/imagestore.h"
#include "model/modelsettings.h"
#include "model/photoreferences.h"
#include "model/storecontext.h"
#include "views/shared/focusrule.h"
#include "views/shared/keyrule.h"
#include "views/shared/popoveraccessible.h"
#include "views/shared/tooltiprule.h"

#include <QCoreApplication>

std::unique_ptr<ThreadwellApp> ThreadwellApp::make(QString *error)
{
    std::unique_ptr<StoreContext> store = StoreContext::open(StoreContext::defaultPath(), error);
    if (!store)
        return nullptr;
    return std::make_unique<ThreadwellApp>(std::move(store));
}

QString ThreadwellApp::startFailureMessage(const QString &error)
{
    return QStringLiteral("Couldn't open the local closet store: ") + error;
}

ThreadwellApp::ThreadwellApp(std::unique_ptr<StoreContext> container) : m_container(std::move(container))
{
    ModelSettings::setAppearanceHandler(&appearance::apply);
    // Where the focus goes when its control goes or is busy, in every window.
    focusrule::install();
    // A key acts once, on the control it was pressed on.
    keyrule::install();
    // No tooltip shows more than its cut, however it was set.
    tooltiprule::install();
    // Popovers in the tree a screen reader walks, before any window is made.
    PopoverAccessible::install();
    QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, m_container.get(),
                     [store = m_container.get()] { store->save(); });
    startPhotoSweep(*m_container, ImageStore::besideStore(m_container->filePath()));
}

ThreadwellApp::~ThreadwellApp()
{
    m_window.reset();
    ModelSettings::setAppearanceHandler(nullptr);
}

void ThreadwellApp::endRun()
{
    m_window.reset();
    if (m_container)
        m_container->closeFile();
    // Never freed: the process ends next.
    (void)m_container.release();
}

MainWindow *ThreadwellApp::openWindow()
{
    return openWindow(ModelSettings::shared());
}

MainWindow *ThreadwellApp::openWindow(ModelSettings &settings)
{
    m_window = std::make_unique<MainWindow>(m_container.get(), settings);
    m_window->show();
    return m_window.get();
}
