#pragma once

#include "scriptedmodelserver.h"

#include <QString>
#include <QThread>
#include <functional>

// A scripted model server on a thread of its own, so that it keeps sending
// while the client's thread is busy: a runaway server floods the client as
// fast as the connection takes it, not only when the test's event loop lets
// it. The server is made, scripted and deleted on its thread.
//
//     ModelServerThread server;
//     server.run([](ScriptedModelServer &s) { s.setModelsReply(…); });
//     auto client = LocalModelClient::make(server.baseURL(), {});
class ModelServerThread
{
public:
    ModelServerThread();
    ~ModelServerThread();
    ModelServerThread(const ModelServerThread &) = delete;
    ModelServerThread &operator=(const ModelServerThread &) = delete;

    // Runs `script` on the server's thread and waits for it.
    void run(const std::function<void(ScriptedModelServer &)> &script);
    QString baseURL() const { return m_baseURL; }

private:
    QThread m_thread;
    QObject *m_context = nullptr; // lives on m_thread
    ScriptedModelServer *m_server = nullptr;
    QString m_baseURL;
};
