#pragma once

#include "model/chatcard.h"

#include <QByteArray>
#include <QList>
#include <optional>

// A message's cards are one JSON array. Reading is all or nothing: one bad
// element fails the whole list.

// None for zero bytes, text that is not JSON, a top-level value that is not an
// array, or any element that is not a valid card.
std::optional<QList<ChatCard>> decodeCardList(const QByteArray &data, QString *error = nullptr);

// None when a card cannot be written (a cost that is not a finite number).
std::optional<QByteArray> encodeCardList(const QList<ChatCard> &cards);

// Puts the card in place of the first card with the same id (kinds are not
// compared), or appends it when no card has that id.
void upsertCard(QList<ChatCard> &cards, const ChatCard &card);

// The new bytes after an insert-or-replace on stored bytes; none when the
// stored bytes hold cards that do not decode (they must not be replaced by a
// one-card list) or when the result cannot be encoded. Zero bytes count as an
// empty list: there is nothing in them to keep.
std::optional<QByteArray> upsertCardData(const QByteArray &data, const ChatCard &card);
