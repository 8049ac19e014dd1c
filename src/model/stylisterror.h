#pragma once

#include <QString>

#include <exception>

// The application's user-facing error: one sentence shown unchanged, and
// whether a local server refused a typed generation (read by the photo reading
// as a refused photo).
class StylistError : public std::exception
{
public:
    explicit StylistError(QString message, bool refused = false)
        : m_message(std::move(message)), m_refused(refused), m_utf8(m_message.toUtf8()) {}

    QString message() const { return m_message; }
    bool refused() const { return m_refused; }
    const char *what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_message;
    bool m_refused = false;
    QByteArray m_utf8;
};
