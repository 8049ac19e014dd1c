#include "scriptedmodelserver.h"

#include <QJsonDocument>

ScriptedModelServer::ScriptedModelServer(QObject *parent) : ScriptedModelServer(0, parent) {}

ScriptedModelServer::ScriptedModelServer(quint16 port, QObject *parent)
    : QObject(parent), m_http(nullptr, QHostAddress(QHostAddress::LocalHost), port)
{
    m_models = jsonReply(QJsonObject{{QStringLiteral("data"), QJsonArray()}});
    m_show = errorReply(404, QStringLiteral("model not found"));
    m_chat = errorReply(500, QStringLiteral("no scripted reply"));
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
    for (const QString &id : ids)
        entries.append(QJsonObject{{key, id}});
    setModelEntries(entries, shape);
}

void ScriptedModelServer::setModelEntries(const QJsonArray &entries, ListShape shape)
{
    const QString key = shape == ListShape::Data ? QStringLiteral("data") : QStringLiteral("models");
    QJsonObject body{{key, entries}};
    if (shape == ListShape::Data)
        body.insert(QStringLiteral("object"), QStringLiteral("list"));
    m_models = jsonReply(body);
}

void ScriptedModelServer::setModelsReply(const Response &response)
{
    m_models = response;
}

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
    m_chatQueue.append(response);
}

void ScriptedModelServer::queueStream(const SseScript &script, int status)
{
    queueChat(script.toResponse(status));
}

void ScriptedModelServer::setChatReply(const Response &response)
{
    m_chat = response;
}

ScriptedModelServer::Response ScriptedModelServer::errorReply(int status, const QString &message,
                                                              ErrorShape shape)
{
    switch (shape) {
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
                                     {QStringLiteral("code"), status}},
                         status);
    }
    return {};
}

ScriptedModelServer::Response ScriptedModelServer::jsonReply(const QJsonObject &body, int status)
{
    return Response::json(status, QJsonDocument(body).toJson(QJsonDocument::Compact));
}

QList<ScriptedModelServer::Request> ScriptedModelServer::requestsTo(const QString &suffix) const
{
    QList<Request> result;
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
    const QString path = request.path();
    if (path.endsWith(QLatin1String("/chat/completions")))
        return m_chatQueue.isEmpty() ? m_chat : m_chatQueue.takeFirst();
    if (path.endsWith(QLatin1String("/api/show")))
        return m_show;
    if (path.endsWith(QLatin1String("/models")))
        return m_models;
    return Response::full(404, "not found");
}
