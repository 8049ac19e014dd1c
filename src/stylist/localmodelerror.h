#pragma once

#include <QByteArray>
#include <QString>
#include <exception>

// The local model client's error. Its user text (errorDescription()) is what
// screens show; the kind and status let callers tell a rejected request
// format (HTTP 400) from other failures.
class LocalModelError : public std::exception
{
public:
    enum class Kind { Offline, Http, BadJSON, BadAddress, NoContent, TooLarge };

    // Reasons the client itself gives for `offline`.
    static const QString notHttp;  // "the reply wasn't HTTP."
    static const QString noServer; // "no server is running at that address."
    static const QString tooSlow;  // "it took too long to answer."
    static const QString cutShort; // "the connection closed before the answer was complete."

    static LocalModelError offline(const QString &reason);
    static LocalModelError http(int status, const QString &message);
    // A failure the server reported inside a streamed answer (an `http`
    // error of status 200): its text names no status.
    static LocalModelError inStream(const QString &message);
    static LocalModelError badJSON(const QString &detail);
    static LocalModelError badAddress();
    static LocalModelError noContent();
    // A reply past what the client holds in memory (an endless line or body).
    static LocalModelError tooLarge();
    // Logs which limit a reply passed, then throws tooLarge().
    [[noreturn]] static void refuseTooLarge(const char *limit);

    Kind kind() const { return m_kind; }
    // The status of `http`; 0 for the other kinds.
    int status() const { return m_status; }
    // The reason, message or detail the error carries; empty for the kinds without one.
    QString detail() const { return m_detail; }

    // An HTTP error whose message says the model takes no images ("image
    // input is not supported", "model does not support vision" …), as
    // opposed to a failure that merely met a request with a photo.
    bool saysNoImages() const;

    QString errorDescription() const;
    const char *what() const noexcept override { return m_utf8.constData(); }

    bool operator==(const LocalModelError &other) const
    {
        return m_kind == other.m_kind && m_status == other.m_status && m_detail == other.m_detail &&
               m_inStream == other.m_inStream;
    }

private:
    LocalModelError(Kind kind, int status, QString detail, bool inStream = false);

    Kind m_kind;
    int m_status = 0;
    QString m_detail;
    bool m_inStream = false;
    QByteArray m_utf8;
};
