#pragma once

#include "chat/chatbackend.h"
#include "model/chatmessage.h"

#include <QList>
#include <QString>

// The chat turn on the on-device model. The model's memory of the
// conversation is the session's own history, so no earlier messages are sent:
// the engine keeps one session from turn to turn while the user's chat
// instructions and the Internet switch stay as they were, and each turn asks
// it only the user's text with the attachment notes. The session calls the
// tools (OnDeviceChatTools) by itself while it answers; the whole answer
// arrives at once and nothing is streamed.
//
// When the conversation outgrows the model's context window the turn asks
// once more in a fresh session whose instructions carry the last messages as
// text.
class OnDeviceChatBackend : public ChatBackend
{
public:
    // How many messages a fresh session after an overflow is told of.
    static constexpr int transcriptLimit = 12;

    // "Done. See the cards above."
    static QString doneText();
    // The chat instructions exactly as stored, then "|online" or "|offline".
    static QString sessionKey(const QString &chatPrompt, bool internetAccess);
    // The last transcriptLimit messages, one line each: "assistant" or "user",
    // ": ", the text and the cards' transcript lines.
    static QString recentTranscript(const QList<ChatMessagePtr> &messages);

    // Fails before any session with the stylist state's text unless the model
    // is ready; a generation error reads as the stylist's sentence for it.
    QCoro::Task<void> runTurn(ChatEngine &engine, ChatTurn turn) override;
};
