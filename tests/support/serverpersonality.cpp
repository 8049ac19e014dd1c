/*
 * Chooses, once per process, which model server the test servers imitate, and supplies that
 * server's name and response headers. readPersonality parses an environment variable, and
 * serverPersonality caches the result in a function-local static, so later changes to the
 * environment have no effect. The header helpers switch on that cached value.
 */
#include "serverpersonality.h"

#include <QtGlobal>

namespace {
ServerPersonality readPersonality()
{
    // Trimmed and lowered, so " LMStudio " selects LMStudio and a value of only spaces becomes
    // empty.
    const QString name = qEnvironmentVariable("THREADWELL_SERVER_PERSONALITY").trimmed().toLower();
    if (name.isEmpty() || name == QLatin1String("openai"))
        return ServerPersonality::OpenAI;
    if (name == QLatin1String("lmstudio"))
        return ServerPersonality::LMStudio;
    if (name == QLatin1String("ollama"))
        return ServerPersonality::Ollama;
    if (name == QLatin1String("llamacpp"))
        return ServerPersonality::LlamaCpp;
    if (name == QLatin1String("vllm"))
        return ServerPersonality::VLLM;
    // A misspelt name must not quietly run the plain shape.
    qFatal("THREADWELL_SERVER_PERSONALITY: unknown server \"%s\" (lmstudio, ollama, llamacpp, vllm, openai)",
           qPrintable(name));
}
} // namespace

ServerPersonality serverPersonality()
{
    // Initialized on the first call only, so a misspelt name stops the run at the first test that
    // asks, not at process start.
    static const ServerPersonality personality = readPersonality();
    return personality;
}

QString serverPersonalityName(ServerPersonality personality)
{
    switch (personality) {
    case ServerPersonality::OpenAI:
        return QStringLiteral("openai");
    case ServerPersonality::LMStudio:
        return QStringLiteral("lmstudio");
    case ServerPersonality::Ollama:
        return QStringLiteral("ollama");
    case ServerPersonality::LlamaCpp:
        return QStringLiteral("llamacpp");
    case ServerPersonality::VLLM:
        return QStringLiteral("vllm");
    }
    // Reached only for a value outside the enum, giving an empty name.
    return {};
}

namespace personality {
Headers jsonHeaders()
{
    // OpenAI breaks out of the switch and gets the plain header after it.
    switch (serverPersonality()) {
    case ServerPersonality::OpenAI:
        break;
    case ServerPersonality::LMStudio:
        // Express.
        return {{"Content-Type", "application/json; charset=utf-8"}, {"X-Powered-By", "Express"}};
    case ServerPersonality::Ollama:
        // Go's gin.
        return {{"Content-Type", "application/json; charset=utf-8"}};
    case ServerPersonality::LlamaCpp:
        // The CORS header is written with an empty value.
        return {{"Content-Type", "application/json; charset=utf-8"},
                {"Server", "llama.cpp"},
                {"Access-Control-Allow-Origin", ""}};
    case ServerPersonality::VLLM:
        // FastAPI on uvicorn.
        return {{"content-type", "application/json"}, {"server", "uvicorn"}};
    }
    return {{"Content-Type", "application/json"}};
}

Headers streamHeaders()
{
    switch (serverPersonality()) {
    case ServerPersonality::OpenAI:
        break;
    case ServerPersonality::LMStudio:
        return {{"Content-Type", "text/event-stream"},
                {"Cache-Control", "no-cache"},
                {"X-Powered-By", "Express"}};
    case ServerPersonality::Ollama:
        return {{"Content-Type", "text/event-stream"}};
    case ServerPersonality::LlamaCpp:
        return {{"Content-Type", "text/event-stream"},
                {"Server", "llama.cpp"},
                {"Access-Control-Allow-Origin", ""}};
    case ServerPersonality::VLLM:
        // Only vLLM adds a charset to the stream type.
        return {{"content-type", "text/event-stream; charset=utf-8"}, {"server", "uvicorn"}};
    }
    return {{"Content-Type", "text/event-stream"}};
}

bool lowerCaseHeaderNames()
{
    // True only for vLLM, the one personality whose header names above are spelled in lower case;
    // toResponse() in ssescript.cpp copies it onto the response.
    return serverPersonality() == ServerPersonality::VLLM;
}
} // namespace personality
