#pragma once

#include "base/cancel.h"
#include "chat/chatbackend.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>
#include <functional>

// A chat backend for tests: each turn runs the test's script (a coroutine
// given the engine and the turn) and is recorded.
//
//     auto backend = std::make_shared<ScriptedChatBackend>();
//     backend->setScript([](ChatEngine &engine, ChatTurn turn) -> QCoro::Task<void> {
//         turn.assistant->setText("Hello");
//         co_return;
//     });
//     engine.setBackend(StylistBackend::Local, backend);
class ScriptedChatBackend : public ChatBackend
{
public:
    using Script = std::function<QCoro::Task<void>(ChatEngine &, ChatTurn)>;

    void setScript(Script script) { m_script = std::move(script); }
    // Every turn handed over, in order.
    QList<ChatTurn> turns() const { return m_turns; }
    // Turns whose script has ended, however it ended.
    int endedTurns() const { return m_ended; }

    QCoro::Task<void> runTurn(ChatEngine &engine, ChatTurn turn) override;

private:
    Script m_script;
    QList<ChatTurn> m_turns;
    int m_ended = 0;
};

// A gate a script waits at until the test opens it.
class TestGate : public QObject
{
    Q_OBJECT
public:
    void open();
    bool isOpen() const { return m_open; }
    // Returns once the gate is open. With a token, ends with Cancelled when
    // the token fires first; without one, waits whatever happens (a backend
    // that does not listen for a stop).
    QCoro::Task<void> wait(CancelToken token = {});

Q_SIGNALS:
    void wake();

private:
    bool m_open = false;
};
