#pragma once

#include "base/cancel.h"
#include "model/chatmessage.h"

#include <QCoro/QCoroTask>
#include <QStringList>

class ChatEngine;

// One turn as the engine hands it to a backend: the two messages it stored,
// the notes on what came with the message, and the turn's cancel token.
struct ChatTurn
{
    ChatMessagePtr user;
    // Empty; the reply goes into its text. The engine's currentAssistant()
    // while the turn is current.
    ChatMessagePtr assistant;
    // One line per photo and link read, in order (AttachmentNotes).
    QStringList notes;
    // Fires when the user stops the turn or starts a new chat. From then on a
    // newer turn may own the engine's live fields.
    CancelToken cancel;
};

// The model side of a chat turn: the local model server or the on-device
// model. The engine calls runTurn once per turn, after the messages are stored
// and the attachments read, and ends the turn itself (save, reload, live
// fields) when the task ends.
//
// A backend
// - writes the reply into turn.assistant's text, and may save the engine's
//   context and reload() along the way;
// - runs every tool call through the engine's runTool(name, arguments), one
//   after another;
// - checks turn.cancel after every await, before it touches the engine or a
//   message again (turn.cancel.throwIfCancelled()), and publishes live
//   thought only while the token has not fired: a stopped turn must leave a
//   newer turn's state alone;
// - ends with Cancelled once the token has fired, or throws an exception
//   whose user text ends the turn (StylistError's message, LocalModelError's
//   errorDescription()).
class ChatBackend
{
public:
    virtual ~ChatBackend() = default;
    virtual QCoro::Task<void> runTurn(ChatEngine &engine, ChatTurn turn) = 0;
};
