#pragma once

#include "base/cancel.h"
#include "stylist/generationoptions.h"
#include "stylist/generationschema.h"
#include "stylist/ondevicetool.h"

#include <QCoro/QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <memory>
#include <optional>

// Whether the on-device model can answer, and if not, why.
enum class OnDeviceAvailability {
    Available,
    DeviceNotEligible,
    IntelligenceNotEnabled,
    ModelNotReady,
    Other
};

// One line of a session's history.
struct OnDeviceTranscriptEntry
{
    enum class Kind { Prompt, ToolCall, ToolOutput, Response };
    Kind kind = Kind::Prompt;
    // The prompt, the tool's output or the answer (a typed answer as JSON text).
    QString text;
    QString toolName;
    QJsonObject arguments;
};

struct OnDeviceToolCall
{
    QString name;
    QJsonObject arguments;
};

// What a session asks of the engine at each step of an answer.
struct OnDeviceRequest
{
    std::optional<QString> instructions;
    QList<OnDeviceTool> tools;
    // The session's history so far, ending with this answer's prompt and any
    // tool calls and outputs made for it.
    QList<OnDeviceTranscriptEntry> transcript;
    // Set for a typed answer.
    std::optional<GenerationSchema> schema;
    bool includeSchemaInPrompt = true;
    GenerationOptions options;
};

// The engine's reply to one step: tool calls to run before it goes on, or the
// answer (text for a plain answer, content for a typed one).
struct OnDeviceStep
{
    QList<OnDeviceToolCall> toolCalls;
    QString text;
    QJsonObject content;
};

// The model behind on-device sessions. No engine ships on Linux (see
// LinuxOnDeviceEngine); tests drive sessions through a scripted one.
class OnDeviceEngine
{
public:
    virtual ~OnDeviceEngine() = default;

    virtual OnDeviceAvailability availability() const = 0;
    // Throws OnDeviceGenerationError, or Cancelled when the token fires.
    virtual QCoro::Task<OnDeviceStep> step(OnDeviceRequest request, CancelToken token) = 0;

    // This computer's own engine.
    static std::shared_ptr<OnDeviceEngine> systemDefault();
};
