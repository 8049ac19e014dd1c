/*
 * Owns a thread on which a ScriptedModelServer is created, scripted and deleted. Every touch of
 * the server goes through a context object living on that thread, using blocking queued calls, so
 * the caller waits until each step has run there.
 */
#include "modelserverthread.h"

ModelServerThread::ModelServerThread()
{
    m_thread.setObjectName(QStringLiteral("modelServer"));
    m_thread.start();
    // The thread is started first; a blocking queued call to a thread that is not running would
    // never return.
    m_context = new QObject;
    m_context->moveToThread(&m_thread);
    QMetaObject::invokeMethod(
        m_context,
        [this] {
            m_server = new ScriptedModelServer;
            m_baseURL = m_server->baseURL();
        },
        Qt::BlockingQueuedConnection);
}

ModelServerThread::~ModelServerThread()
{
    QMetaObject::invokeMethod(
        m_context,
        [this] {
            delete m_server;
            delete m_context;
        },
        Qt::BlockingQueuedConnection);
    m_thread.quit();
    m_thread.wait();
}

void ModelServerThread::run(const std::function<void(ScriptedModelServer &)> &script)
{
    QMetaObject::invokeMethod(
        m_context, [this, &script] { script(*m_server); }, Qt::BlockingQueuedConnection);
}
