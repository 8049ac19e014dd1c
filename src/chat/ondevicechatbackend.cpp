#include "chat/ondevicechatbackend.h"

#include "chat/attachmentnotes.h"
#include "chat/chatengine.h"
#include "chat/ondevicechattools.h"
#include "model/modelsettings.h"
#include "model/stylisterror.h"
#include "stylist/ondevicegenerationerror.h"
#include "stylist/ondevicesession.h"
#include "stylist/stylistservice.h"

namespace {

std::shared_ptr<OnDeviceSession> newSession(ChatEngine &engine, QString instructions)
{
    auto run = [&engine](QString name, QJsonObject arguments) {
        return engine.runTool(std::move(name), std::move(arguments));
    };
    return engine.stylist().makeOnDeviceSession(
        OnDeviceChatTools::tools(engine.settings().internetAccess(), std::move(run)),
        std::move(instructions));
}

} // namespace

QString OnDeviceChatBackend::doneText()
{
    return QStringLiteral("Done. See the cards above.");
}

QString OnDeviceChatBackend::sessionKey(const QString &chatPrompt, bool internetAccess)
{
    return chatPrompt + (internetAccess ? QStringLiteral("|online") : QStringLiteral("|offline"));
}

QString OnDeviceChatBackend::recentTranscript(const QList<ChatMessagePtr> &messages)
{
    QStringList lines;
    for (qsizetype i = std::max<qsizetype>(0, messages.size() - transcriptLimit); i < messages.size(); ++i) {
        const ChatMessage &message = *messages.at(i);
        QString line = (message.isAssistant() ? QStringLiteral("assistant") : QStringLiteral("user")) +
                       QStringLiteral(": ") + message.text();
        const QList<ChatCard> cards = message.cards();
        if (!cards.isEmpty()) {
            QStringList cardLines;
            for (const ChatCard &card : cards)
                cardLines << card.transcriptLine();
            line += QLatin1Char(' ') + cardLines.join(QLatin1Char(' '));
        }
        lines << line;
    }
    return lines.join(QLatin1Char('\n'));
}

QCoro::Task<void> OnDeviceChatBackend::runTurn(ChatEngine &engine, ChatTurn turn)
{
    // The state as it stands: a chat turn triggers no check.
    const ModelState state = engine.stylist().state();
    if (!state.isReady())
        throw StylistError(state.statusText());

    const QString key = sessionKey(engine.settings().chatPrompt(), engine.settings().internetAccess());
    // Held here as well, so New chat dropping it mid-answer cannot free it
    // under the answer. A session still answering for a stopped turn is left
    // to wind up; this turn starts afresh.
    std::shared_ptr<OnDeviceSession> session = engine.onDeviceSession();
    if (!session || engine.onDeviceSessionPrompt() != key || session->isResponding()) {
        session = newSession(engine, engine.instructions());
        engine.setOnDeviceSession(session);
        engine.setOnDeviceSessionPrompt(key);
    }

    // Photos never go to this model as images: the notes describe them.
    const QString prompt = AttachmentNotes::attachmentText(turn.user->text(), turn.notes);
    QString answer;
    bool overflowed = false;
    try {
        auto asking = session->respond(prompt, GenerationOptions{}, turn.cancel);
        answer = co_await std::move(asking);
    } catch (const OnDeviceGenerationError &e) {
        if (e.kind() != OnDeviceGenerationError::Kind::ExceededContextWindowSize)
            throw StylistError(StylistService::friendlyMessage(std::current_exception()));
        overflowed = true;
    }
    turn.cancel.throwIfCancelled();

    if (overflowed) {
        // One more try in a fresh session that is told the recent
        // conversation. The key stays, so later turns go on in this session;
        // a failure here ends the turn as it is.
        const QString instructions = engine.instructions() + QStringLiteral("\n\nEarlier in this chat:\n") +
                                     recentTranscript(engine.messages());
        session = newSession(engine, instructions);
        engine.setOnDeviceSession(session);
        auto retrying = session->respond(prompt, GenerationOptions{}, turn.cancel);
        answer = co_await std::move(retrying);
        turn.cancel.throwIfCancelled();
    }

    const QString reply = answer.trimmed();
    turn.assistant->setText(reply.isEmpty() ? doneText() : reply);
}
