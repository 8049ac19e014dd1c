#pragma once

#include "chat/toolarguments.h"
#include "model/garment.h"
#include "model/lensresult.h"

#include <QString>
#include <functional>
#include <optional>

// Finds the closet piece a model named by handle or name, or nullptr.
using PieceResolver = std::function<GarmentPtr(const QString &ref)>;

// A layout names at most this many pieces (a look's pieces, an edit's items);
// handles past them are not read.
inline constexpr qsizetype maxLayoutPieces = 64;

// One look of a laid-out result from a tool call's object: "pieces" must be
// an array of texts only, "title" a text (empty allowed), "note" a text of at
// least one character or none. No look when "title" is no text or no piece
// handle finds a piece. Each look gets a new id. `piecesCut`, when given, is
// set when handles past the first maxLayoutPieces were left out.
std::optional<LookRef> lookRef(const QJsonObject &object, const PieceResolver &resolve,
                               bool *piecesCut = nullptr);

// One piece to let go of from a tool call's object: "piece" is resolved (no
// item when it finds nothing), "reason" is a text or empty, "flag" an exact
// edit flag raw text, else duplicate.
std::optional<EditItemRef> editItem(const QJsonObject &object, const PieceResolver &resolve);
