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
