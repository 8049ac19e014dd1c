// How much the model client's stream handling (line splitting, event
// parsing, tool-call assembly) costs over just reading the same bytes
// through the same transport, and what a 4 MiB page through the web reads
// costs over reading it off a plain socket. All read from one loopback
// server; the ratios are printed at the end.
#include "awaittask.h"
#include "base/httptransfer.h"
#include "benchsupport.h"
#include "modelserverthread.h"
#include "readers/webfetch.h"
#include "scriptedmodelserver.h"
#include "stylist/localmodelclient.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <arpa/inet.h>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {
// The server answers from a thread of its own, as a real server would from
// its own process, so the reader's work is not added to the writer's.
QString g_base; // "http://127.0.0.1:<port>/v1"
quint16 g_port = 0;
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
    const auto client = LocalModelClient::make(g_base, {});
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

// The same answer read through the same transport, bytes only: what the
// stream handling adds is the difference.
void rawSocketRead(benchmark::State &state)
{
    HttpTransfer::Request request;
    request.url = QUrl(QStringLiteral("http://127.0.0.1:%1/raw").arg(g_port));
    request.method = "POST";
    request.body = R"({"model":"m"})";
    request.headers = {{"Content-Type", "application/json"}};
    const auto readAll = [&]() -> QCoro::Task<qsizetype> {
        HttpTransfer transfer;
        transfer.start(request);
        qsizetype bytes = 0;
        while (co_await transfer.moreData()) {
            bytes += transfer.pending().size();
            transfer.drop();
        }
        co_return bytes;
    };
    for (auto _ : state) {
        if (testsupport::awaitTask(readAll()) != g_bodySize)
            state.SkipWithError("short read");
    }
    state.SetBytesProcessed(state.iterations() * g_bodySize);
}

// Every byte of one answer read off a plain blocking socket and kept,
// headers and framing included: the floor any HTTP client stands on.
qsizetype rawSocketBytes(const QByteArray &request)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(g_port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    QByteArray kept;
    if (::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0 &&
        ::write(fd, request.constData(), size_t(request.size())) == request.size()) {
        char buffer[64 * 1024];
        for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;)
            kept.append(buffer, n);
    }
    ::close(fd);
    return kept.size();
}

// A 4 MiB page through the web reads, against the same page off a plain socket.
constexpr qsizetype pageSize = 4 * 1024 * 1024;

void webPageRead(benchmark::State &state)
{
    WebFetch::Request request;
    request.url = QUrl(QStringLiteral("http://127.0.0.1:%1/page").arg(g_port));
    request.maxBytes = WebFetch::pageCap;
    for (auto _ : state) {
        const WebFetch::Response response = testsupport::awaitTask(WebFetch::get(request));
        if (response.body.size() != pageSize)
            state.SkipWithError("short read");
    }
    state.SetBytesProcessed(state.iterations() * pageSize);
}

void rawPageRead(benchmark::State &state)
{
    const QByteArray request = "GET /page HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
    for (auto _ : state) {
        if (rawSocketBytes(request) < pageSize)
            state.SkipWithError("short read");
    }
    state.SetBytesProcessed(state.iterations() * pageSize);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    ModelServerThread server;
    const SseScript script = longReply();
    g_bodySize = script.bytes().size();
    server.run([&](ScriptedModelServer &s) {
        s.setChatReply(script.toResponse());
        s.http().route("POST", QStringLiteral("/raw"), script.toResponse());
        s.http().route("GET", QStringLiteral("/page"),
                       HttpTestServer::Response::full(200, QByteArray(pageSize, 'p'), "text/html"));
        g_port = s.http().port();
    });
    g_base = server.baseURL();

    benchmark::RegisterBenchmark("client_stream", clientStream)->UseRealTime()->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("raw_socket_read", rawSocketRead)
        ->UseRealTime()
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("web_page_read", webPageRead)->UseRealTime()->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("raw_page_read", rawPageRead)->UseRealTime()->Unit(benchmark::kMillisecond);
    benchsupport::RatioReporter reporter;
    benchsupport::runBenchmarks(argc, argv, reporter);

    std::printf("\nstream body: %lld bytes\n", static_cast<long long>(g_bodySize));
    reporter.printRatio("client stream handling / raw socket read", "client_stream", "raw_socket_read");
    reporter.printRatio("4 MiB page: web read / raw socket read", "web_page_read", "raw_page_read",
                        "at most 1.2");
    return 0;
}
