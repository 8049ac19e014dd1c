// How much the model client's stream handling (line splitting, event
// parsing, tool-call assembly) costs over just reading the same bytes from
// the socket. Both read one scripted reply from a loopback server through
// the same HTTP stack; the ratio of their times is printed at the end.
#include "awaittask.h"
#include "scriptedmodelserver.h"
#include "stylist/localmodelclient.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>

namespace {
ScriptedModelServer *g_server = nullptr;
qsizetype g_bodySize = 0;

// A long answer with reasoning first and two tool calls in pieces, the way
// a local model streams it.
SseScript longReply()
{
    SseScript script;
    for (int i = 0; i < 300; ++i)
        script.reasoning(QStringLiteral("The sage linen shirt goes with "));
    for (int i = 0; i < 1500; ++i)
        script.content(QStringLiteral("stone chinos and white trainers, "));
    script.toolCall(0, QStringLiteral("call_a"), QStringLiteral("search_closet"),
                    QStringLiteral("{\"colour\":"));
    for (int i = 0; i < 100; ++i)
        script.toolCall(0, {}, {}, QStringLiteral("\"sage\","));
    script.toolCall(1, QStringLiteral("call_b"), QStringLiteral("web_search"),
                    QStringLiteral("{\"q\":\"linen\"}"));
    return script.done();
}

void clientStream(benchmark::State &state)
{
    const auto client = LocalModelClient::make(g_server->baseURL(), {});
    qsizetype pieces = 0;
    for (auto _ : state) {
        const auto reply = testsupport::awaitTask(client->chat(R"([{"role":"user","content":"outfit?"}])",
                                                               std::nullopt, QStringLiteral("m"), 0.6,
                                                               [&](const QString &, bool) { ++pieces; }));
        benchmark::DoNotOptimize(reply.answer.size());
        if (reply.toolCalls.size() != 2)
            state.SkipWithError("tool calls lost");
    }
    state.SetBytesProcessed(state.iterations() * g_bodySize);
    benchmark::DoNotOptimize(pieces);
}

void rawSocketRead(benchmark::State &state)
{
    QNetworkAccessManager nam;
    for (auto _ : state) {
        QNetworkRequest request(g_server->http().url(QStringLiteral("/raw")));
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
        std::unique_ptr<QNetworkReply> reply(nam.post(request, QByteArray(R"({"model":"m"})")));
        qsizetype bytes = 0;
        QEventLoop loop;
        QObject::connect(reply.get(), &QNetworkReply::readyRead, [&] { bytes += reply->readAll().size(); });
        QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
        if (!reply->isFinished())
            loop.exec();
        bytes += reply->readAll().size();
        if (bytes != g_bodySize)
            state.SkipWithError("short read");
    }
    state.SetBytesProcessed(state.iterations() * g_bodySize);
}

// Keeps each run's real time so the ratio can be printed after the table.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run> &runs) override
    {
        for (const Run &run : runs) {
            if (run.run_type == Run::RT_Iteration)
                times[run.run_name.function_name] = run.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> times;
};
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    ScriptedModelServer server;
    g_server = &server;
    const SseScript script = longReply();
    g_bodySize = script.bytes().size();
    server.setChatReply(script.toResponse());
    server.http().route("POST", QStringLiteral("/raw"), script.toResponse());

    benchmark::RegisterBenchmark("client_stream", clientStream)->UseRealTime()->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("raw_socket_read", rawSocketRead)
        ->UseRealTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    const auto client = reporter.times.find("client_stream");
    const auto raw = reporter.times.find("raw_socket_read");
    if (client != reporter.times.end() && raw != reporter.times.end() && raw->second > 0) {
        std::printf("stream body: %lld bytes; client stream handling / raw socket read = %.2f\n",
                    static_cast<long long>(g_bodySize), client->second / raw->second);
    }
    return 0;
}
