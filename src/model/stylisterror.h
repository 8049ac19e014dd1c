#pragma once

#include <QString>
#include <exception>

// The application's user-facing error: one sentence shown unchanged, and
// whether a local server refused a typed generation (read by the photo reading
// as a refused photo), and whether it said the model takes no images.
class StylistError : public std::exception
{
public:
    explicit StylistError(QString message, bool refused = false, bool noImages = false)
        : m_message(std::move(message)), m_refused(refused), m_noImages(noImages), m_utf8(m_message.toUtf8())
    {}

    QString message() const { return m_message; }
    bool refused() const { return m_refused; }
    bool noImages() const { return m_noImages; }
    const char *what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_message;
    bool m_refused = false;
    bool m_noImages = false;
    QByteArray m_utf8;
};
