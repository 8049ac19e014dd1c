#pragma once

#include "model/garment.h"

#include <QList>
#include <QString>
#include <functional>

// The texts a chat turn gives the model as its instructions.
namespace chatinstructions {

// The assistant's own voice and its rules for the tools.
QString defaultPersona();
// What the model may do on the web, with Internet access on or off.
QString internetRules(bool internetAccess);

// The user's instructions trimmed (the persona when blank), the Internet
// rules and the closet summary, separated by blank lines.
QString instructions(const QString &chatPrompt, bool internetAccess, const QString &closetSummary);

// The closet as the model is told of it; `pieces` newest first. `handleOf`
// is asked only when every piece is listed.
QString closetSummary(const QList<GarmentPtr> &pieces,
                      const std::function<QString(const Garment &)> &handleOf);
// Past this many pieces the summary points to the search tool instead of
// listing every piece.
inline constexpr int maxListedPieces = 40;

// handle · name · category · colour name [· brand]
QString pieceLine(const Garment &piece, const QString &handle);

} // namespace chatinstructions
