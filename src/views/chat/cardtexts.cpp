/*
 * Pure helpers that decide what chat cards show: where a web link may lead, which symbol and
 * answer a done or confirm card uses, the search header's text, and the colour tone of each result
 * kind.
 */
#include "views/chat/cardtexts.h"

namespace cardtexts {

QUrl linkFallback()
{
    return QUrl(QStringLiteral("https://example.com/"));
}

QUrl searchHome()
{
    return QUrl(QStringLiteral("https://duckduckgo.com/"));
}

QUrl webDestination(const QString &text, const QUrl &fallback)
{
    // The text is trimmed and parsed strictly; anything invalid or relative, any scheme but http
    // or https, or an empty host gives the fallback, so a mailto or file address never passes.
    const QUrl url(text.trimmed(), QUrl::StrictMode);
    if (!url.isValid() || url.isRelative())
        return fallback;
    const QString scheme = url.scheme().toLower();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        return fallback;
    if (url.host().isEmpty())
        return fallback;
    return url;
}

DoneLook doneLook(const ChatCard::Done &done, bool pieceFound)
{
    DoneLook look;
    look.undone = done.undoneAt.has_value();
    look.showsUndo = !look.undone;
    // Open shows only while the action is not undone, has a garment id, and the caller found that
    // piece.
    look.showsOpen = !look.undone && done.garmentID.has_value() && pieceFound;
    look.symbol = look.undone ? QStringLiteral("arrow.uturn.backward") : QStringLiteral("checkmark");
    return look;
}

QString confirmSymbol(const std::optional<QString> &resolved)
{
    if (!resolved)
        return QStringLiteral("exclamationmark.triangle");
    // An unresolved card gets the warning symbol, and both removal outcomes get the trash symbol.
    return *resolved == QLatin1String("removed") || *resolved == QLatin1String("gone")
               ? QStringLiteral("trash")
               : QStringLiteral("hand.raised");
}

QString confirmAnswer(const std::optional<QString> &resolved)
{
    if (!resolved)
        return {};
    if (*resolved == QLatin1String("removed"))
        return QStringLiteral("Removed.");
    if (*resolved == QLatin1String("gone"))
        return QStringLiteral("It was already gone.");
    // Any other resolution, including strings not known here, reads as kept.
    return QStringLiteral("Kept.");
}

QString searchHeader(const QString &query)
{
    return (QStringLiteral("DuckDuckGo \u00b7 \u201c") + query + QStringLiteral("\u201d")).toUpper();
}

Tone resultTone(ResultKind kind)
{
    switch (kind) {
    case ResultKind::Outfit:
    case ResultKind::Palette:
        return Tone::Peach;
    case ResultKind::Edit:
        return Tone::Ink;
    case ResultKind::Capsule:
        return Tone::Denim;
    }
    // Reached only for a value outside the enumerators, which the switch cannot name.
    return Tone::Peach;
}

} // namespace cardtexts
