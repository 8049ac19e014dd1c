// Feeds arbitrary bytes to the model client's stream handling: the line
// splitter (cut into chunks where the input says), both event readers with
// their tool-call assembly (each read once through simdjson and once through
// Qt's parser alone, which must agree), the error-body reading and the UTF-8
// helpers.
#include "base/textcount.h"
#include "base/utf8.h"
#include "model/answerlimits.h"
#include "stylist/localmodelclient.h"
#include "stylist/localmodelerror.h"
#include "stylist/sselinesplitter.h"
#include "stylist/ssestreamreader.h"
#include "stylist/toolcallassembler.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>
#include <algorithm>
#include <cstdint>
#include <cstdlib>

namespace {
// Builds JSON from the input's bytes with the keys the readers look for, so
// that the fuzzer reaches deep into events without having to invent valid
// JSON text byte by byte (Qt's parser is not instrumented).
class JsonMaker
{
public:
    explicit JsonMaker(QByteArrayView bytes) : m_bytes(bytes) {}
    bool atEnd() const { return m_at >= m_bytes.size(); }

    QJsonValue value(int depth)
    {
        switch (depth > 4 ? next() % 5 : next() % 7) {
        case 0:
            return QJsonValue();
        case 1:
            return bool(next() & 1);
        case 2:
            return double(qint8(next())) / ((next() & 1) ? 1.0 : 2.0);
        case 3:
        case 4:
            return text();
        case 5: {
            QJsonArray array;
            for (int n = next() % 4; n > 0 && !atEnd(); --n)
                array.append(value(depth + 1));
            return array;
        }
        default:
            return object(depth + 1);
        }
    }

    QJsonObject object(int depth)
    {
        static const char *const keys[] = {
            "choices",    "delta", "message",      "content",  "reasoning", "reasoning_content",
            "tool_calls", "index", "id",           "function", "name",      "arguments",
            "error",      "type",  "finish_reason"};
        QJsonObject object;
        for (int n = next() % 5; n > 0 && !atEnd(); --n)
            object.insert(QLatin1String(keys[next() % std::size(keys)]), value(depth));
        return object;
    }

private:
    uint8_t next() { return atEnd() ? 0 : uint8_t(m_bytes[m_at++]); }
    QString text()
    {
        const int length = next() % 8;
        QByteArray raw;
        for (int i = 0; i < length && !atEnd(); ++i)
            raw.append(char(next()));
        return QString::fromUtf8(raw);
    }

    QByteArrayView m_bytes;
    qsizetype m_at = 0;
};

// What a reader made of a stream, to compare the two ways of parsing.
struct Reading
{
    QStringList pieces;
    QString answer;
    QList<LocalModelClient::ToolCallRequest> calls;
    QString error;
    bool sawEvent = false;
    bool sawEnd = false;
    bool operator==(const Reading &) const = default;
};

Reading readAll(SseStreamReader::Kind kind, const QList<QByteArray> &lines, bool qtOnly)
{
    Reading reading;
    SseStreamReader reader(kind, [&](const QString &piece, bool reasoning) {
        reading.pieces.append((reasoning ? QStringLiteral("r:") : QStringLiteral("a:")) + piece);
    });
    reader.setQtParserOnly(qtOnly);
    try {
        for (const QByteArray &line : lines) {
            if (!reader.readLine(line))
                break;
        }
        reader.finish();
    } catch (const LocalModelError &e) {
        // A failure in the stream, or a reply past the budget (such as a
        // seventeenth tool call).
        const bool inStream = e.kind() == LocalModelError::Kind::Http && e.status() == 200;
        if (!inStream && e.kind() != LocalModelError::Kind::TooLarge)
            std::abort();
        reading.error = e.errorDescription();
    }
    for (const auto &call : reader.toolCalls()) {
        if (call.name.isEmpty() || call.id.isEmpty() || call.arguments.isEmpty())
            std::abort();
    }
    reading.answer = reader.answer();
    reading.calls = reader.toolCalls();
    reading.sawEvent = reader.sawEvent();
    reading.sawEnd = reader.sawEnd();
    return reading;
}

// simdjson reads ordinary lines; Qt's parser alone must read them the same.
// (A line past answerlimits::slowParseLineBytes that simdjson refuses ends the
// reply the usual way, and is read by Qt's parser alone: not compared.)
void readBothWays(SseStreamReader::Kind kind, const QList<QByteArray> &lines)
{
    const Reading usual = readAll(kind, lines, false);
    const bool longLine = std::any_of(lines.begin(), lines.end(), [](const QByteArray &line) {
        return line.size() > answerlimits::slowParseLineBytes;
    });
    if (longLine && usual.error == LocalModelError::tooLarge().errorDescription())
        return;
    if (usual != readAll(kind, lines, true))
        std::abort();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    // The first byte sets the chunk size, so lines and characters straddle
    // chunk borders in every way; its top bit turns the rest into events
    // built from the bytes instead of taking them as the raw body.
    const qsizetype chunk = 1 + data[0] % 64;
    const QByteArrayView input(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));
    QByteArray built;
    if (data[0] & 0x80) {
        JsonMaker maker(input);
        while (!maker.atEnd()) {
            built += "data: " + QJsonDocument(maker.object(0)).toJson(QJsonDocument::Compact) + "\n\n";
        }
        built += "data: [DONE]\n";
    }
    const QByteArrayView body = (data[0] & 0x80) ? QByteArrayView(built) : input;

    SseLineSplitter whole;
    QList<QByteArray> expected = whole.feed(body);
    expected += whole.finish();

    SseLineSplitter pieces;
    QList<QByteArray> lines;
    for (qsizetype at = 0; at < body.size(); at += chunk)
        lines += pieces.feed(body.sliced(at, std::min(chunk, body.size() - at)));
    lines += pieces.finish();
    if (lines != expected)
        std::abort();
    for (const QByteArray &line : lines) {
        if (line.contains('\n') || line.contains('\r'))
            std::abort();
    }

    readBothWays(SseStreamReader::Kind::Chat, lines);
    readBothWays(SseStreamReader::Kind::Completion, lines);

    ToolCallAssembler assembler;
    const QJsonDocument doc = QJsonDocument::fromJson(body.toByteArray());
    try {
        assembler.merge(doc.isArray() ? QJsonValue(doc.array()) : QJsonValue(doc.object()));
    } catch (const LocalModelError &e) {
        if (e.kind() != LocalModelError::Kind::TooLarge)
            std::abort();
    }
    if (assembler.calls().size() > answerlimits::toolCalls)
        std::abort();

    (void)LocalModelClient::errorMessage(body);
    (void)LocalModelError::http(500, QString::fromUtf8(body)).errorDescription();

    // A text that decodes strictly comes back to the same bytes.
    if (const auto text = decodeUtf8Strict(body); text && text->toUtf8() != body)
        std::abort();
    const QByteArrayView mended = dropIncompleteUtf8Tail(body);
    if (mended.size() > body.size() || body.size() - mended.size() > 3)
        std::abort();
    if (characterCount(QString::fromUtf8(body)) < 0)
        std::abort();
    return 0;
}
