#pragma once

#include "base/cancel.h"
#include "stylist/generationoptions.h"
#include "stylist/generationschema.h"
#include "stylist/ondeviceengine.h"
#include "stylist/ondevicetool.h"
#include "stylist/strictjsonreader.h"

#include <QCoro/QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <memory>
#include <optional>

// A conversation with the on-device model: fixed instructions and tools, and
// a history that every answer adds to. Answers come one at a time; the
// session must outlive the answer it is giving.
class OnDeviceSession
{
public:
    explicit OnDeviceSession(std::shared_ptr<OnDeviceEngine> engine, QList<OnDeviceTool> tools = {},
                             std::optional<QString> instructions = {});
    OnDeviceSession(const OnDeviceSession &) = delete;
    OnDeviceSession &operator=(const OnDeviceSession &) = delete;

    // A plain text answer. Throws OnDeviceGenerationError, a tool's own
    // error, or Cancelled.
    QCoro::Task<QString> respond(QString prompt, GenerationOptions options = {}, CancelToken token = {});
    // A typed answer: generated content shaped by the schema.
    QCoro::Task<QJsonObject> respond(QString prompt, GenerationSchema schema, bool includeSchemaInPrompt,
                                     GenerationOptions options = {}, CancelToken token = {});

    // A typed answer read as T; a content that does not read as T throws
    // ResultDecodeError.
    template <typename T>
    QCoro::Task<T> respond(QString prompt, bool includeSchemaInPrompt, GenerationOptions options = {},
                           CancelToken token = {})
    {
        // Made in a statement of its own: g++ 12 mishandles temporaries
        // inside a co_await expression.
        auto answer =
            respond(std::move(prompt), T::generationSchema(), includeSchemaInPrompt, options, token);
        const QJsonObject content = co_await std::move(answer);
        co_return readContent<T>(content);
    }

    const QList<OnDeviceTranscriptEntry> &transcript() const { return m_transcript; }
    bool isResponding() const { return m_responding; }

private:
    QCoro::Task<OnDeviceStep> run(QString prompt, std::optional<GenerationSchema> schema,
                                  bool includeSchemaInPrompt, GenerationOptions options, CancelToken token);

    std::shared_ptr<OnDeviceEngine> m_engine;
    QList<OnDeviceTool> m_tools;
    std::optional<QString> m_instructions;
    QList<OnDeviceTranscriptEntry> m_transcript;
    bool m_responding = false;
};
