/*
 * Fakes a local chat-model server on top of HttpTestServer. The constructor fills three sticky
 * replies shaped by the run's server personality, and the setters replace them or queue one-shot
 * chat replies. A fallback sends every request through answer and route, which pick a reply by the
 * end of the path. Static helpers build JSON and error bodies in each personality's shape, and the
 * read-back methods filter the requests HttpTestServer recorded.
 */
#include "scriptedmodelserver.h"

#include "serverpersonality.h"

#include <QJsonDocument>

ScriptedModelServer::ScriptedModelServer(QObject *parent) : ScriptedModelServer(0, parent) {}

ScriptedModelServer::ScriptedModelServer(quint16 port, QObject *parent)
    : QObject(parent), m_http(nullptr, QHostAddress(QHostAddress::LocalHost), port)
{
    // Under Ollama this generic empty list stays the default, with "data" written as null. The
    // OpenAI case below replaces it with a bare {"data": []} that has no "object" field.
    setModelEntries(QJsonArray());
    switch (serverPersonality()) {
    case ServerPersonality::OpenAI:
        m_models = jsonReply(QJsonObject{{QStringLiteral("data"), QJsonArray()}});
        // With no shape this takes errorReply's OpenAI branch, the {"error": {"message": …}}
        // object.
        m_show = errorReply(404, QStringLiteral("model not found"));
        break;
    case ServerPersonality::Ollama:
        // The one server with a detail record: the native API's error shape.
        m_show = errorReply(404, QStringLiteral("model not found"), ErrorShape::Text);
        break;
    case ServerPersonality::LMStudio:
    case ServerPersonality::LlamaCpp:
    case ServerPersonality::VLLM:
        // A route they do not serve.
        m_show = notFound(Request{"POST", "/api/show", {}, {}});
        break;
    }
    m_chat = errorReply(500, QStringLiteral("no scripted reply"));
    // Requests that no route a test adds on http() handles go to answer. The lambda holds this,
    // which the member m_http cannot outlive.
    m_http.setFallback([this](const Request &request) { return answer(request); });
}

QString ScriptedModelServer::baseURL(const QString &basePath) const
{
    return QStringLiteral("http://127.0.0.1:%1%2").arg(m_http.port()).arg(basePath);
}

void ScriptedModelServer::setModels(const QStringList &ids, ListShape shape)
{
    const QString key = shape == ListShape::Data ? QStringLiteral("id") : QStringLiteral("name");
    QJsonArray entries;
    for (const QString &id : ids) {
        QJsonObject entry{{key, id}};
        // The fields each server adds to an entry of its own.
        switch (shape == ListShape::Data ? serverPersonality() : ServerPersonality::OpenAI) {
        case ServerPersonality::OpenAI:
            break;
        case ServerPersonality::LMStudio:
            entry.insert(QStringLiteral("object"), QStringLiteral("model"));
            entry.insert(QStringLiteral("owned_by"), QStringLiteral("organization_owner"));
            break;
        case ServerPersonality::Ollama:
            entry.insert(QStringLiteral("object"), QStringLiteral("model"));
            entry.insert(QStringLiteral("created"), 1765000000);
            entry.insert(QStringLiteral("owned_by"), QStringLiteral("library"));
            break;
        case ServerPersonality::LlamaCpp:
            entry.insert(QStringLiteral("object"), QStringLiteral("model"));
            entry.insert(QStringLiteral("created"), 1765000000);
            entry.insert(QStringLiteral("owned_by"), QStringLiteral("llamacpp"));
            entry.insert(QStringLiteral("meta"), QJsonObject{{QStringLiteral("vocab_type"), 2},
                                                             {QStringLiteral("n_ctx_train"), 32768}});
            break;
        case ServerPersonality::VLLM:
            entry.insert(QStringLiteral("object"), QStringLiteral("model"));
            entry.insert(QStringLiteral("created"), 1765000000);
            entry.insert(QStringLiteral("owned_by"), QStringLiteral("vllm"));
            entry.insert(QStringLiteral("root"), id);
            entry.insert(QStringLiteral("parent"), QJsonValue::Null);
            entry.insert(QStringLiteral("max_model_len"), 32768);
            break;
        }
        entries.append(entry);
    }
    setModelEntries(entries, shape);
}

void ScriptedModelServer::setModelEntries(const QJsonArray &entries, ListShape shape)
{
    const QString key = shape == ListShape::Data ? QStringLiteral("data") : QStringLiteral("models");
    QJsonObject body{{key, entries}};
    if (shape == ListShape::Data)
        body.insert(QStringLiteral("object"), QStringLiteral("list"));
    // Ollama (Go) writes an empty list as null.
    if (shape == ListShape::Data && entries.isEmpty() && serverPersonality() == ServerPersonality::Ollama)
        body.insert(key, QJsonValue::Null);
    // llama.cpp lists its models twice: "data" and, for Ollama's clients, "models".
    if (shape == ListShape::Data && serverPersonality() == ServerPersonality::LlamaCpp) {
        // The mirror is all or nothing. An entry that is not an object with a string "id" empties
        // it and stops the loop, so the size check fails and no "models" key is written. For
        // [{"id": "a"}, 7], one entry is added, then the mirror is cleared, and 0 ≠ 2. An empty
        // list gives 0 = 0 and an empty "models".
        QJsonArray models;
        for (const QJsonValue &e : entries) {
            const QJsonValue id = e.toObject().value(QLatin1String("id"));
            if (!e.isObject() || !id.isString()) {
                models = QJsonArray();
                break;
            }
            models.append(QJsonObject{{QStringLiteral("name"), id},
                                      {QStringLiteral("model"), id},
                                      {QStringLiteral("type"), QStringLiteral("model")}});
        }
        if (models.size() == entries.size())
            body.insert(QStringLiteral("models"), models);
    }
    m_models = jsonReply(body);
}

void ScriptedModelServer::setModelsReply(const Response &response)
{
    m_models = response;
}

// route never reads the request body, so every model name gets these capabilities.
void ScriptedModelServer::setCapabilities(const QStringList &capabilities)
{
    m_show =
        jsonReply(QJsonObject{{QStringLiteral("capabilities"), QJsonArray::fromStringList(capabilities)}});
}

void ScriptedModelServer::setShowReply(const Response &response)
{
    m_show = response;
}

void ScriptedModelServer::queueChat(const Response &response)
{
    // route consumes these first in, first out, one per chat request, before it falls back to
    // m_chat.
    m_chatQueue.append(response);
}

void ScriptedModelServer::queueStream(const SseScript &script, int status)
{
    // The script is rendered to a full response now, so later changes to it do not reach this
    // reply.
    queueChat(script.toResponse(status));
}

void ScriptedModelServer::setChatReply(const Response &response)
{
    m_chat = response;
}

ScriptedModelServer::Response ScriptedModelServer::errorReply(int status, const QString &message,
                                                              std::optional<ErrorShape> shape)
{
    if (shape) {
        switch (*shape) {
        case ErrorShape::Object:
            return jsonReply(QJsonObject{{QStringLiteral("error"),
                                          QJsonObject{{QStringLiteral("message"), message},
                                                      {QStringLiteral("type"), QStringLiteral("error")}}}},
                             status);
        case ErrorShape::Text:
            return jsonReply(QJsonObject{{QStringLiteral("error"), message}}, status);
        case ErrorShape::TopLevel:
            return jsonReply(QJsonObject{{QStringLiteral("object"), QStringLiteral("error")},
                                         {QStringLiteral("message"), message},
                                         {QStringLiteral("type"), QStringLiteral("BadRequestError")},
                                         {QStringLiteral("param"), QJsonValue::Null},
                                         {QStringLiteral("code"), status}},
                             status);
        }
        // Reached only for a value outside the three enumerators, and gives a default Response.
        return {};
    }
    // With no shape, OpenAI breaks out to the Object shape at the end, LM Studio uses Text, vLLM
    // uses TopLevel, and Ollama and llama.cpp build richer object bodies inline.
    switch (serverPersonality()) {
    case ServerPersonality::OpenAI:
        break;
    case ServerPersonality::LMStudio:
        return errorReply(status, message, ErrorShape::Text);
    case ServerPersonality::Ollama:
        // Its OpenAI-compatible routes wrap errors as OpenAI does.
        return jsonReply(QJsonObject{{QStringLiteral("error"),
                                      QJsonObject{{QStringLiteral("message"), message},
                                                  {QStringLiteral("type"), QStringLiteral("api_error")},
                                                  {QStringLiteral("param"), QJsonValue::Null},
                                                  {QStringLiteral("code"), QJsonValue::Null}}}},
                         status);
    case ServerPersonality::LlamaCpp: {
        // 404 gives "not_found_error", any other status below 500 (400, 401) gives
        // "invalid_request_error", and 500 or above gives "server_error".
        const QString type = status == 404  ? QStringLiteral("not_found_error")
                             : status < 500 ? QStringLiteral("invalid_request_error")
                                            : QStringLiteral("server_error");
        return jsonReply(
            QJsonObject{{QStringLiteral("error"), QJsonObject{{QStringLiteral("code"), status},
                                                              {QStringLiteral("message"), message},
                                                              {QStringLiteral("type"), type}}}},
            status);
    }
    case ServerPersonality::VLLM:
        return errorReply(status, message, ErrorShape::TopLevel);
    }
    return errorReply(status, message, ErrorShape::Object);
}

ScriptedModelServer::Response ScriptedModelServer::jsonReply(const QJsonObject &body, int status)
{
    // The body is compact JSON. The personality's header list and header-name casing are set after
    // full and replace the empty headers passed to it.
    Response r = Response::full(status, QJsonDocument(body).toJson(QJsonDocument::Compact), {});
    r.headers = personality::jsonHeaders();
    r.lowerCaseHeaderNames = personality::lowerCaseHeaderNames();
    return r;
}

ScriptedModelServer::Response ScriptedModelServer::notFound(const Request &request)
{
    // OpenAI, like any unmatched value, reaches the plain-text 404 at the end. LM Studio answers
    // with status 200, and Ollama answers with plain text rather than JSON.
    switch (serverPersonality()) {
    case ServerPersonality::OpenAI:
        break;
    case ServerPersonality::LMStudio:
        // LM Studio answers what it does not serve with 200 and an error text.
        return jsonReply(
            QJsonObject{{QStringLiteral("error"),
                         QStringLiteral("Unexpected endpoint or method. (%1 %2). Returning 200 anyway")
                             .arg(QString::fromLatin1(request.method), request.path())}});
    case ServerPersonality::Ollama:
        return Response::full(404, "404 page not found");
    case ServerPersonality::LlamaCpp:
        return errorReply(404, QStringLiteral("File Not Found"));
    case ServerPersonality::VLLM:
        return jsonReply(QJsonObject{{QStringLiteral("detail"), QStringLiteral("Not Found")}}, 404);
    }
    return Response::full(404, "not found");
}

QList<ScriptedModelServer::Request> ScriptedModelServer::requestsTo(const QString &suffix) const
{
    QList<Request> result;
    // Matching is by suffix only, so "/models" catches "/v1/models" and "/api/models" alike.
    for (const Request &r : m_http.requests()) {
        if (r.path().endsWith(suffix))
            result.append(r);
    }
    return result;
}

QList<QJsonObject> ScriptedModelServer::chatBodies() const
{
    QList<QJsonObject> result;
    for (const Request &r : requestsTo(QStringLiteral("/chat/completions")))
        result.append(QJsonDocument::fromJson(r.body).object());
    return result;
}

QJsonObject ScriptedModelServer::lastChatBody() const
{
    const QList<QJsonObject> bodies = chatBodies();
    return bodies.isEmpty() ? QJsonObject() : bodies.last();
}

ScriptedModelServer::Response ScriptedModelServer::answer(const Request &request)
{
    Response response = route(request);
    // The real servers keep their connections open for the next request.
    response.keepAlive = serverPersonality() != ServerPersonality::OpenAI;
    return response;
}

ScriptedModelServer::Response ScriptedModelServer::route(const Request &request)
{
    const QString path = request.path();
    // These suffixes cannot overlap, so a path matches at most one. With two replies queued, the
    // first two chat requests get them in order and the third gets m_chat.
    if (path.endsWith(QLatin1String("/chat/completions")))
        return m_chatQueue.isEmpty() ? m_chat : m_chatQueue.takeFirst();
    if (path.endsWith(QLatin1String("/api/show")))
        return m_show;
    if (path.endsWith(QLatin1String("/models")))
        return m_models;
    return notFound(request);
}
