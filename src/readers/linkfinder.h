#pragma once

#include <QList>
#include <QString>
#include <QUrl>

namespace LinkReader {

// The web addresses written in a text, in order, duplicates kept: http(s)
// addresses and "www." hosts (read as http), without trailing punctuation.
// Mail addresses and other schemes are not links. Rules in docs/links.md.
QList<QUrl> links(const QString &text);

} // namespace LinkReader
