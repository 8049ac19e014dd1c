#include "stylist/localmodelclient.h"

#include "base/httptransfer.h"
#include "base/log.h"
#include "base/textcount.h"
#include "base/utf8.h"
#include "model/localserveraddress.h"
#include "model/photodecode.h"
#include "stylist/exchangebudget.h"
#include "stylist/localmodelerror.h"
#include "stylist/sselinesplitter.h"
#include "stylist/ssestreamreader.h"

#include <QBuffer>
#include <QCollator>
#include <QCoreApplication>
#include <QCoro/QCoroFuture>
#include <QImageWriter>
#include <QJsonArray>
#include <QJsonDocument>
#include <QtConcurrent>
#include <algorithm>
#include <memory>
#include <stdexcept>

namespace {
LocalModelClient::Timeouts g_timeouts;

// Redirects followed within the server, as for the web.
constexpr int maxRedirects = 5;

using Headers = QList<std::pair<QByteArray, QByteArray>>;
using TransferPtr = std::unique_ptr<HttpTransfer>;

HttpTransfer::Request makeRequest(const LocalModelClient &client, const QUrl &url, QByteArray body,
                                  bool streamed, std::chrono::milliseconds idle)
{
    HttpTransfer::Request request;
    request.url = url;
    request.headers = client.headers();
    if (!body.isNull()) {
        request.method = "POST";
        request.body = std::move(body);
        request.headers.append(std::pair<QByteArray, QByteArray>("Content-Type", "application/json"));
    }
    if (streamed) {
        for (auto &[name, value] : request.headers) {
            if (name == "Accept")
                value = "text/event-stream";
        }
        // The reader says what keeps a stream alive (stream()).
        request.bodyKeepsAlive = false;
    } else {
        request.maxBodyBytes = LocalModelClient::maxBodyBytes;
    }
    request.idleTimeout = idle;
    return request;
}

bool isEventStream(const HttpTransfer &transfer)
{
    const QByteArray type = transfer.header("Content-Type");
    return type.split(';').value(0).trimmed().compare("text/event-stream", Qt::CaseInsensitive) == 0;
}

bool isSuccess(int status)
{
    return status >= 200 && status <= 299;
}

bool isRedirect(int status)
{
    return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

bool sameOrigin(const QUrl &a, const QUrl &b)
{
    return a.scheme().compare(b.scheme(), Qt::CaseInsensitive) == 0 &&
           a.host().compare(b.host(), Qt::CaseInsensitive) == 0 &&
           a.port(a.scheme() == QLatin1String("https") ? 443 : 80) ==
               b.port(b.scheme() == QLatin1String("https") ? 443 : 80);
}

// A transfer that ended before any HTTP status arrived.
[[noreturn]] void throwSendFailure(const HttpTransfer &transfer)
{
    using End = HttpTransfer::End;
    using F = HttpTransfer::Failure;
    switch (transfer.end()) {
    case End::Cancelled:
        throw Cancelled();
    case End::TimedOut:
        throw LocalModelError::offline(LocalModelError::tooSlow);
    case End::Failed:
        switch (transfer.failure()) {
        case F::NoServer:
        case F::Closed:
            throw LocalModelError::offline(LocalModelError::noServer);
        case F::NotHttp:
            throw LocalModelError::offline(LocalModelError::notHttp);
        case F::None:
        case F::Tls:
        case F::Other:
            break;
        }
        throw LocalModelError::offline(transfer.failureText());
    case End::Running:
    case End::Complete:
    case End::TooLarge:
    case End::RefusedPrivate:
        break;
    }
    throw LocalModelError::offline(LocalModelError::notHttp);
}

// A transfer that failed after its status was checked: a body cut short, or
// the idle timer or the token.
[[noreturn]] void throwStreamFailure(const HttpTransfer &transfer)
{
    using End = HttpTransfer::End;
    if (transfer.end() == End::Cancelled)
        throw Cancelled();
    if (transfer.end() == End::TimedOut)
        throw LocalModelError::offline(LocalModelError::tooSlow);
    if (transfer.end() == End::TooLarge)
        LocalModelError::refuseTooLarge("the size of a whole body");
    if (transfer.failure() == HttpTransfer::Failure::Closed)
        throw LocalModelError::offline(LocalModelError::cutShort);
    throw LocalModelError::offline(transfer.failureText());
}

// Sends a request and waits for the headers of its answer, following
// redirects within the server. A redirect to another origin is not
// followed, so neither the key nor the conversation leaves: it is the
// answer. Transport failures before the headers are thrown.
QCoro::Task<TransferPtr> send(HttpTransfer::Request request, CancelToken token)
{
    for (int redirects = 0;; ++redirects) {
        token.throwIfCancelled();
        auto transfer = std::make_unique<HttpTransfer>();
        transfer->start(request, token);
        co_await transfer->headers();
        if (!transfer->hasHeaders())
            throwSendFailure(*transfer);
        const int status = transfer->status();
        const QByteArray location = transfer->header("Location");
        if (isRedirect(status) && !location.isEmpty() && redirects < maxRedirects) {
            const QUrl target = request.url.resolved(QUrl(QString::fromUtf8(location)));
            if (sameOrigin(target, request.url)) {
                request.url = target;
                // As browsers do: only 307 and 308 repeat the request with its body.
                if (status != 307 && status != 308 && request.method == "POST") {
                    request.method = "GET";
                    request.body = QByteArray();
                }
                continue;
            }
        }
        co_return transfer;
    }
}

// Sends a request and reads its whole body, at most maxBodyBytes of it: the
// transfer stops the moment a longer body passes the cap (tooLarge).
// Returns the transfer with its status and body; transport failures are thrown.
QCoro::Task<TransferPtr> fetch(HttpTransfer::Request request, CancelToken token)
{
    auto sending = send(std::move(request), token);
    TransferPtr transfer = co_await std::move(sending);
    co_await transfer->finished();
    if (transfer->end() != HttpTransfer::End::Complete)
        throwStreamFailure(*transfer);
    co_return transfer;
}

// Sends a streamed request, checks its status and feeds its lines to
// `reader` as they arrive, until "[DONE]" or the end of the body. The
// caller awaits it at once, so the reader outlives the task.
QCoro::Task<void> stream(HttpTransfer::Request request, CancelToken token, SseStreamReader &reader)
{
    auto sending = send(std::move(request), token);
    const TransferPtr transfer = co_await std::move(sending);

    const int status = transfer->status();
    if (!isSuccess(status)) {
        // Read only the start of the error body: a failing server that keeps
        // sending must not hold the caller.
        QByteArray collected;
        while (collected.size() <= answerlimits::errorBodyBytes && co_await transfer->moreData())
            collected += transfer->take();
        // A failure while the error body is read is that failure, not the status.
        const HttpTransfer::End end = transfer->end();
        if (end != HttpTransfer::End::Running && end != HttpTransfer::End::Complete)
            throwStreamFailure(*transfer);
        collected.truncate(answerlimits::errorBodyBytes + 1);
        throw LocalModelClient::httpError(status, collected);
    }

    // One line that never ends would otherwise grow without limit.
    SseLineSplitter splitter(answerlimits::eventLineBytes);
    const auto readLine = [&](QByteArrayView line, qsizetype ending) {
        token.throwIfCancelled();
        return reader.readLine(line, ending);
    };
    qint64 progress = reader.progress();
    while (co_await transfer->moreData()) {
        // Read in place: the transfer takes nothing more until drop().
        const bool more = splitter.feed(transfer->pending(), readLine);
        transfer->drop();
        if (!more) {
            reader.finish();
            co_return;
        }
        if (splitter.lineTooLong())
            LocalModelError::refuseTooLarge("the length of an event line");
        // Only what the reader could use shows the server is still at work.
        if (reader.progress() != progress) {
            progress = reader.progress();
            transfer->keepAlive();
        }
    }
    if (transfer->end() != HttpTransfer::End::Complete)
        throwStreamFailure(*transfer);
    for (const QByteArray &line : splitter.finish()) {
        token.throwIfCancelled();
        // The body ended the line: it had no terminator.
        if (!reader.readLine(line, 0))
            break;
    }
    reader.finish();
    // A body the transport read whole can still lack its end: a server may
    // frame its answer by closing the connection. An event stream says
    // itself when it is over. (A body that held no event and is not declared
    // one is no stream at all; it gives an empty answer, as before.)
    if (!reader.sawEnd() && (reader.sawEvent() || isEventStream(*transfer)))
        throw LocalModelError::offline(LocalModelError::cutShort);
}
QJsonDocument parseOrNull(QByteArray bytes)
{
    // A lone surrogate (in a model's name) reads as U+FFFD.
    replaceLoneSurrogateEscapes(bytes);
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
    HttpTransfer::Request request = makeRequest(client, client.url(QStringLiteral("models")), QByteArray(),
                                                false, LocalModelClient::timeouts().models);
    // Tasks are made in a statement of their own, then awaited (docs/stylist.md).
    auto fetching = fetch(std::move(request), token);
    const TransferPtr fetched = co_await std::move(fetching);
    const QByteArray &body = fetched->body();
    const int status = fetched->status();
    if (!isSuccess(status))
        throw LocalModelClient::httpError(status, body);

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
    // By id, ignoring letter case; equal ids keep the server's order.
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(models.begin(), models.end(),
                     [&collator](const auto &a, const auto &b) { return collator.compare(a.id, b.id) < 0; });
    co_return models;
}

QCoro::Task<std::optional<bool>> probeVision(LocalModelClient client, QString model, CancelToken token)
{
    const QByteArray body =
        QJsonDocument(QJsonObject{{QStringLiteral("model"), LocalModelClient::trimmedModelName(model)}})
            .toJson(QJsonDocument::Compact);
    HttpTransfer::Request request =
        makeRequest(client, client.probeURL(), body, false, LocalModelClient::timeouts().probe);
    TransferPtr fetched;
    try {
        auto fetching = fetch(std::move(request), token);
        fetched = co_await std::move(fetching);
    } catch (const LocalModelError &) {
        co_return std::nullopt;
    }
    if (fetched->status() != 200)
        co_return std::nullopt;
    const QJsonDocument doc = parseOrNull(fetched->body());
    if (!doc.isObject())
        co_return std::nullopt;
    co_return capabilitiesSayVision(doc.object().value(QLatin1String("capabilities")));
}

QCoro::Task<LocalModelClient::ChatReply> runChat(LocalModelClient client, QJsonArray messages,
                                                 QJsonArray tools, QString model, double temperature,
                                                 LocalModelClient::OnThought onThought, CancelToken token,
                                                 std::shared_ptr<ExchangeBudget> budget)
{
    if (!budget)
        budget = std::make_shared<ExchangeBudget>();
    QJsonObject body{
        {QStringLiteral("model"), LocalModelClient::trimmedModelName(model)},
        {QStringLiteral("messages"), messages},
        {QStringLiteral("temperature"), temperature},
        {QStringLiteral("stream"), true},
    };
    if (!tools.isEmpty() &&
        std::all_of(tools.begin(), tools.end(), [](const QJsonValue &v) { return v.isObject(); })) {
        body.insert(QStringLiteral("tools"), tools);
        body.insert(QStringLiteral("tool_choice"), QStringLiteral("auto"));
    }
    // The one encoding of the request, measured before it goes.
    QByteArray encoded = QJsonDocument(body).toJson(QJsonDocument::Compact);
    budget->countRequest(encoded.size());

    HttpTransfer::Request request = makeRequest(client, client.url(QStringLiteral("chat/completions")),
                                                std::move(encoded), true, LocalModelClient::timeouts().chat);
    SseStreamReader reader(SseStreamReader::Kind::Chat, std::move(onThought), budget.get());
    auto streaming = stream(std::move(request), token, reader);
    try {
        co_await std::move(streaming);
    } catch (const LocalModelError &) {
        // A long answer is kept as far as it was read, as a long answer
        // the chat cuts itself is; anything else is a failed reply.
        if (!reader.answerCut())
            throw;
        co_return LocalModelClient::ChatReply{reader.answer(), {}, true};
    }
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

    HttpTransfer::Request request = makeRequest(client, client.url(QStringLiteral("chat/completions")),
                                                QJsonDocument(body).toJson(QJsonDocument::Compact), true,
                                                LocalModelClient::timeouts().completion);
    SseStreamReader reader(SseStreamReader::Kind::Completion, std::move(onThought));
    auto streaming = stream(std::move(request), token, reader);
    co_await std::move(streaming);

    const QString answer = reader.answer();
    // Counting the whole characters of a long answer takes about as long as
    // reading it did: that is done off the window's thread.
    qsizetype characters = 0;
    if (answer.size() <= 64 * 1024) {
        characters = characterCount(answer);
    } else {
        auto counting = QtConcurrent::run(&characterCount, answer);
        characters = co_await counting;
    }
    qCInfo(lcModel, "chat done: %lld chars of answer, sawEvent=%s", static_cast<long long>(characters),
           reader.sawEvent() ? "true" : "false");
    if (answer.isEmpty())
        throw LocalModelError::noContent();
    co_return answer;
}
} // namespace

const QString LocalModelClient::toolChoiceRefused =
    QStringLiteral("the server must be started with tool calling turned on "
                   "(for vLLM: --enable-auto-tool-choice and a --tool-call-parser).");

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

QList<std::pair<QByteArray, QByteArray>> LocalModelClient::headers() const
{
    QList<std::pair<QByteArray, QByteArray>> list{{"Accept", "application/json"}};
    if (!m_apiKey.isEmpty())
        list.append(std::pair<QByteArray, QByteArray>("Authorization", "Bearer " + m_apiKey.toUtf8()));
    return list;
}

QCoro::Task<QList<LocalModelClient::ModelInfo>> LocalModelClient::models(CancelToken token) const
{
    return listModels(*this, std::move(token));
}

QCoro::Task<std::optional<bool>> LocalModelClient::supportsVision(QString model, CancelToken token) const
{
    return probeVision(*this, std::move(model), std::move(token));
}

QCoro::Task<LocalModelClient::ChatReply> LocalModelClient::chat(QJsonArray messages, QJsonArray tools,
                                                                QString model, double temperature,
                                                                OnThought onThought, CancelToken token,
                                                                std::shared_ptr<ExchangeBudget> budget) const
{
    return runChat(*this, std::move(messages), std::move(tools), std::move(model), temperature,
                   std::move(onThought), std::move(token), std::move(budget));
}

QCoro::Task<LocalModelClient::ChatReply> LocalModelClient::chat(const QByteArray &messages,
                                                                const std::optional<QByteArray> &tools,
                                                                QString model, double temperature,
                                                                OnThought onThought, CancelToken token) const
{
    QJsonParseError error;
    const QJsonDocument parsed = QJsonDocument::fromJson(messages, &error);
    if (error.error != QJsonParseError::NoError || !parsed.isArray())
        throw std::invalid_argument("chat messages are not a JSON list: " +
                                    error.errorString().toStdString());
    return chat(parsed.array(), tools ? parseOrNull(*tools).array() : QJsonArray(), std::move(model),
                temperature, std::move(onThought), std::move(token));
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
        // The servers' shapes: {"error":{"message":…}} (OpenAI, llama.cpp,
        // newer vLLM), {"error":"…"} (LM Studio, Ollama) and
        // {"object":"error","message":…} (older vLLM).
        const QJsonObject root = doc.object();
        const QJsonValue error = root.value(QLatin1String("error"));
        if (error.isObject()) {
            const QJsonValue message = error.toObject().value(QLatin1String("message"));
            if (message.isString())
                return message.toString();
        }
        if (error.isString())
            return error.toString();
        const QJsonValue message = root.value(QLatin1String("message"));
        if (message.isString() && root.value(QLatin1String("object")) == QLatin1String("error"))
            return message.toString();
        // Some other JSON: no message for people, only the status.
        return QString();
    }
    return decodeUtf8Strict(dropIncompleteUtf8Tail(body)).value_or(QString());
}

LocalModelError LocalModelClient::httpError(int status, QByteArrayView body)
{
    const QString message = errorMessage(body);
    // vLLM refuses every request with tools unless it was started with
    // automatic tool choice; its message names the flags.
    if (status == 400 && message.contains(QLatin1String("enable-auto-tool-choice")))
        return LocalModelError::http(status, toolChoiceRefused);
    return LocalModelError::http(status, message);
}
