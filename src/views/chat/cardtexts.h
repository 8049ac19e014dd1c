#pragma once

#include "model/chatcard.h"
#include "model/resultkind.h"
#include "model/tone.h"

#include <QString>
#include <QUrl>
#include <optional>

// What the chat's cards show, worked out from their fields alone, so the
// cards only lay it out and a table test covers the rules.
namespace cardtexts {

// Where a link card goes when its address is no web page: the root of a
// domain kept for examples.
QUrl linkFallback();
// Where a search hit goes when its address is no web page: the search
// engine's home page.
QUrl searchHome();
// The address to open: the text itself when it is an http or https address
// with a host, otherwise the fallback. Nothing else ("javascript:", "file:",
// a bare word) is ever handed to the browser.
QUrl webDestination(const QString &text, const QUrl &fallback);

// A done card as drawn: whether it is undone and which controls it offers.
struct DoneLook
{
    bool undone = false;
    bool showsOpen = false; // the piece is still in the closet
    bool showsUndo = false;
    QString symbol;
};
// `pieceFound`: whether the card's piece is in the closet now.
DoneLook doneLook(const ChatCard::Done &done, bool pieceFound);

// The symbol of a confirm card: the warning while unanswered, the bin once
// removed or found gone, the raised hand for any other answer.
QString confirmSymbol(const std::optional<QString> &resolved);
// The line that replaces the buttons once answered: "Removed." for
// "removed", "It was already gone." for "gone", "Kept." for any other
// answer; empty while unanswered.
QString confirmAnswer(const std::optional<QString> &resolved);

// The search card's header, in capitals: DUCKDUCKGO · “WOOL COAT”.
QString searchHeader(const QString &query);

// The tone a result card is drawn in.
Tone resultTone(ResultKind kind);

} // namespace cardtexts
