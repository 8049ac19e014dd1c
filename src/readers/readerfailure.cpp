/*
 * Turns a failure caught by a reader into one sentence for the user. readerFailureText rethrows
 * the stored exception to learn its type. A StylistError gives its own message, and a
 * TransportError's Qt code goes through transportText to a fixed sentence.
 */
#include "readers/readerfailure.h"

#include "model/stylisterror.h"
#include "readers/transporterror.h"

namespace {

QString transportText(QNetworkReply::NetworkError code)
{
    // Several Qt codes share a sentence. Every code not listed, UnknownNetworkError and
    // ProtocolFailure among them, gets the general connection sentence.
    switch (code) {
    case QNetworkReply::TimeoutError:
    case QNetworkReply::OperationCanceledError: // Qt's own transfer time-out
        return QStringLiteral("The request timed out.");
    case QNetworkReply::HostNotFoundError:
        return QStringLiteral("The server couldn't be found.");
    case QNetworkReply::ConnectionRefusedError:
        return QStringLiteral("The server refused the connection.");
    case QNetworkReply::RemoteHostClosedError:
        return QStringLiteral("The server closed the connection.");
    case QNetworkReply::SslHandshakeFailedError:
        return QStringLiteral("A secure connection to the server couldn't be made.");
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
        return QStringLiteral("The Internet connection appears to be offline.");
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyConnectionClosedError:
    case QNetworkReply::ProxyNotFoundError:
    case QNetworkReply::ProxyTimeoutError:
    case QNetworkReply::ProxyAuthenticationRequiredError:
    case QNetworkReply::UnknownProxyError:
        return QStringLiteral("The proxy server couldn't be reached.");
    default:
        return QStringLiteral("The connection failed.");
    }
}

} // namespace

QString readerFailureText(const std::exception_ptr &error)
{
    // A null pointer skips the rethrow, and a StylistError with a blank message falls through its
    // catch. Both, like any other exception type, end in the general sentence below.
    try {
        if (error)
            std::rethrow_exception(error);
    } catch (const StylistError &e) {
        if (!e.message().trimmed().isEmpty())
            return e.message();
    } catch (const TransportError &e) {
        return transportText(e.code());
    } catch (...) {
    }
    return QStringLiteral("Something went wrong on the way.");
}
