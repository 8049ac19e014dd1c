#pragma once

#include "views/shared/theme.h"

#include <QList>
#include <QString>

// The texts and rules of the chat's two toolbar panels: what the chat can
// do, and the instructions editor. Pure, so a table test covers them.
namespace chatpanels {

// One line of the "What the chat can do" panel. The table is the panel's
// own wording, not the engine's list of tools.
struct ToolRow
{
    QString name;
    QString kind;
    QString blurb;
};
const QList<ToolRow> &toolRows();

// A row that needs the Internet is dimmed while Internet access is off.
bool isDimmed(const ToolRow &row, bool internetOn);
QString badgeText(const ToolRow &row, bool internetOn);
// The badge's colour by the kind of work: asking first, writing, reading
// the web, anything else.
const ThemeColor &badgeColour(const QString &kind);
// A count spelled out in English, each word capitalised ("Nine",
// "Twenty-One"); the digits past what it spells.
QString toolCountWords(int count);
QString toolCountSentence();

// The instructions editor shows the user's own text, or the built-in
// persona while none is stored.
QString shownPrompt(const QString &stored, const QString &persona);
// What a typed text stores: nothing when it is the persona again (ignoring
// whitespace around it) or empty, otherwise the text as typed.
QString storedPrompt(const QString &typed, const QString &persona);
QString promptStatus(const QString &stored);

} // namespace chatpanels
