#pragma once

#include "httptestserver.h"
#include "ssescript.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QObject>
#include <QStringList>
#include <optional>

// A stand-in for a local OpenAI-compatible model server (LM Studio, Ollama,
// llama.cpp, vLLM) on 127.0.0.1, scripted per test. It answers by the end of
// the request path, whatever comes before it, so clients with any base path
// reach it:
//
//   …/models            the model list (sticky reply; default: an empty "data" list)
//   …/api/show          a model's detail record (sticky reply; default: 404)
//   …/chat/completions  queued replies, one per request, in order; when the
//                       queue is empty, the sticky chat reply (default: 500
//                       with the message "no scripted reply")
//   anything else       404
//
// Every request is recorded (method, path, headers, body), unanswered ones
// included.
//
// What a test does not script itself (the model list's extra fields, error
// bodies without a shape, headers, unknown routes, how stream events are
// dressed) follows the server personality of the run: serverpersonality.h.
//
//     ScriptedModelServer server;
//     QVERIFY(server.isListening());
//     server.setModels({"qwen", "llava"});
//     server.queueStream(SseScript().content("Hi").done());
//     auto client = LocalModelClient::make(server.baseURL(), "key");
//     …
//     QCOMPARE(server.lastChatBody()["model"].toString(), "qwen");
class ScriptedModelServer : public QObject
{
    Q_OBJECT
public:
    using Request = HttpTestServer::Request;
    using Response = HttpTestServer::Response;

    // The two shapes of a model list.
    enum class ListShape {
        Data,   // {"data": [{"id": …}, …]}      (OpenAI, LM Studio, llama.cpp, vLLM)
        Models, // {"models": [{"name": …}, …]}  (Ollama)
    };
    // The three shapes of an error body.
    enum class ErrorShape {
        Object,   // {"error": {"message": …}}                 (OpenAI, llama.cpp, newer vLLM)
        Text,     // {"error": "…"}                            (LM Studio, Ollama)
        TopLevel, // {"object": "error", "message": …, …}      (older vLLM)
    };

    explicit ScriptedModelServer(QObject *parent = nullptr);
    // On 127.0.0.1 at a given port (a well-known server's), when it is free.
    explicit ScriptedModelServer(quint16 port, QObject *parent = nullptr);

    bool isListening() const { return m_http.isListening(); }
    // "http://127.0.0.1:<port>" followed by `basePath` ("/v1" unless told).
    QString baseURL(const QString &basePath = QStringLiteral("/v1")) const;
    // The server underneath, for raw routes or a fallback of a test's own.
    HttpTestServer &http() { return m_http; }

    // --- Model list ---------------------------------------------------------
    // Lists these ids (names, in the Models shape), in this order.
    void setModels(const QStringList &ids, ListShape shape = ListShape::Data);
    // Lists these entries as given under "data" or "models".
    void setModelEntries(const QJsonArray &entries, ListShape shape = ListShape::Data);
    // Any answer for the list (errors, a silent server, a body that is not JSON).
    void setModelsReply(const Response &response);

    // --- Detail record (image-support probe) ---------------------------------
    // 200 {"capabilities": [...]} for every model.
    void setCapabilities(const QStringList &capabilities);
    void setShowReply(const Response &response);

    // --- Chat completions ---------------------------------------------------
    // One reply for the next chat request not yet answered.
    void queueChat(const Response &response);
    void queueStream(const SseScript &script, int status = 200);
    // The reply once the queue is empty.
    void setChatReply(const Response &response);

    // --- Ready-made answers -------------------------------------------------
    // An error status with a JSON body of the given shape; without one, of
    // the shape the server personality uses (Object for the plain shape).
    static Response errorReply(int status, const QString &message,
                               std::optional<ErrorShape> shape = std::nullopt);
    // A JSON body with the personality's headers (Content-Type application/json).
    static Response jsonReply(const QJsonObject &body, int status = 200);

    // --- What arrived -------------------------------------------------------
    QList<Request> requests() const { return m_http.requests(); }
    // The requests whose path ends with `suffix` ("/models", "/api/show", "/chat/completions").
    QList<Request> requestsTo(const QString &suffix) const;
    // Bodies of the chat requests, parsed (an empty object when not JSON).
    QList<QJsonObject> chatBodies() const;
    QJsonObject lastChatBody() const;
    bool waitForRequests(int count, int timeoutMs = 5000) const
    {
        return m_http.waitForRequests(count, timeoutMs);
    }
    void clearRequests() { m_http.clearRequests(); }

private:
    Response answer(const Request &request);
    Response route(const Request &request);
    // The personality's answer to a path it does not serve.
    static Response notFound(const Request &request);

    HttpTestServer m_http;
    Response m_models;
    Response m_show;
    Response m_chat;
    QList<Response> m_chatQueue;
};
