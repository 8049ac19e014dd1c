#include "stylist/structuredreply.h"

#include "base/log.h"
#include "stylist/extractjson.h"
#include "stylist/localmodelerror.h"
#include "stylist/logclip.h"
#include "stylist/resultdecodeerror.h"

#include <QCoro/QCoroFuture>
#include <QtConcurrent>

namespace {
// The answer read: the JSON object cut out of it, and why it did not
// decode, if it did not (or was refused as too large to read).
struct Reading
{
    std::optional<QByteArray> json;
    std::optional<ResultDecodeError> failure;
    std::optional<LocalModelError> refusal;
};

Reading readAnswer(const QString &answer, const std::function<void(const QByteArray &json)> &decode)
{
    Reading read;
    read.json = extractJSON(answer);
    if (read.json) {
        try {
            decode(*read.json);
        } catch (const ResultDecodeError &e) {
            read.failure = e;
        } catch (const LocalModelError &e) {
            read.refusal = e;
        }
    }
    return read;
}
} // namespace

QCoro::Task<void> structuredReplyInto(LocalModelClient client, QString system, QString user,
                                      QStringList photos, double temperature, QString model,
                                      std::optional<QString> schema, QString typeName,
                                      std::function<void(const QByteArray &json)> decode,
                                      LocalModelClient::OnThought onThought, CancelToken token)
{
    using JSONMode = LocalModelClient::JSONMode;
    // Servers differ in which reply formats they take; each format is a
    // weaker ask than the one before it.
    QList<JSONMode> modes;
    if (schema)
        modes << JSONMode::schema(typeName, *schema);
    modes << JSONMode::object() << JSONMode::none();

    QString answer;
    bool answered = false;
    std::optional<LocalModelError> rejection;
    for (const JSONMode &mode : std::as_const(modes)) {
        try {
            auto completion =
                client.complete(system, user, photos, mode, model, temperature, onThought, token);
            answer = co_await std::move(completion);
            answered = true;
            break;
        } catch (const LocalModelError &e) {
            if (e.kind() != LocalModelError::Kind::Http || e.status() != 400)
                throw;
            qCInfo(lcModel, "response_format rejected (%s); trying the next mode",
                   qUtf8Printable(e.detail()));
            rejection = LocalModelError::http(400, e.detail());
        }
    }
    if (!answered || (answer.isEmpty() && rejection))
        throw *rejection;

    // Parsing and reading a long answer takes the time of a few frames;
    // it is done off the GUI thread so the window keeps answering. (The
    // arguments go to run() as copies: g++ 12 mishandles a lambda inside a
    // coroutine that captures the coroutine's parameters by value.)
    auto reading = QtConcurrent::run(&readAnswer, answer, decode);
    const Reading read = co_await reading;
    if (!read.json) {
        qCWarning(lcModel, "no JSON in reply: %s", qUtf8Printable(clipForLog(answer)));
        throw LocalModelError::badJSON(QStringLiteral("no JSON object in the reply"));
    }
    if (read.refusal) {
        qCWarning(lcModel, "%s refused: %s", qUtf8Printable(typeName),
                  qUtf8Printable(read.refusal->errorDescription()));
        throw *read.refusal;
    }
    if (read.failure) {
        qCWarning(lcModel, "decode failed for %s: %s \u2014 reply: %s", qUtf8Printable(typeName),
                  qUtf8Printable(read.failure->fullDescription()),
                  qUtf8Printable(clipBodyForLog(*read.json)));
        throw LocalModelError::badJSON(read.failure->shortDescription());
    }
}
