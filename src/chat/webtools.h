#pragma once

#include "model/searchhit.h"

#include <QCoro/QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <optional>

class ChatEngine;

// The two tools that go online: a web search whose hits the model names "r1",
// "r2" …, and the reading of one page, either a hit of the last search or a
// link the user pasted. Both check the Internet switch on every call, since it
// can change during a turn. A stopped turn's call ends with Cancelled and
// writes nothing.
namespace WebTools {

// What either tool answers while Internet access is off.
QString internetOffText();
// What "read_link" answers for anything it may not open.
QString notOpenableText();

// "r<position> · title · host", and " · " with the snippet's first 110
// characters when there is a snippet.
QString hitLine(const SearchHit &hit, int position);

// What a "read_link" argument names: one page, or none. `unclear` when the
// argument fits two different pasted links equally (they differ only in how
// they are written, or in login details the argument leaves out): then no
// page is guessed.
struct LinkChoice
{
    std::optional<QUrl> url;
    bool unclear = false;
};

// The page a "read_link" argument names: "r3", "R3" or "3" for a hit of the
// last search, or a link found in the text that a search returned or the user
// pasted (written plain or percent-encoded), answered as it was returned or
// pasted. The login details before a host may be left out of a pasted link,
// never added or changed: a link written with them names only a pasted link
// with the same ones (or a hit, opened as the search returned it). Anything
// else names no page, so the model can never make the app open an address of
// its own choosing, nor send login details with a link the user did not paste
// with them.
LinkChoice resolveLink(const QString &argument, const QList<SearchHit> &hits, const QStringList &pastedLinks);

// What "read_link" answers for a link that fits two pasted links equally.
QString unclearLinkText();

// The tools themselves, reached through the engine's tool dispatcher. Never
// fail but for Cancelled.
QCoro::Task<QString> searchWeb(ChatEngine &engine, QJsonObject arguments);
QCoro::Task<QString> readLink(ChatEngine &engine, QJsonObject arguments);

} // namespace WebTools
