#include "chat/webtools.h"

#include "base/cancel.h"
#include "base/textcount.h"
#include "chat/chatengine.h"
#include "chat/chattools.h"
#include "chat/toolarguments.h"
#include "model/modelsettings.h"
#include "model/storecontext.h"
#include "model/storeedit.h"
#include "readers/linkfinder.h"
#include "readers/readerfailure.h"
#include "readers/webfetch.h"
#include "readers/websearch.h"

#include <limits>

namespace WebTools {

namespace {

const QString separator = QStringLiteral(" · ");

// A whole decimal number with an optional sign, nothing else; none when it
// does not fit.
std::optional<qint64> wholeNumber(QStringView text)
{
    if (text.startsWith(u'+') || text.startsWith(u'-'))
        if (text.size() == 1)
            return std::nullopt;
    const bool negative = text.startsWith(u'-');
    const QStringView digits = (text.startsWith(u'+') || negative) ? text.mid(1) : text;
    if (digits.isEmpty())
        return std::nullopt;
    qint64 value = 0;
    for (const QChar c : digits) {
        if (c < u'0' || c > u'9')
            return std::nullopt;
        if (value > (std::numeric_limits<qint64>::max() - 9) / 10)
            return std::nullopt;
        value = value * 10 + (c.unicode() - u'0');
    }
    return negative ? -value : value;
}

std::optional<QUrl> hitAddress(const QList<SearchHit> &hits, std::optional<qint64> n)
{
    if (!n || *n < 1 || *n > hits.size())
        return std::nullopt;
    const QUrl url(hits.at(qsizetype(*n - 1)).url, QUrl::StrictMode);
    if (!url.isValid() || url.isRelative())
        return std::nullopt;
    return url;
}

// Puts the card on the message, saves and reloads; none when that worked,
// else the text for the model (and nothing of the message changed).
std::optional<QString> putCard(ChatEngine &engine, const ChatMessagePtr &message, const ChatCard &card)
{
    StoreEdit edit(engine.context());
    edit.changing(message);
    if (!message || !message->upsertCard(card))
        return ChatTools::cardNotStoredText();
    const bool saved = edit.save();
    engine.reload();
    if (!saved)
        return ChatTools::saveFailedText();
    return std::nullopt;
}

// What two writings of one address have in common: the model may give a
// link percent-encoded where it was pasted plain ("%5B" for "["), or without
// the login details before its host, as QUrl's display forms leave them out.
// Only the address that was pasted or found is ever opened, never the
// model's writing of it.
QByteArray matchKey(const QUrl &url)
{
    return QByteArray::fromPercentEncoding(url.adjusted(QUrl::RemoveUserInfo).toEncoded());
}

// The same with the login details kept: two writings of one address that
// also carry the same login details (or none).
QByteArray matchKeyWithLogin(const QUrl &url)
{
    return QByteArray::fromPercentEncoding(url.toEncoded());
}

// The one pasted link that `fits` takes; unclear when it takes two
// different ones, as no choice between them would be the user's.
template <typename Fits> LinkChoice onePastedLink(const QStringList &pastedLinks, Fits fits)
{
    std::optional<QString> chosen;
    for (const QString &link : pastedLinks) {
        if (!fits(QUrl(link)))
            continue;
        if (chosen && *chosen != link)
            return LinkChoice{std::nullopt, true};
        chosen = link;
    }
    if (!chosen)
        return {};
    return LinkChoice{QUrl(*chosen), false};
}

} // namespace

QString internetOffText()
{
    return QStringLiteral(
        "Internet access is off. Tell the user the Internet switch is under the message box.");
}

QString notOpenableText()
{
    return QStringLiteral("That isn't a page you can open. Use a handle from the last search (r1, r2 …) or a "
                          "link the user pasted.");
}

QString hitLine(const SearchHit &hit, int position)
{
    QString line =
        QLatin1Char('r') + QString::number(position) + separator + hit.title + separator + hit.host;
    if (!hit.snippet.isEmpty())
        line += separator + leadingCharacters(hit.snippet, 110);
    return line;
}

QString unclearLinkText()
{
    return QStringLiteral("That matches more than one link the user pasted, so write it exactly as they "
                          "pasted it, with any login details before its host.");
}

LinkChoice resolveLink(const QString &argument, const QList<SearchHit> &hits, const QStringList &pastedLinks)
{
    const QString trimmed = argument.trimmed();
    const QString lower = trimmed.toLower();
    if (lower.startsWith(u'r'))
        if (const auto url = hitAddress(hits, wholeNumber(QStringView(lower).mid(1))))
            return LinkChoice{url, false};
    if (const auto url = hitAddress(hits, wholeNumber(lower)))
        return LinkChoice{url, false};

    const QList<QUrl> found = LinkReader::links(trimmed);
    if (found.isEmpty())
        return {};
    const QUrl &wanted = found.first();
    // A pasted link written as pasted, login details included, comes first.
    const QString exact = wanted.toString(QUrl::FullyEncoded);
    if (pastedLinks.contains(exact))
        return LinkChoice{QUrl(exact), false};
    const QByteArray written = matchKeyWithLogin(wanted);
    if (LinkChoice same =
            onePastedLink(pastedLinks, [&](const QUrl &url) { return matchKeyWithLogin(url) == written; });
        same.url || same.unclear)
        return same;
    // A hit is opened as the search returned it, never with login details
    // the model wrote.
    const QByteArray key = matchKey(wanted);
    for (const SearchHit &hit : hits)
        if (const QUrl url(hit.url); matchKey(url) == key)
            return LinkChoice{url, false};
    // Login details may be left out of a pasted link, never put in or
    // changed: they go only with the link the user pasted them with.
    if (!wanted.userInfo().isEmpty())
        return {};
    return onePastedLink(pastedLinks, [&](const QUrl &url) { return matchKey(url) == key; });
}

QCoro::Task<QString> searchWeb(ChatEngine &engine, QJsonObject arguments)
{
    if (!engine.settings().internetAccess())
        co_return internetOffText();
    const std::optional<QString> query = argText(QStringLiteral("query"), arguments);
    if (!query)
        co_return QStringLiteral("Send the words to search for.");

    // The card's id and the message that takes it are fixed before the wait.
    const QString cardId = engine.newCardID(QStringLiteral("search-"));
    const ChatMessagePtr message = engine.currentAssistant();
    const CancelToken token = engine.turnCancelToken();

    std::optional<QList<SearchHit>> hits;
    QString failure;
    try {
        auto searching = WebSearch::search(*query, 6, token, engine.searchEndpoint(), engine.webDeadlineMs());
        hits = co_await std::move(searching);
    } catch (const Cancelled &) {
        throw;
    } catch (...) {
        failure = readerFailureText(std::current_exception());
    }
    // A stopped turn leaves no card and keeps the hits it had.
    token.throwIfCancelled();

    if (!hits) {
        if (std::optional<QString> failed =
                putCard(engine, message,
                        ChatCard::Problem{cardId, QStringLiteral("Couldn't search just now"), failure}))
            co_return *failed;
        co_return QStringLiteral("The search failed: ") + failure + QStringLiteral(" Tell the user briefly.");
    }

    // Hits the user was not shown are not offered as handles either.
    if (std::optional<QString> failed = putCard(engine, message, ChatCard::Search{cardId, *query, *hits}))
        co_return *failed;
    engine.setLastHits(*hits);
    if (hits->isEmpty())
        co_return QStringLiteral("DuckDuckGo found nothing for “") + *query +
            QStringLiteral("”. Try different words, or ask the user for more detail.");
    QStringList lines;
    for (qsizetype i = 0; i < hits->size(); ++i)
        lines.append(hitLine(hits->at(i), int(i + 1)));
    co_return QString::number(hits->size()) + QStringLiteral(" results for “") + *query +
        QStringLiteral("”, shown to the user as a card:\n") + lines.join(QLatin1Char('\n')) +
        QStringLiteral("\nTo add one, call read_link with its handle (e.g. r1), then propose_garment. Don't "
                       "list these again in prose.");
}

QCoro::Task<QString> readLink(ChatEngine &engine, QJsonObject arguments)
{
    if (!engine.settings().internetAccess())
        co_return internetOffText();
    const QString argument = argText(QStringLiteral("link"), arguments)
                                 .value_or(argText(QStringLiteral("url"), arguments).value_or(QString()));
    // The pasted links are gathered from the whole conversation once.
    const QStringList pastedLinks = engine.pastedLinks();
    const LinkChoice choice = resolveLink(argument, engine.lastHits(), pastedLinks);
    if (choice.unclear)
        co_return unclearLinkText();
    const std::optional<QUrl> &url = choice.url;
    // Checked again where the address is used: only web pages are ever opened.
    if (!url || !WebFetch::isWebScheme(*url))
        co_return notOpenableText();

    const qsizetype already = engine.turnLinkURLs().indexOf(url->toString(QUrl::FullyEncoded));
    if (already >= 0) {
        const QString n = QString::number(already + 1);
        co_return QStringLiteral("Already read this turn as link") + n +
            QStringLiteral(". Use image_ref link") + n + QStringLiteral(" in propose_garment.");
    }

    // A hit is an outside answer: neither its page nor its photo may be in
    // the private network. Only a link the user pasted may be; and the
    // search service's own host, which the search reaches anyway.
    const bool pasted = pastedLinks.contains(url->toString(QUrl::FullyEncoded));
    const std::optional<QString> trustedHost =
        pasted ? std::nullopt : std::optional<QString>(engine.searchEndpoint().host());

    const ChatMessagePtr message = engine.currentAssistant();
    StoreEdit edit(engine.context());
    edit.changing(message);
    auto reading = engine.readLink(*url, message, trustedHost);
    const QString note = co_await std::move(reading);
    if (!edit.save()) {
        // The card is gone again, so the page counts as not read: its number
        // and photo go too.
        engine.forgetLastLink();
        engine.reload();
        co_return ChatTools::saveFailedText();
    }
    engine.reload();
    co_return note +
        QStringLiteral(
            "\nShown to the user as a card. To propose it, call propose_garment with image_ref link") +
        QString::number(engine.turnLinkURLs().size()) +
        QStringLiteral(". Never guess a brand or price the page didn't give.");
}

} // namespace WebTools
