/*
 * Replays a queued script for tests. The chainable builders each append one entry. step() then
 * records the request, runs the optional hook, waits out any delay and pops the front entry,
 * returning its step or throwing its error. Entries are used strictly in order, so a test queues
 * one per expected step.
 */
#include "scriptedondeviceengine.h"

ScriptedOnDeviceEngine &ScriptedOnDeviceEngine::answerText(QString text)
{
    m_script.append({OnDeviceStep{{}, std::move(text), {}}, std::nullopt});
    return *this;
}

ScriptedOnDeviceEngine &ScriptedOnDeviceEngine::answerContent(QJsonObject content)
{
    m_script.append({OnDeviceStep{{}, {}, std::move(content)}, std::nullopt});
    return *this;
}

ScriptedOnDeviceEngine &ScriptedOnDeviceEngine::callTools(QList<OnDeviceToolCall> calls)
{
    m_script.append({OnDeviceStep{std::move(calls), {}, {}}, std::nullopt});
    return *this;
}

ScriptedOnDeviceEngine &ScriptedOnDeviceEngine::fail(OnDeviceGenerationError::Kind kind, QString detail)
{
    // The step is left default here; step() checks the error first, so that step is never
    // returned.
    m_script.append({{}, OnDeviceGenerationError(kind, std::move(detail))});
    return *this;
}

QCoro::Task<OnDeviceStep> ScriptedOnDeviceEngine::step(OnDeviceRequest request, CancelToken token)
{
    m_requests.append(std::move(request));
    if (m_onRequest)
        m_onRequest();
    if (m_delayMs > 0)
        co_await sleepFor(m_delayMs, token);
    // Checked after the wait, so a cancel from the hook or during the delay ends the call before
    // any script entry is used.
    token.throwIfCancelled();
    if (m_script.isEmpty())
        throw OnDeviceGenerationError(OnDeviceGenerationError::Kind::Other,
                                      QStringLiteral("the scripted engine has no step left"));
    Scripted next = m_script.takeFirst();
    if (next.error)
        throw *next.error;
    co_return next.step;
}
