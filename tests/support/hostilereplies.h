#pragma once

#include "ssescript.h"
#include "stylist/localmodelclient.h"

#include <QList>

// Chat replies a misbehaving model server may send, each under every limit
// of one reply, so that only the turn's own budget can stop them when every
// request of a turn is answered alike. Written once for the turn tests
// (tst_turnbudget) and the bench (bench_typedanswers). Each ends with
// "data: [DONE]"; send one with toPacedResponse(), so a long one is never
// held whole in the server's buffers.
namespace hostilereplies {

// 16 find_garments calls of 64 Ki units of arguments each, after 7 M units
// of answer text.
SseScript callsWithLongArgumentsAndText();
// One find_garments call after 8 M units of answer text.
SseScript oneCallAndLongText();
// 16 calls whose arguments are 64 Ki control characters each: six bytes each
// as they go back.
SseScript callsOfControlCharacters();
// 16 calls whose ids are 500,000 characters long.
SseScript longCallIds();
// One call whose name grows to 8.3 M units, in pieces an event line holds.
SseScript longToolName();

// Tool calls past what one reply may hold, as calls, for the tests and
// benches that stream them their own way (tst_chatrobustness,
// bench_chatengine).
// One update_garment call adding 40,000 tags ("tag0" …) to the piece `handle`.
LocalModelClient::ToolCallRequest fortyThousandTags(const QString &handle);
// 1,000 propose_garment calls, each a piece ("Piece 0" …) with two tags.
QList<LocalModelClient::ToolCallRequest> thousandProposals();

} // namespace hostilereplies
