/*
 * Drives one answer of the on-device model. run appends the prompt to the history and asks the
 * engine for a step, passing the whole history. While a step names tools, run calls each in turn,
 * records the call and its output, then asks again. The two respond overloads await run and record
 * the final answer, as plain text or as compact JSON of the typed content. A flag refuses a second
 * answer while one is running.
 */
#include "stylist/ondevicesession.h"

#include "stylist/ondevicegenerationerror.h"

#include <QJsonDocument>

OnDeviceSession::OnDeviceSession(std::shared_ptr<OnDeviceEngine> engine, QList<OnDeviceTool> tools,
                                 std::optional<QString> instructions)
    : m_engine(std::move(engine)), m_tools(std::move(tools)), m_instructions(std::move(instructions))
{}

QCoro::Task<QString> OnDeviceSession::respond(QString prompt, GenerationOptions options, CancelToken token)
{
    // Tasks are made in statements of their own: g++ 12 mishandles
    // temporaries inside a co_await expression.
    auto running = run(std::move(prompt), std::nullopt, false, options, token);
    const OnDeviceStep answer = co_await std::move(running);
    // The answer is recorded only after run returns. A cancelled or failed answer therefore leaves
    // the prompt, and any tool entries, in the history with no Response.
    m_transcript.append({OnDeviceTranscriptEntry::Kind::Response, answer.text, {}, {}});
    co_return answer.text;
}

QCoro::Task<QJsonObject> OnDeviceSession::respond(QString prompt, GenerationSchema schema,
                                                  bool includeSchemaInPrompt, GenerationOptions options,
                                                  CancelToken token)
{
    auto running = run(std::move(prompt), std::move(schema), includeSchemaInPrompt, options, token);
    const OnDeviceStep answer = co_await std::move(running);
    // The transcript holds text, so the typed content is stored as compact JSON text.
    const QString text = QString::fromUtf8(QJsonDocument(answer.content).toJson(QJsonDocument::Compact));
    m_transcript.append({OnDeviceTranscriptEntry::Kind::Response, text, {}, {}});
    co_return answer.content;
}

QCoro::Task<OnDeviceStep> OnDeviceSession::run(QString prompt, std::optional<GenerationSchema> schema,
                                               bool includeSchemaInPrompt, GenerationOptions options,
                                               CancelToken token)
{
    // Two answers at once would interleave their steps in one history.
    if (m_responding)
        throw OnDeviceGenerationError(OnDeviceGenerationError::Kind::Other,
                                      QStringLiteral("the session is already answering"));
    // The refusal above happens before the guard exists, so a refused second call leaves the
    // running answer's flag set. Once the guard is built, any return or throw clears the flag.
    m_responding = true;
    struct Release
    {
        bool &flag;
        ~Release() { flag = false; }
    } release{m_responding};

    // Checked before the prompt is recorded, so a token that has already fired leaves the history
    // unchanged.
    token.throwIfCancelled();
    m_transcript.append({OnDeviceTranscriptEntry::Kind::Prompt, prompt, {}, {}});
    for (;;) {
        // Each round copies the whole history into the request, including tool entries appended in
        // earlier rounds.
        OnDeviceRequest request{m_instructions,        m_tools, m_transcript, schema,
                                includeSchemaInPrompt, options};
        auto stepping = m_engine->step(std::move(request), token);
        OnDeviceStep step = co_await std::move(stepping);
        // Checked after the step as well, so a cancel the engine did not act on still stops the
        // answer before any tool runs.
        token.throwIfCancelled();
        if (step.toolCalls.isEmpty())
            co_return step;
        for (const OnDeviceToolCall &call : std::as_const(step.toolCalls)) {
            const auto tool = std::find_if(m_tools.cbegin(), m_tools.cend(),
                                           [&](const OnDeviceTool &t) { return t.name == call.name; });
            // An unknown name, or a tool with no call, fails the whole answer. Calls earlier in
            // this step are already in the history.
            if (tool == m_tools.cend() || !tool->call)
                throw OnDeviceGenerationError(
                    OnDeviceGenerationError::Kind::Other,
                    QStringLiteral("the model called an unknown tool \"%1\"").arg(call.name));
            // The call is recorded before the tool runs, so a tool that throws leaves a ToolCall
            // entry with no ToolOutput.
            m_transcript.append({OnDeviceTranscriptEntry::Kind::ToolCall, {}, call.name, call.arguments});
            auto calling = tool->call(call.arguments);
            const QString output = co_await std::move(calling);
            token.throwIfCancelled();
            m_transcript.append({OnDeviceTranscriptEntry::Kind::ToolOutput, output, call.name, {}});
        }
    }
}
