#pragma once

#include <QByteArray>
#include <QColor>
#include <QSize>
#include <QString>

namespace testsupport {
// The folder of checked-in test fixtures (tests/data).
QString dataPath(const QString &name);
// What a tooltip shows: the text itself when Qt reads it as plain text, the
// rendered text when Qt reads it as markup ("&amp;" shows as typed in the
// first case and as "&" in the second).
QString shownToolTip(const QString &tip);
// A PNG of one colour, for tests that need a real photo file.
QByteArray solidPng(QSize size, const QColor &colour);
// `length` CJK characters of one code unit each, seven in turn: no font
// installed here draws them, so each is a fallback font's to find.
QString cjkText(qsizetype length);
} // namespace testsupport
