#include "stylist/localmodelclient.h"

#include "base/log.h"
#include "base/textcount.h"
#include "base/utf8.h"
#include "model/localserveraddress.h"
#include "model/photodecode.h"
#include "stylist/localmodelerror.h"
#include "stylist/replywatch.h"
#include "stylist/sselinesplitter.h"
#include "stylist/ssestreamreader.h"

#include <QBuffer>
#include <QCollator>
#include <QCoreApplication>
#include <QCoro/QCoroFuture>
#include <QImageWriter>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QtConcurrent>
#include <algorithm>
#include <memory>
#include <stdexcept>

namespace {
LocalModelClient::Timeouts g_timeouts;

// The largest error body a streamed request reads before giving up on the rest.
constexpr qsizetype errorBodyLimit = 8'192;

// What Qt may hold of a reply that the client has not read yet. Qt's network
// thread otherwise reads ahead without bound, so a server that floods the
// connection would fill memory before the client's own caps are checked.
constexpr qint64 replyBufferBytes = 1024 * 1024;

// Bounds what Qt reads ahead of the client. Qt passes the size on to its
// network thread only if the request has started there, and it starts a
// request with a body from the event loop, just after it was made: without
// the later calls a POST would read ahead without bound. The size is given
// again once the headers are in, when the request surely runs.
void limitReadAhead(QNetworkReply *reply)
{
    const auto limit = [reply] { reply->setReadBufferSize(replyBufferBytes); };
    limit();
    QMetaObject::invokeMethod(reply, limit, Qt::QueuedConnection);
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, limit);
}

// Replies are deleted from the event loop: a reply may still be inside one of
// its own signals when the coroutine that owns it ends.
struct DeleteLater
{
    void operator()(QNetworkReply *reply) const
    {
        if (reply)
            reply->deleteLater();
    }
};
using ReplyPtr = std::unique_ptr<QNetworkReply, DeleteLater>;

// The one network access manager of the model client, living on the GUI
// thread and going with the application.
QNetworkAccessManager *network()
{
    static QPointer<QNetworkAccessManager> manager;
    if (!manager)
        manager = new QNetworkAccessManager(QCoreApplication::instance());
    return manager;
}

QNetworkRequest makeRequest(const LocalModelClient &client, const QUrl &url, bool hasBody, bool streamed)
{
    QNetworkRequest request(url);
    // A redirect may not carry the key (or the conversation) to another origin.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::SameOriginRedirectPolicy);
    if (hasBody)
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    client.applyHeaders(request);
    if (streamed)
        request.setRawHeader("Accept", "text/event-stream");
    return request;
}

bool isHttpReply(const QNetworkReply *reply)
{
    return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid();
}

// Qt numbers failures of the connection itself below 100; the higher codes
// stand for HTTP statuses and protocol errors of a reply that did arrive. A
// redirect to another origin, which is not followed, is such a reply too:
// it reads as its own status.
bool isTransportFailure(const QNetworkReply *reply)
{
    const int code = reply->error();
    if (code == QNetworkReply::InsecureRedirectError && isHttpReply(reply))
        return false;
    return code > 0 && code < 100;
}

bool isEventStream(const QNetworkReply *reply)
{
    const QByteArray type = reply->header(QNetworkRequest::ContentTypeHeader).toByteArray();
    return type.split(';').value(0).trimmed().compare("text/event-stream", Qt::CaseInsensitive) == 0;
}

int statusOf(const QNetworkReply *reply)
{
    return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
}

// A reply that ended before any HTTP status arrived: a transport failure.
[[noreturn]] void throwSendFailure(const ReplyWatch &watch, const QNetworkReply *reply)
{
    if (watch.cancelled())
        throw Cancelled();
    if (watch.timedOut())
        throw LocalModelError::offline(LocalModelError::tooSlow);
    switch (reply->error()) {
    case QNetworkReply::NoError:
        throw LocalModelError::offline(LocalModelError::notHttp);
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::RemoteHostClosedError:
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
        throw LocalModelError::offline(LocalModelError::noServer);
    case QNetworkReply::TimeoutError:
        throw LocalModelError::offline(LocalModelError::tooSlow);
    case QNetworkReply::OperationCanceledError:
        // Aborted by someone other than this client's timer or token.
        throw Cancelled();
    default:
        throw LocalModelError::offline(reply->errorString());
    }
}

// A stream that failed after its status was checked: the transport's own
// description, except that the idle timer and the token keep their meaning.
[[noreturn]] void throwStreamFailure(const ReplyWatch &watch, const QNetworkReply *reply)
{
    if (watch.cancelled())
        throw Cancelled();
    if (watch.timedOut())
        throw LocalModelError::offline(LocalModelError::tooSlow);
    if (reply->error() == QNetworkReply::OperationCanceledError)
        throw Cancelled();
    throw LocalModelError::offline(reply->errorString());
}

bool isSuccess(int status)
{
    return status >= 200 && status <= 299;
}

// A whole reply: its status and headers, and the body read so far.
struct Fetched
{
    ReplyPtr reply;
    QByteArray body;
};

// Sends a request and reads its whole body, at most maxBodyBytes of it.
// Returns the reply with an HTTP status; transport failures are thrown, and
// a longer body is aborted as tooLarge.
QCoro::Task<Fetched> fetch(QNetworkRequest request, QByteArray method, QByteArray body,
                           std::chrono::milliseconds idle, CancelToken token)
{
    token.throwIfCancelled();
    Fetched fetched;
    fetched.reply.reset(method == "POST" ? network()->post(request, body) : network()->get(request));
    QNetworkReply *reply = fetched.reply.get();
    limitReadAhead(reply);
    ReplyWatch watch(reply, idle, token);
    // Read as the bytes come, so that an endless body is noticed at the cap
    // rather than held in Qt's buffer until memory runs out.
    while (co_await watch.moreData()) {
        fetched.body += reply->read(LocalModelClient::maxBodyBytes + 1 - fetched.body.size());
        if (fetched.body.size() > LocalModelClient::maxBodyBytes) {
            reply->abort();
            throw LocalModelError::tooLarge();
        }
    }
    if (watch.cancelled())
        throw Cancelled();
    if (!isHttpReply(reply) || watch.timedOut() || isTransportFailure(reply))
        throwSendFailure(watch, reply);
    co_return fetched;
}

// Sends a streamed request, checks its status and feeds its lines to
// `reader` as they arrive, until "[DONE]" or the end of the body. The
// caller awaits it at once, so the reader outlives the task.
QCoro::Task<void> stream(QNetworkRequest request, QByteArray body, std::chrono::milliseconds idle,
                         CancelToken token, SseStreamReader &reader)
{
    token.throwIfCancelled();
    ReplyPtr reply(network()->post(request, body));
    limitReadAhead(reply.get());
    ReplyWatch watch(reply.get(), idle, token);
    co_await watch.headers();
    if (!isHttpReply(reply.get()) || watch.cancelled() || watch.timedOut())
        throwSendFailure(watch, reply.get());

    const int status = statusOf(reply.get());
    if (!isSuccess(status)) {
        // Read only the start of the error body: a failing server that keeps
        // sending must not hold the caller.
        QByteArray collected;
        while (collected.size() <= errorBodyLimit) {
            if (!co_await watch.moreData())
                break;
            collected += reply->read(errorBodyLimit + 1 - collected.size());
        }
        // A failure while the error body is read is that failure, not the status.
        if (watch.cancelled() || watch.timedOut() || isTransportFailure(reply.get()))
            throwStreamFailure(watch, reply.get());
        throw LocalModelError::http(status, LocalModelClient::errorMessage(collected));
    }

    SseLineSplitter splitter;
    while (co_await watch.moreData()) {
        for (const QByteArray &line : splitter.feed(reply->readAll())) {
            token.throwIfCancelled();
            if (!reader.readLine(line))
                co_return;
        }
        // One line that never ends would otherwise grow without limit.
        if (splitter.pendingSize() > LocalModelClient::maxEventLineBytes) {
            reply->abort();
            throw LocalModelError::tooLarge();
        }
    }
    if (reply->error() != QNetworkReply::NoError || watch.cancelled() || watch.timedOut())
        throwStreamFailure(watch, reply.get());
    for (const QByteArray &line : splitter.finish()) {
        token.throwIfCancelled();
        if (!reader.readLine(line))
            co_return;
    }
    // A clean end of the body does not prove the answer is whole: Qt 6.4 can
    // take a chunked body whose last bytes and closed connection arrive
    // together for a complete one, and a body framed by closing the
    // connection ends the same way cut or not. An event stream says itself
    // when it is over. (A body that held no event and is not declared one is
    // no stream at all; it gives an empty answer, as before.)
    if (!reader.sawEnd() && (reader.sawEvent() || isEventStream(reply.get())))
        throw LocalModelError::offline(LocalModelError::cutShort);
}

QJsonDocument parseOrNull(const QByteArray &bytes)
{
    QJsonParseError error;
    QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    return error.error == QJsonParseError::NoError ? doc : QJsonDocument();
}

std::optional<bool> capabilitiesSayVision(const QJsonValue &value)
{
    if (!value.isArray())
        return std::nullopt;
    bool vision = false;
    for (const QJsonValue &v : value.toArray()) {
        if (!v.isString())
            return std::nullopt;
        if (v.toString() == QLatin1String("vision"))
            vision = true;
    }
    return vision;
}

QJsonObject completionBody(const QString &system, const QJsonValue &userContent,
                           const LocalModelClient::JSONMode &mode, const QString &model, double temperature)
{
    QJsonObject body{
        {QStringLiteral("model"), model},
        {QStringLiteral("messages"),
         QJsonArray{QJsonObject{{QStringLiteral("role"), QStringLiteral("system")},
                                {QStringLiteral("content"), system}},
                    QJsonObject{{QStringLiteral("role"), QStringLiteral("user")},
                                {QStringLiteral("content"), userContent}}}},
        {QStringLiteral("temperature"), temperature},
        {QStringLiteral("stream"), true},
    };
    const QJsonObject asObject{{QStringLiteral("type"), QStringLiteral("json_object")}};
    switch (mode.kind()) {
    case LocalModelClient::JSONMode::Kind::None:
        break;
    case LocalModelClient::JSONMode::Kind::Object:
        body.insert(QStringLiteral("response_format"), asObject);
        break;
    case LocalModelClient::JSONMode::Kind::Schema: {
        // A schema that does not parse still asks for JSON, just any object.
        const QJsonDocument schema = parseOrNull(mode.json().toUtf8());
        if (schema.isObject() || schema.isArray()) {
            const QJsonValue schemaValue =
                schema.isObject() ? QJsonValue(schema.object()) : QJsonValue(schema.array());
            body.insert(QStringLiteral("response_format"),
                        QJsonObject{{QStringLiteral("type"), QStringLiteral("json_schema")},
                                    {QStringLiteral("json_schema"),
                                     QJsonObject{{QStringLiteral("name"), mode.name()},
                                                 {QStringLiteral("schema"), schemaValue}}}});
        } else {
            body.insert(QStringLiteral("response_format"), asObject);
        }
        break;
    }
    }
    return body;
}

// The user content of a completion: the text alone, or a list of parts when
// photos were given (even if every photo was skipped).
QJsonValue userContent(const QString &user, const QStringList &images)
{
    if (images.isEmpty())
        return user;
    QJsonArray parts{
        QJsonObject{{QStringLiteral("type"), QStringLiteral("text")}, {QStringLiteral("text"), user}}};
    for (const QString &path : images) {
        const std::optional<QString> url = LocalModelClient::imageDataURL(path, 1024);
        if (!url)
            continue;
        parts.append(QJsonObject{{QStringLiteral("type"), QStringLiteral("image_url")},
                                 {QStringLiteral("image_url"), QJsonObject{{QStringLiteral("url"), *url}}}});
    }
    return parts;
}

QCoro::Task<QList<LocalModelClient::ModelInfo>> listModels(LocalModelClient client, CancelToken token)
{
    const QNetworkRequest request = makeRequest(client, client.url(QStringLiteral("models")), false, false);
    // Tasks are made in a statement of their own, then awaited (docs/stylist.md).
    auto fetching = fetch(request, "GET", {}, LocalModelClient::timeouts().models, token);
    const Fetched fetched = co_await std::move(fetching);
    const QByteArray &body = fetched.body;
    const int status = statusOf(fetched.reply.get());
    if (!isSuccess(status))
        throw LocalModelError::http(status, LocalModelClient::errorMessage(body));

    const QJsonDocument doc = parseOrNull(body);
    if (!doc.isObject())
        throw LocalModelError::badJSON(QStringLiteral("not JSON"));
    const QJsonObject root = doc.object();

    const auto listOfObjects = [](const QJsonValue &v) {
        if (!v.isArray())
            return false;
        const QJsonArray a = v.toArray();
        return std::all_of(a.begin(), a.end(), [](const QJsonValue &e) { return e.isObject(); });
    };
    QJsonArray entries;
    if (listOfObjects(root.value(QLatin1String("data"))))
        entries = root.value(QLatin1String("data")).toArray();
    else if (listOfObjects(root.value(QLatin1String("models"))))
        entries = root.value(QLatin1String("models")).toArray();

    QList<LocalModelClient::ModelInfo> models;
    for (const QJsonValue &e : entries) {
        const QJsonObject entry = e.toObject();
        const QJsonValue id = entry.value(QLatin1String("id"));
        const QJsonValue name = entry.value(QLatin1String("name"));
        if (!id.isString() && !name.isString())
            continue;
        models.append({id.isString() ? id.toString() : name.toString(), LocalModelClient::visionFlag(entry)});
    }
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(models.begin(), models.end(),
                     [&collator](const auto &a, const auto &b) { return collator.compare(a.id, b.id) < 0; });
    co_return models;
}

QCoro::Task<std::optional<bool>> probeVision(LocalModelClient client, QString model, CancelToken token)
{
    const QNetworkRequest request = makeRequest(client, client.probeURL(), true, false);
    const QByteArray body =
        QJsonDocument(QJsonObject{{QStringLiteral("model"), LocalModelClient::trimmedModelName(model)}})
            .toJson(QJsonDocument::Compact);
    Fetched fetched;
    try {
        auto fetching = fetch(request, "POST", body, LocalModelClient::timeouts().probe, token);
        fetched = co_await std::move(fetching);
    } catch (const LocalModelError &) {
        co_return std::nullopt;
    }
    if (statusOf(fetched.reply.get()) != 200)
        co_return std::nullopt;
    const QJsonDocument doc = parseOrNull(fetched.body);
    if (!doc.isObject())
        co_return std::nullopt;
    co_return capabilitiesSayVision(doc.object().value(QLatin1String("capabilities")));
}

QCoro::Task<LocalModelClient::ChatReply> runChat(LocalModelClient client, QByteArray messages,
                                                 std::optional<QByteArray> tools, QString model,
                                                 double temperature, LocalModelClient::OnThought onThought,
                                                 CancelToken token)
{
    QJsonParseError error;
    const QJsonDocument parsed = QJsonDocument::fromJson(messages, &error);
    if (error.error != QJsonParseError::NoError)
        throw std::invalid_argument("chat messages are not JSON: " + error.errorString().toStdString());

    QJsonObject body{
        {QStringLiteral("model"), LocalModelClient::trimmedModelName(model)},
        {QStringLiteral("messages"),
         parsed.isArray() ? QJsonValue(parsed.array()) : QJsonValue(parsed.object())},
        {QStringLiteral("temperature"), temperature},
        {QStringLiteral("stream"), true},
    };
    if (tools) {
        const QJsonDocument list = parseOrNull(*tools);
        const QJsonArray array = list.array();
        if (list.isArray() && !array.isEmpty() &&
            std::all_of(array.begin(), array.end(), [](const QJsonValue &v) { return v.isObject(); })) {
            body.insert(QStringLiteral("tools"), array);
            body.insert(QStringLiteral("tool_choice"), QStringLiteral("auto"));
        }
    }

    const QNetworkRequest request =
        makeRequest(client, client.url(QStringLiteral("chat/completions")), true, true);
    SseStreamReader reader(SseStreamReader::Kind::Chat, std::move(onThought));
    auto streaming = stream(request, QJsonDocument(body).toJson(QJsonDocument::Compact),
                            LocalModelClient::timeouts().chat, token, reader);
    co_await std::move(streaming);
    co_return LocalModelClient::ChatReply{reader.answer(), reader.toolCalls()};
}

QCoro::Task<QString> runCompletion(LocalModelClient client, QString system, QString user, QStringList images,
                                   LocalModelClient::JSONMode mode, QString model, double temperature,
                                   LocalModelClient::OnThought onThought, CancelToken token)
{
    token.throwIfCancelled();
    // Photos are decoded and encoded off the GUI thread. (The arguments go
    // to run() as copies: g++ 12 mishandles a lambda inside a coroutine that
    // captures the coroutine's parameters by value.)
    QJsonValue content(user);
    if (!images.isEmpty()) {
        auto encoding = QtConcurrent::run(&userContent, user, images);
        content = co_await encoding;
    }
    token.throwIfCancelled();
    const QJsonObject body =
        completionBody(system, content, mode, LocalModelClient::trimmedModelName(model), temperature);

    const QNetworkRequest request =
        makeRequest(client, client.url(QStringLiteral("chat/completions")), true, true);
    SseStreamReader reader(SseStreamReader::Kind::Completion, std::move(onThought));
    auto streaming = stream(request, QJsonDocument(body).toJson(QJsonDocument::Compact),
                            LocalModelClient::timeouts().completion, token, reader);
    co_await std::move(streaming);

    const QString answer = reader.answer();
    qCInfo(lcModel, "chat done: %lld chars of answer, sawEvent=%s",
           static_cast<long long>(characterCount(answer)), reader.sawEvent() ? "true" : "false");
    if (answer.isEmpty())
        throw LocalModelError::noContent();
    co_return answer;
}
} // namespace

LocalModelClient::Timeouts LocalModelClient::timeouts()
{
    return g_timeouts;
}

void LocalModelClient::setTimeouts(const Timeouts &timeouts)
{
    g_timeouts = timeouts;
}

std::optional<LocalModelClient> LocalModelClient::make(const QString &baseURL, const QString &apiKey)
{
    // The settings' "set up" test reads the address the same way.
    const std::optional<QUrl> url = localserveraddress::parse(baseURL);
    if (!url)
        return std::nullopt;
    return LocalModelClient(*url, apiKey.trimmed());
}

QUrl LocalModelClient::url(const QString &path) const
{
    QUrl result = m_baseURL;
    result.setPath(m_baseURL.path(QUrl::FullyEncoded) + QLatin1Char('/') + path, QUrl::TolerantMode);
    return result;
}

QUrl LocalModelClient::probeURL() const
{
    QString base = m_baseURL.path(QUrl::FullyEncoded);
    if (base == QLatin1String("/v1") || base.endsWith(QLatin1String("/v1")))
        base.chop(3);
    QUrl result = m_baseURL;
    result.setPath(base + QStringLiteral("/api/show"), QUrl::TolerantMode);
    return result;
}

void LocalModelClient::applyHeaders(QNetworkRequest &request) const
{
    request.setRawHeader("Accept", "application/json");
    if (!m_apiKey.isEmpty())
        request.setRawHeader("Authorization", "Bearer " + m_apiKey.toUtf8());
}

QCoro::Task<QList<LocalModelClient::ModelInfo>> LocalModelClient::models(CancelToken token) const
{
    return listModels(*this, std::move(token));
}

QCoro::Task<std::optional<bool>> LocalModelClient::supportsVision(QString model, CancelToken token) const
{
    return probeVision(*this, std::move(model), std::move(token));
}

QCoro::Task<LocalModelClient::ChatReply> LocalModelClient::chat(QByteArray messages,
                                                                std::optional<QByteArray> tools,
                                                                QString model, double temperature,
                                                                OnThought onThought, CancelToken token) const
{
    return runChat(*this, std::move(messages), std::move(tools), std::move(model), temperature,
                   std::move(onThought), std::move(token));
}

QCoro::Task<QString> LocalModelClient::complete(QString system, QString user, QStringList images,
                                                JSONMode mode, QString model, double temperature,
                                                OnThought onThought, CancelToken token) const
{
    return runCompletion(*this, std::move(system), std::move(user), std::move(images), std::move(mode),
                         std::move(model), temperature, std::move(onThought), std::move(token));
}

std::optional<bool> LocalModelClient::visionFlag(const QJsonObject &entry)
{
    const QJsonValue vision = entry.value(QLatin1String("vision"));
    if (vision.isBool())
        return vision.toBool();

    const QJsonValue modalities = entry.value(QLatin1String("input_modalities"));
    if (modalities.isArray()) {
        const QJsonArray list = modalities.toArray();
        if (std::all_of(list.begin(), list.end(), [](const QJsonValue &v) { return v.isString(); })) {
            return std::any_of(list.begin(), list.end(),
                               [](const QJsonValue &v) { return v.toString() == QLatin1String("image"); });
        }
    }
    return capabilitiesSayVision(entry.value(QLatin1String("capabilities")));
}

std::optional<QString> LocalModelClient::imageDataURL(const QString &path, int maxPixel)
{
    if (maxPixel <= 0)
        return std::nullopt;
    // Decoded small, within the limits every outside photo keeps.
    const QImage image = photodecode::decodeFile(path, maxPixel);
    if (image.isNull())
        return std::nullopt;

    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(82);
    if (!writer.write(image))
        return std::nullopt;
    return QStringLiteral("data:image/jpeg;base64,") + QString::fromLatin1(jpeg.toBase64());
}

QString LocalModelClient::trimmedModelName(const QString &model)
{
    qsizetype start = 0;
    qsizetype end = model.size();
    const auto blank = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); };
    while (start < end && blank(model[start]))
        ++start;
    while (end > start && blank(model[end - 1]))
        --end;
    return model.mid(start, end - start);
}

QString LocalModelClient::errorMessage(QByteArrayView body)
{
    const QJsonDocument doc = parseOrNull(body.toByteArray());
    if (doc.isObject()) {
        const QJsonValue error = doc.object().value(QLatin1String("error"));
        if (error.isObject()) {
            const QJsonValue message = error.toObject().value(QLatin1String("message"));
            if (message.isString())
                return message.toString();
        }
    }
    return decodeUtf8Strict(dropIncompleteUtf8Tail(body)).value_or(QString());
}
