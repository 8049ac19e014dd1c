#pragma once

#include <QNetworkReply>
#include <QString>
#include <exception>

// A request that never got an HTTP answer: no connection, a refused or failed
// TLS handshake, a time-out. The readers pass it to their caller unchanged;
// only HTTP and decoding failures become user sentences.
class TransportError : public std::exception
{
public:
    TransportError(QNetworkReply::NetworkError code, QString message)
        : m_code(code), m_message(std::move(message)), m_utf8(m_message.toUtf8())
    {}

    QNetworkReply::NetworkError code() const { return m_code; }
    QString message() const { return m_message; }
    const char *what() const noexcept override { return m_utf8.constData(); }

private:
    QNetworkReply::NetworkError m_code;
    QString m_message;
    QByteArray m_utf8;
};
