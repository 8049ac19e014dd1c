/*
 * Turns typed text into a URL. It trims the text, parses it strictly and keeps only http or https
 * addresses with a host; the scheme check ignores case.
 */
#include "model/localserveraddress.h"

namespace localserveraddress {
std::optional<QUrl> parse(const QString &typed)
{
    QString text = typed.trimmed();
    while (text.endsWith(QLatin1Char('/')))
        text.chop(1);
    const QUrl url(text, QUrl::StrictMode);
    if (text.isEmpty() || !url.isValid())
        return std::nullopt;
    const QString scheme = url.scheme().toLower();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        return std::nullopt;
    if (url.host(QUrl::FullyEncoded).isEmpty())
        return std::nullopt;
    return url;
}
} // namespace localserveraddress
