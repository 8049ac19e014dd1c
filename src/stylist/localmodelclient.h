#pragma once

#include "base/cancel.h"
#include "model/answerlimits.h"
#include "stylist/localmodelerror.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class ExchangeBudget;

// The one way the application talks to a model server the user runs
// (LM Studio, Ollama, llama.cpp's server, vLLM): an OpenAI-compatible HTTP
// API under `baseURL`. A small value made from the address and key in the
// settings; it holds no connection. Every request is a coroutine on the GUI
// thread that ends with its result, a LocalModelError carrying the user text,
// or Cancelled when its token fires.
//
// Requests copy the client, so a task may outlive the value it came from.
// Model names are trimmed of spaces and tabs before they are sent
// (trimmedModelName), the same way the model check compares them.
class LocalModelClient
{
public:
    // One model the server lists.
    struct ModelInfo
    {
        QString id;
        // yes / no when the server's entry says whether the model takes images.
        std::optional<bool> vision;
        bool operator==(const ModelInfo &) const = default;
    };

    // One tool call the model asked for in a streamed reply.
    struct ToolCallRequest
    {
        QString id;        // as sent, or "call_<index>"
        QString name;      // never empty
        QString arguments; // JSON text as the model wrote it, or "{}"
        bool operator==(const ToolCallRequest &) const = default;
    };

    // What a streamed chat turn gives back; either part may be empty.
    struct ChatReply
    {
        QString answer;
        QList<ToolCallRequest> toolCalls;
        // The answer ran past a length or byte budget before it ended (and
        // the reply held no tool call): `answer` is what came before.
        bool cutForLength = false;
    };

    // The reply format a JSON completion asks for.
    class JSONMode
    {
    public:
        enum class Kind { Schema, None, Object };
        static JSONMode schema(const QString &name, const QString &json)
        {
            return {Kind::Schema, name, json};
        }
        static JSONMode none() { return {Kind::None, {}, {}}; }
        static JSONMode object() { return {Kind::Object, {}, {}}; }

        Kind kind() const { return m_kind; }
        QString name() const { return m_name; }
        QString json() const { return m_json; }

    private:
        JSONMode(Kind kind, QString name, QString json)
            : m_kind(kind), m_name(std::move(name)), m_json(std::move(json))
        {}
        Kind m_kind;
        QString m_name;
        QString m_json;
    };

    // Receives each streamed piece as it arrives: reasoning text (true) or
    // answer text (false). Called on the GUI thread, in stream order.
    using OnThought = std::function<void(const QString &piece, bool reasoning)>;

    // The longest each request may go without a sign of life: headers, body
    // bytes of a whole body, upload progress, and in a streamed answer only
    // what its reader can use (text, reasoning, tool calls, the end; see
    // SseStreamReader::progress), so comments, keep-alive lines and ignored
    // fields do not keep a request waiting. Process-wide so that tests can
    // shorten them for every client at once.
    struct Timeouts
    {
        std::chrono::milliseconds models{5'000};
        std::chrono::milliseconds probe{3'000};
        std::chrono::milliseconds chat{300'000};
        std::chrono::milliseconds completion{240'000};
    };
    static Timeouts timeouts();

    // The most the client holds of one reply: one server-sent-event line, the
    // whole body of the model list or the image probe, and the text of one
    // streamed reply. Past them the reply is aborted with
    // LocalModelError::tooLarge. The numbers are answerlimits.h's, with the
    // rest of what an exchange may cost.
    static constexpr qsizetype maxEventLineBytes = answerlimits::eventLineBytes;
    static constexpr qsizetype maxBodyBytes = answerlimits::bodyBytes;
    static constexpr qsizetype maxAnswerBytes = answerlimits::replyTextBytes;

    static void setTimeouts(const Timeouts &timeouts);
    // Installs time-outs for the lifetime of the guard (tests).
    class ScopedTimeouts
    {
    public:
        explicit ScopedTimeouts(const Timeouts &t) : m_saved(timeouts()) { setTimeouts(t); }
        ~ScopedTimeouts() { setTimeouts(m_saved); }
        ScopedTimeouts(const ScopedTimeouts &) = delete;
        ScopedTimeouts &operator=(const ScopedTimeouts &) = delete;

    private:
        Timeouts m_saved;
    };

    // A client for the address and key as typed, or none when the address is
    // unusable (empty, unparsable, not http or https, no host). Callers read
    // none as "the local backend is not set up".
    static std::optional<LocalModelClient> make(const QString &baseURL, const QString &apiKey);

    QUrl baseURL() const { return m_baseURL; }
    QString apiKey() const { return m_apiKey; }

    // `baseURL` with `path` appended after one "/".
    QUrl url(const QString &path) const;
    // The image-support probe's address: `baseURL` less a last "v1", then "api/show".
    QUrl probeURL() const;
    // Accept "application/json", and Authorization "Bearer <key>" when a key is set.
    QList<std::pair<QByteArray, QByteArray>> headers() const;

    // GET models: the listed models sorted by id, ignoring letter case (stable).
    // LocalModelError: offline, http, badJSON "not JSON", tooLarge.
    QCoro::Task<QList<ModelInfo>> models(CancelToken token = {}) const;

    // POST api/show: whether the model takes images, none when the server
    // does not say. Fails only with Cancelled.
    QCoro::Task<std::optional<bool>> supportsVision(QString model, CancelToken token = {}) const;

    // A streamed chat request: the conversation and the tool definitions
    // (sent with automatic tool choice when they are a non-empty list of
    // objects), encoded once into the request. `budget` is the exchange's:
    // a chat turn passes one to all its requests, so that every round of it
    // counts against the same bytes and no request outgrows the turn's
    // first by more than answerlimits::requestGrowthBytes; without one the
    // request has one of its own. LocalModelError: offline, http (status
    // 200 for an error event in the stream), tooLarge; but an answer alone
    // that runs past a budget is given back cut (ChatReply::cutForLength).
    QCoro::Task<ChatReply> chat(QJsonArray messages, QJsonArray tools, QString model, double temperature,
                                OnThought onThought = {}, CancelToken token = {},
                                std::shared_ptr<ExchangeBudget> budget = {}) const;
    // The same for a caller that holds the conversation and the tools as
    // encoded JSON (tests, benches): they are parsed first. Throws
    // std::invalid_argument, sending nothing, when `messages` is not a JSON
    // list; tools that are not one are not sent.
    QCoro::Task<ChatReply> chat(const QByteArray &messages, const std::optional<QByteArray> &tools,
                                QString model, double temperature, OnThought onThought = {},
                                CancelToken token = {}) const;

    // A streamed completion asking for one answer text, optionally with
    // photos (files; unreadable ones are skipped) and a reply format. The
    // answer is a typed one: past answerlimits::typedAnswerBytes the stream
    // stops (tooLarge).
    // LocalModelError: offline, http, tooLarge, noContent when the answer is empty.
    QCoro::Task<QString> complete(QString system, QString user, QStringList images, JSONMode mode,
                                  QString model, double temperature, OnThought onThought = {},
                                  CancelToken token = {}) const;

    // Image support of one model-list entry: "vision", then
    // "input_modalities", then "capabilities"; none when no key decides.
    static std::optional<bool> visionFlag(const QJsonObject &entry);

    // A photo file as "data:image/jpeg;base64,…": upright, at most `maxPixel`
    // on its longer side (never enlarged), JPEG quality 82. None when the file
    // cannot be read or encoded. Safe on any thread.
    static std::optional<QString> imageDataURL(const QString &path, int maxPixel);

    // The model name as every request sends it and the model check compares it.
    static QString trimmedModelName(const QString &model);

    // The message of an error reply: the error object's "message", an
    // "error" text, or the "message" of an object whose "object" is "error";
    // empty for any other JSON; else the body as UTF-8 text (a multi-byte
    // character cut at the end is dropped), else empty.
    static QString errorMessage(QByteArrayView body);

    // The error for a reply with a failing status and this (start of a) body.
    // A server's refusal of automatic tool choice reads as toolChoiceRefused.
    static LocalModelError httpError(int status, QByteArrayView body);
    static const QString toolChoiceRefused;

private:
    LocalModelClient(QUrl baseURL, QString apiKey)
        : m_baseURL(std::move(baseURL)), m_apiKey(std::move(apiKey))
    {}

    QUrl m_baseURL;
    QString m_apiKey;
};
