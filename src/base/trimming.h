#pragma once

#include <QString>

// Trimming typed or read text at its ends. Unlike QString::trimmed(), these
// keep line breaks: a name, a tag or a reference keeps a break inside it, and
// only the blanks a person types around a word go.

// Spaces and tabs trimmed from both ends.
QString trimSpacesAndTabs(const QString &text);

// Spaces, tabs and carriage returns trimmed from both ends: a line cut from
// text with Windows line endings loses its "\r" as well.
QString trimLineBlanks(const QString &text);
