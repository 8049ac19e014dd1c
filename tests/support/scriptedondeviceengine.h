#pragma once

#include "stylist/ondeviceengine.h"
#include "stylist/ondevicegenerationerror.h"

#include <QList>
#include <functional>
#include <optional>

// An on-device engine that plays back a script, for tests. Each call of
// step() takes the next scripted step: tool calls, a text answer, generated
// content or an error. Every request is kept so a test can check what the
// session sent (instructions, tools, history, schema, options). A step asked
// for when the script has run out fails with an Other error naming that.
class ScriptedOnDeviceEngine : public OnDeviceEngine
{
public:
    void setAvailability(OnDeviceAvailability availability) { m_availability = availability; }
    // Each step waits this long first (ending early with Cancelled), so a
    // test can cancel or overlap answers.
    void setDelay(int ms) { m_delayMs = ms; }
    // Called with each request as it arrives, before its delay: a test that
    // cancels there cancels an answer under way.
    void setOnRequest(std::function<void()> onRequest) { m_onRequest = std::move(onRequest); }

    ScriptedOnDeviceEngine &answerText(QString text);
    ScriptedOnDeviceEngine &answerContent(QJsonObject content);
    ScriptedOnDeviceEngine &callTools(QList<OnDeviceToolCall> calls);
    ScriptedOnDeviceEngine &fail(OnDeviceGenerationError::Kind kind, QString detail = {});

    OnDeviceAvailability availability() const override { return m_availability; }
    QCoro::Task<OnDeviceStep> step(OnDeviceRequest request, CancelToken token) override;

    const QList<OnDeviceRequest> &requests() const { return m_requests; }
    qsizetype stepsLeft() const { return m_script.size(); }

private:
    struct Scripted
    {
        OnDeviceStep step;
        std::optional<OnDeviceGenerationError> error;
    };

    OnDeviceAvailability m_availability = OnDeviceAvailability::Available;
    int m_delayMs = 0;
    std::function<void()> m_onRequest;
    QList<Scripted> m_script;
    QList<OnDeviceRequest> m_requests;
};
