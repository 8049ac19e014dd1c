/*
 * Builds the client's errors through named factories and renders each into the sentence screens
 * show. The factories differ only in kind, status, detail and the in-stream flag. The constructor
 * renders the sentence once into UTF-8 and keeps it, so what() can return a pointer that lives as
 * long as the error. refuseTooLarge logs the limit that was passed before throwing, and
 * saysNoImages reads an HTTP error's detail for a refusal of images.
 */
#include "stylist/localmodelerror.h"

#include "base/log.h"
#include "base/textcount.h"

#include <algorithm>
#include <iterator>

const QString LocalModelError::notHttp = QStringLiteral("the reply wasn't HTTP.");
const QString LocalModelError::noServer = QStringLiteral("no server is running at that address.");
const QString LocalModelError::tooSlow = QStringLiteral("it took too long to answer.");
const QString LocalModelError::cutShort =
    QStringLiteral("the connection closed before the answer was complete.");

LocalModelError::LocalModelError(Kind kind, int status, QString detail, bool inStream)
    : m_kind(kind), m_status(status), m_detail(std::move(detail)), m_inStream(inStream)
{
    // Computed after every field is set, since errorDescription reads kind, status, detail and the
    // stream flag. what() points into this member, so the bytes must belong to the error itself.
    m_utf8 = errorDescription().toUtf8();
}

LocalModelError LocalModelError::offline(const QString &reason)
{
    // Status 0, because only Http errors carry one. The reason, for example noServer, is appended
    // after the dash.
    return LocalModelError(Kind::Offline, 0, reason);
}

LocalModelError LocalModelError::http(int status, const QString &message)
{
    return LocalModelError(Kind::Http, status, message);
}

LocalModelError LocalModelError::inStream(const QString &message)
{
    // Kept as kind Http with status 200, so status() reports the stream's status. The flag only
    // changes the wording.
    return LocalModelError(Kind::Http, 200, message, true);
}

LocalModelError LocalModelError::badJSON(const QString &detail)
{
    return LocalModelError(Kind::BadJSON, 0, detail);
}

LocalModelError LocalModelError::badAddress()
{
    return LocalModelError(Kind::BadAddress, 0, {});
}

LocalModelError LocalModelError::noContent()
{
    return LocalModelError(Kind::NoContent, 0, {});
}

LocalModelError LocalModelError::tooLarge()
{
    return LocalModelError(Kind::TooLarge, 0, {});
}

void LocalModelError::refuseTooLarge(const char *limit)
{
    // The tooLarge error carries no detail, so the log is the only place the name of the passed
    // limit appears.
    qCWarning(lcModel, "reply refused as too large: past %s", limit);
    throw tooLarge();
}

QString LocalModelError::errorDescription() const
{
    switch (m_kind) {
    case Kind::Offline:
        return QStringLiteral("Couldn't reach your local model \u2014 ") + m_detail;
    case Kind::Http: {
        // Trimmed so that a message of only spaces counts as empty: status 500 with "  " reads
        // "Your local model answered with HTTP 500."
        const QString message = m_detail.trimmed();
        // The status of a stream that fails is the 200 it began with: it says nothing.
        QString text =
            m_inStream ? QStringLiteral("Your local model stopped with an error")
                       : QStringLiteral("Your local model answered with HTTP ") + QString::number(m_status);
        if (message.isEmpty())
            return text + QLatin1Char('.');
        // A long server message is cut to its first 240 characters. Status 400 with "bad request"
        // reads "Your local model answered with HTTP 400: bad request".
        return text + QStringLiteral(": ") + leadingCharacters(message, 240);
    }
    case Kind::BadJSON:
        return QStringLiteral("Your local model's reply wasn't in the expected format \u2014 ") + m_detail;
    case Kind::BadAddress:
        return QStringLiteral("The server address must start with http:// or https://.");
    case Kind::NoContent:
        return QStringLiteral("Your local model sent back an empty reply.");
    case Kind::TooLarge:
        return QStringLiteral("Your local model sent back a reply too large to read.");
    }
    // Reached only for a Kind value outside the six enumerators, which the switch covers.
    return {};
}

bool LocalModelError::saysNoImages() const
{
    if (m_kind != Kind::Http)
        return false;
    // Lowercased so the match ignores case; both word lists are lowercase.
    const QString text = m_detail.toLower();
    static const QLatin1StringView subjects[] = {QLatin1StringView("image"), QLatin1StringView("vision"),
                                                 QLatin1StringView("multimodal"),
                                                 QLatin1StringView("multi-modal")};
    static const QLatin1StringView denials[] = {
        QLatin1StringView("not support"),      QLatin1StringView("unsupported"),
        QLatin1StringView("not a multimodal"), QLatin1StringView("not a vision"),
        QLatin1StringView("does not"),         QLatin1StringView("doesn't"),
        QLatin1StringView("cannot"),           QLatin1StringView("can't"),
        QLatin1StringView("only supported"),   QLatin1StringView("not enabled"),
        QLatin1StringView("not allowed"),      QLatin1StringView("no image")};
    const auto mentions = [&text](const auto &words) {
        return std::any_of(std::begin(words), std::end(words),
                           [&text](QLatin1StringView word) { return text.contains(word); });
    };
    // A subject and a denial must both appear, anywhere and in any order. "image input is not
    // supported" matches "image" and "not support". "model does not exist" has a denial but no
    // subject, so it gives false.
    return mentions(subjects) && mentions(denials);
}
