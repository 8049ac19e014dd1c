#include "scriptedchatbackend.h"

#include <QCoro/QCoroSignal>

QCoro::Task<void> ScriptedChatBackend::runTurn(ChatEngine &engine, ChatTurn turn)
{
    m_turns.append(turn);
    // A copy: the script's closure must live as long as its coroutine, even
    // when the test sets another script meanwhile.
    const Script script = m_script;
    try {
        if (script) {
            auto running = script(engine, turn);
            co_await std::move(running);
        }
    } catch (...) {
        ++m_ended;
        throw;
    }
    ++m_ended;
}

void TestGate::open()
{
    m_open = true;
    Q_EMIT wake();
}

QCoro::Task<void> TestGate::wait(CancelToken token)
{
    token.throwIfCancelled();
    if (m_open)
        co_return;
    const QMetaObject::Connection stopped = token.onCancel(this, [this] { Q_EMIT wake(); });
    co_await qCoro(this, &TestGate::wake);
    disconnect(stopped);
    token.throwIfCancelled();
}
