#pragma once

#include <QString>

// Plain text out of pieces of outside HTML, shared by the page reader and the
// web search. Pure functions; safe from any thread.

// Replaces the nine entities shop and search pages use most ("&amp;", "&quot;",
// "&#39;", "&apos;", "&lt;", "&gt;", "&nbsp;", "&#x27;", "&#x2F;"), matched
// literally and case-sensitively. Every other reference stays as written.
QString decodeEntities(const QString &text);

// Tags become spaces, the nine entities are decoded, white space and control
// characters are trimmed from the ends and every run of white space becomes
// one space.
QString cleanText(const QString &text);
