#pragma once

#include <QDate>
#include <QString>
#include <optional>

// The texts a lens run hands the model: the instructions from the lens's
// brief, and the prompt with the season, the occasion and the closet listing.
namespace lensbrief {

// "spring", "summer", "fall" or "winter" by the month alone.
QString season(const QDate &date);

// "Today is in <season>." plus " The occasion: <occasion>." when the
// occasion holds more than spaces and tabs. The occasion goes in as passed.
QString seasonLine(const QDate &today, const std::optional<QString> &occasion);

// The persona followed by the lens's brief.
QString instructions(const QString &lensPrompt);

// The season line, the listing text and the closing request.
QString prompt(const QString &seasonLine, const QString &listingText);

} // namespace lensbrief
