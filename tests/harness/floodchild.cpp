// Runs one capped read against a flooding server and prints how far the
// process's resident memory rose above where it stood before the read, and
// how the read ended. A process of its own, so that nothing else the test
// does shares its memory peak.
//
//     floodchild <models|probe|chat|complete|page|photo> <base address>
//
// Output: one line "<peak growth in bytes> <outcome>".
#include "awaittask.h"
#include "model/imagestore.h"
#include "peakmemory.h"
#include "readers/linkreader.h"
#include "readers/webfetch.h"
#include "stylist/localmodelclient.h"
#include "stylist/localmodelerror.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>

using testsupport::awaitTask;

namespace {

template <typename T> QString outcomeOf(QCoro::Task<T> &&task)
{
    try {
        awaitTask(std::move(task), 60'000);
        return QStringLiteral("ok");
    } catch (const LocalModelError &e) {
        return e.errorDescription();
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    }
}
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3) {
        std::fprintf(stderr, "usage: floodchild <kind> <base address>\n");
        return 2;
    }
    const QString kind = args[1];
    const QString base = args[2];
    QTemporaryDir dir;
    const ImageStore store(dir.path());
    const auto client = LocalModelClient::make(base, {});
    if (!client)
        return 2;

    // One small read first, so that the libraries' one-time set-up is not
    // counted against the cap.
    WebFetch::Request warm;
    warm.url = QUrl(base + QStringLiteral("/warm-up"));
    outcomeOf(WebFetch::get(warm));

    const qint64 before = peakmemory::statusBytes("VmRSS");
    if (before <= 0 || !peakmemory::reset())
        return 3;
    QString outcome;
    if (kind == QLatin1String("models")) {
        outcome = outcomeOf(client->models());
    } else if (kind == QLatin1String("probe")) {
        const std::optional<bool> vision = awaitTask(client->supportsVision(QStringLiteral("llava")));
        outcome = vision ? QStringLiteral("answered") : QStringLiteral("none");
    } else if (kind == QLatin1String("chat")) {
        outcome = outcomeOf(
            client->chat(R"([{"role":"user","content":"hi"}])", std::nullopt, QStringLiteral("m"), 0.2));
    } else if (kind == QLatin1String("complete")) {
        outcome = outcomeOf(client->complete(QStringLiteral("s"), QStringLiteral("u"), {},
                                             LocalModelClient::JSONMode::none(), QStringLiteral("m"), 0.2));
    } else if (kind == QLatin1String("page")) {
        WebFetch::Request request;
        request.url = QUrl(base + QStringLiteral("/page"));
        request.maxBytes = WebFetch::pageCap;
        const WebFetch::Response response = awaitTask(WebFetch::get(request), 60'000);
        outcome = response.tooLarge ? QStringLiteral("too large") : QStringLiteral("whole");
    } else if (kind == QLatin1String("photo")) {
        const std::optional<QString> name =
            awaitTask(LinkReader::downloadImage(base + QStringLiteral("/photo.jpg"), store), 60'000);
        outcome = name ? QStringLiteral("stored") : QStringLiteral("none");
    } else {
        return 2;
    }
    const qint64 grown = peakmemory::statusBytes("VmHWM") - before;
    std::printf("%lld %s\n", static_cast<long long>(grown), outcome.toUtf8().constData());
    return 0;
}
