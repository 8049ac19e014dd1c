#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <utility>

// Which real model server the scripted servers answer as, in everything a
// test does not script itself: the shape of the model list and of error
// bodies, the headers, and how stream events are framed and dressed. Set
// for a whole test run by the environment:
//
//   THREADWELL_SERVER_PERSONALITY=lmstudio | ollama | llamacpp | vllm
//
// Unset (or "openai"), the plain OpenAI-like shape the tests were written
// against. CMake registers the tests that talk to the scripted model server
// once more under each (ctest -R ':ollama').
enum class ServerPersonality { OpenAI, LMStudio, Ollama, LlamaCpp, VLLM };

// Read from the environment once per process; an unknown name stops the run.
ServerPersonality serverPersonality();
QString serverPersonalityName(ServerPersonality personality);

namespace personality {
using Headers = QList<std::pair<QByteArray, QByteArray>>;
// The headers of a JSON answer and of an event stream, Content-Type first.
Headers jsonHeaders();
Headers streamHeaders();
// Whether the server writes its header names in lower case (uvicorn's h11).
bool lowerCaseHeaderNames();
} // namespace personality
