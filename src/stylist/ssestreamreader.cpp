#include "stylist/ssestreamreader.h"

#include "base/utf8.h"
#include "model/answerlimits.h"
#include "stylist/eventjson.h"
#include "stylist/localmodelerror.h"
#include "stylist/surrogatehalves.h"
#include "stylist/threadjsonparser.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QStringDecoder>
#include <algorithm>
#include <array>
#include <optional>
#include <simdjson.h>
#include <utility>

namespace {
// Past this many code units an answer gets room for the longest at once.
constexpr qsizetype usualAnswerLength = 64 * 1024;

QByteArrayView trimSpacesAndTabs(QByteArrayView s)
{
    while (!s.isEmpty() && (s.front() == ' ' || s.front() == '\t'))
        s = s.sliced(1);
    while (!s.isEmpty() && (s.back() == ' ' || s.back() == '\t'))
        s.chop(1);
    return s;
}

bool sameKey(QByteArrayView key, QLatin1StringView wanted)
{
    return key == QByteArrayView(wanted.data(), wanted.size());
}

// An element of a document simdjson parsed, seen as eventjson.h's views are.
class SimdJsonView
{
public:
    SimdJsonView() = default;
    explicit SimdJsonView(simdjson::dom::element element) : m_element(element), m_present(true) {}

    bool isObject() const { return is(simdjson::dom::element_type::OBJECT); }
    bool isArray() const { return is(simdjson::dom::element_type::ARRAY); }
    bool isString() const { return is(simdjson::dom::element_type::STRING); }
    bool isNumber() const { return m_present && m_element.is_number(); }

    // As Qt's parser keeps the last of repeated keys, so does this.
    SimdJsonView operator[](QLatin1StringView key) const { return fields<1>({key})[0]; }
    // The members named `keys` in one pass over the object, as
    // operator[] would give each: an event is read a few members at a time.
    template <std::size_t N>
    std::array<SimdJsonView, N> fields(const std::array<QLatin1StringView, N> &keys) const
    {
        std::array<SimdJsonView, N> found;
        if (!isObject())
            return found;
        const simdjson::dom::object object = m_element.get_object().value_unsafe();
        for (const simdjson::dom::key_value_pair field : object) {
            for (std::size_t k = 0; k < N; ++k) {
                if (sameKey(QByteArrayView(field.key.data(), qsizetype(field.key.size())), keys[k])) {
                    found[k] = SimdJsonView(field.value);
                    break;
                }
            }
        }
        return found;
    }
    QString toString() const
    {
        if (!isString())
            return QString();
        const std::string_view text = m_element.get_string().value_unsafe();
        // A U+FEFF that opens the text is text too (QString::fromUtf8 would
        // take it for a byte order mark and drop it).
        QStringDecoder decoder(QStringDecoder::Utf8,
                               QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
        return decoder.decode(QByteArrayView(text.data(), qsizetype(text.size())));
    }
    bool isEmptyString() const { return !isString() || m_element.get_string_length().value_unsafe() == 0; }
    double toDouble() const { return isNumber() ? m_element.get_double().value_unsafe() : 0.0; }

    template <class F> void forEach(F &&f) const
    {
        if (!isArray())
            return;
        const simdjson::dom::array array = m_element.get_array().value_unsafe();
        for (const simdjson::dom::element e : array) {
            if (!f(SimdJsonView(e)))
                return;
        }
    }

private:
    bool is(simdjson::dom::element_type type) const { return m_present && m_element.type() == type; }

    simdjson::dom::element m_element;
    bool m_present = false;
};

// "reasoning_content" when it is a text (even an empty one), else "reasoning".
template <class View> QString reasoningOf(const View &reasoningContent, const View &reasoning)
{
    if (reasoningContent.isString())
        return reasoningContent.toString();
    return reasoning.isString() ? reasoning.toString() : QString();
}
// The choice an event is read by: the first, when "choices" is a list of
// objects only.
template <class View> std::optional<View> choiceRead(const View &choices)
{
    if (!choices.isArray())
        return std::nullopt;
    bool objects = true;
    bool empty = true;
    View first;
    choices.forEach([&](const View &c) {
        if (empty)
            first = c;
        empty = false;
        return objects = c.isObject();
    });
    if (empty || !objects)
        return std::nullopt;
    return first;
}
} // namespace

SseStreamReader::SseStreamReader(Kind kind, LocalModelClient::OnThought onThought, ExchangeBudget *budget)
    : m_kind(kind), m_onThought(std::move(onThought)),
      m_ownBudget(budget ? nullptr : std::make_unique<ExchangeBudget>()),
      m_budget(budget ? *budget : *m_ownBudget),
      m_answerCap(kind == Kind::Completion ? answerlimits::typedAnswerBytes : answerlimits::replyTextBytes)
{}

SseStreamReader::~SseStreamReader() = default;

bool SseStreamReader::readLine(QByteArrayView line, qsizetype ending)
{
    // Every line counts, with its end as it arrived, whatever is made of it.
    try {
        m_budget.countRead(line.size() + ending);
    } catch (const LocalModelError &) {
        m_stoppedAtLength = true;
        throw;
    }
    m_lineUnits = 0;
    m_lineTextBytes = 0;
    // A byte order mark may open the stream, as event streams allow; it is
    // no part of the first line (which would then be no "data:" line).
    static constexpr QByteArrayView bom("\xef\xbb\xbf");
    if (std::exchange(m_firstLine, false) && line.startsWith(bom))
        line = line.sliced(bom.size());
    const bool more = readCountedLine(line);
    // The bytes around the text it carried are its framing.
    if (m_lineUnits > 0)
        m_budget.allowFraming(m_lineUnits, line.size() + ending - m_lineTextBytes);
    return more;
}

bool SseStreamReader::readCountedLine(QByteArrayView line)
{
    static constexpr QByteArrayView prefix("data:");
    static constexpr QByteArrayView errorPrefix("error:");
    if (line.startsWith(errorPrefix))
        readErrorLine(trimSpacesAndTabs(line.sliced(errorPrefix.size())));
    if (!line.startsWith(prefix))
        return true;
    const QByteArrayView payload = trimSpacesAndTabs(line.sliced(prefix.size()));
    if (payload == QByteArrayView("[DONE]")) {
        m_sawDone = true;
        ++m_progress;
        return false;
    }
    if (payload.isEmpty() || payload.front() != '{')
        return true; // not an object, whatever else it may be

    // Text that is not well-formed UTF-8 reads as a browser decodes an event
    // stream: each maximal ill-formed subsequence becomes one U+FFFD. (Both
    // parsers refuse such a line, which would otherwise be lost without a
    // word.)
    QByteArray repaired;
    QByteArrayView json = payload;
    if (!simdjson::validate_utf8(payload.data(), size_t(payload.size()))) {
        repaired = repairUtf8(payload);
        json = repaired;
    }
    // An escaped lone surrogate reads as U+FFFD, as a raw one does above:
    // kept as it is, it would be paired with its neighbour on the way to
    // UTF-8 (the store's, for one), and simdjson refuses it. A half at the
    // edge of a text is marked instead, to be joined with the other half of
    // its pair from the event before or after (surrogatehalves.h).
    m_lineMarked = false;
    if (loneSurrogateEscapeAt(json) >= 0) {
        if (repaired.isEmpty())
            repaired = json.toByteArray();
        m_lineMarked = surrogatehalves::markEdgeHalves(repaired);
        json = repaired;
    }

    if (!m_qtOnly) {
        ThreadJsonParser use(m_spareParser);
        simdjson::dom::parser &parser = use.parser();
        simdjson::dom::element root;
        if (!parser.parse(json.data(), size_t(json.size())).get(root)) {
            const SimdJsonView event(root);
            if (event.isObject())
                readEvent(event);
            return true;
        }
        // Refused: Qt's parser decides, as it takes a few things simdjson
        // does not, such as a raw control character. Its tree costs far more
        // than the line (about 160 bytes a container), so only a short line
        // goes to it; a longer one cannot be read, and the reply is refused.
        if (json.size() > answerlimits::slowParseLineBytes)
            LocalModelError::refuseTooLarge("the length of a line simdjson refuses");
    }
    // Qt's parser drops a U+FEFF that opens a string as if it were a byte
    // order mark; as an escape it is text. (A raw one outside a string is
    // refused either way.)
    static constexpr QByteArrayView bom("\xef\xbb\xbf");
    QByteArray text = json.toByteArray();
    if (text.contains(bom))
        text.replace(bom, QByteArrayView("\\ufeff"));
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(text, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return true;
    readEvent(QtJsonView(doc.object()));
    return true;
}

void SseStreamReader::readErrorLine(QByteArrayView payload)
{
    // llama.cpp sends a failure as {"code": …, "message": …, "type": …} and
    // then ends the stream with "[DONE]" as if it were whole.
    QByteArray json = payload.toByteArray();
    replaceLoneSurrogateEscapes(json);
    const QJsonDocument doc = QJsonDocument::fromJson(json);
    const QJsonValue message = doc.object().value(QLatin1String("message"));
    throw LocalModelError::inStream(message.isString() ? message.toString()
                                                       : LocalModelClient::errorMessage(payload));
}

template <class View> void SseStreamReader::readEvent(const View &event)
{
    const auto [errorValue, choices] =
        event.template fields<2>({QLatin1StringView("error"), QLatin1StringView("choices")});
    if (errorValue.isObject()) {
        const View message = errorValue[QLatin1StringView("message")];
        if (message.isString())
            throw LocalModelError::inStream(m_lineMarked ? surrogatehalves::unmarked(message.toString())
                                                         : message.toString());
    }
    m_sawEvent = true;

    if (const std::optional<View> first = choiceRead(choices))
        readChoice(*first);
}

template <class View> void SseStreamReader::readChoice(const View &choice)
{
    const auto [finish, delta, message] = choice.template fields<3>(
        {QLatin1StringView("finish_reason"), QLatin1StringView("delta"), QLatin1StringView("message")});
    if (finish.isString() && !finish.isEmptyString() && !m_sawFinish) {
        m_sawFinish = true;
        ++m_progress;
    }

    if (m_kind == Kind::Completion && !delta.isObject()) {
        // A whole message: its content is the answer, and nothing streams.
        const View content = message[QLatin1StringView("content")];
        if (content.isString()) {
            // A whole message: a half it ends with has no other half to come.
            QString text = m_answerHalves.take(content.toString(), m_lineMarked) + m_answerHalves.finish();
            count(text.size(), ExchangeBudget::jsonStringBytes(text));
            readContent(std::move(text), false);
        }
        return;
    }

    const View &record = delta.isObject() ? delta : message;
    if (!record.isObject())
        return;

    const auto [reasoningContent, reasoningText, content, toolCalls] =
        record.template fields<4>({QLatin1StringView("reasoning_content"), QLatin1StringView("reasoning"),
                                   QLatin1StringView("content"), QLatin1StringView("tool_calls")});
    const QString reasoning =
        m_reasoningHalves.take(reasoningOf(reasoningContent, reasoningText), m_lineMarked);
    if (!reasoning.isEmpty()) {
        count(reasoning.size(), ExchangeBudget::jsonStringBytes(reasoning));
        addReasoning(reasoning, true);
    }

    if (content.isString() && !content.isEmptyString()) {
        QString text = m_answerHalves.take(content.toString(), m_lineMarked);
        count(text.size(), ExchangeBudget::jsonStringBytes(text));
        readContent(std::move(text), true);
    }

    // A tool call's text counts a byte a unit here: what goes back of it is
    // bounded on its own (countSentBack).
    if (m_kind == Kind::Chat) {
        const qsizetype units = m_toolCalls.mergeView(toolCalls, m_lineMarked);
        count(units, units);
    }
}

void SseStreamReader::refuseLength(const char *limit)
{
    m_stoppedAtLength = true;
    LocalModelError::refuseTooLarge(limit);
}

void SseStreamReader::count(qsizetype units, qsizetype bytes)
{
    if (units <= 0)
        return;
    ++m_progress;
    m_textBytes += units * qsizetype(sizeof(QChar));
    if (m_textBytes > answerlimits::replyTextBytes)
        refuseLength("the text of one reply");
    m_lineUnits += units;
    m_lineTextBytes += bytes;
}

void SseStreamReader::countSentBack() const
{
    // The id, the name and the arguments go back in every later request of
    // the turn (the id twice); the quotes and keys around them are the
    // request's own.
    for (const LocalModelClient::ToolCallRequest &call : m_toolCalls.calls()) {
        m_budget.countSentBack(2 * ExchangeBudget::jsonStringBytes(call.id) +
                               ExchangeBudget::jsonStringBytes(call.name) +
                               ExchangeBudget::jsonStringBytes(call.arguments));
    }
}

void SseStreamReader::addAnswer(QString text, bool streamed)
{
    if (text.isEmpty())
        return;
    const qsizetype most = m_answerCap / qsizetype(sizeof(QChar));
    if (m_answer.size() + text.size() > most)
        refuseLength(m_kind == Kind::Completion ? "the length of a typed answer" : "the length of an answer");
    // The first piece becomes the answer as it is, with its room: blank
    // space held before it already has the room for the longest answer.
    if (m_answer.isEmpty()) {
        m_answer = std::move(text);
        if (streamed && m_onThought)
            m_onThought(m_answer, false);
        return;
    }
    // A long answer gets room for the longest at once, so it is never
    // copied as it grows (a copy would hold it twice). Whoever keeps a part
    // of it copies that part out (a chat message keeps 32,000 code units).
    if (m_answer.size() + text.size() > usualAnswerLength && m_answer.capacity() < most)
        m_answer.reserve(most);
    m_answer += text;
    if (streamed && m_onThought)
        m_onThought(text, false);
}

void SseStreamReader::addReasoning(const QString &text, bool streamed)
{
    if (text.isEmpty())
        return;
    if (streamed && m_onThought)
        m_onThought(text, true);
}

void SseStreamReader::readContent(QString piece, bool streamed)
{
    static const QString open = QStringLiteral("<think>");
    static const QString close = QStringLiteral("</think>");
    if (m_think == Think::Done) {
        addAnswer(std::move(piece), streamed);
        return;
    }
    if (m_think == Think::After) {
        // Blank space after the block is no answer, in whichever event it
        // comes.
        qsizetype at = 0;
        while (at < piece.size() && piece.at(at).isSpace())
            ++at;
        if (at == piece.size())
            return;
        m_think = Think::Done;
        addAnswer(piece.sliced(at), streamed);
        return;
    }
    if (m_think == Think::Start) {
        // Blank space held while it may still open a block is answer text
        // until it does: the same cap, and the same room, which the answer
        // then takes over without a copy.
        const qsizetype most = m_answerCap / qsizetype(sizeof(QChar));
        if (m_held.size() + piece.size() > most)
            refuseLength(m_kind == Kind::Completion ? "the length of a typed answer"
                                                    : "the length of an answer");
        if (m_held.size() + piece.size() > usualAnswerLength && m_held.capacity() < most)
            m_held.reserve(most);
    }
    m_held += piece;
    m_heldStreamed = m_heldStreamed || streamed;
    if (m_think == Think::Start) {
        // Only a block that opens the answer (after blank space) is thinking.
        // The blank space already looked at is not looked at again: what
        // follows it is at most the start of the tag.
        qsizetype at = m_heldBlank;
        while (at < m_held.size() && m_held.at(at).isSpace())
            ++at;
        m_heldScanned += std::min(at + 1, m_held.size()) - m_heldBlank;
        m_heldBlank = at;
        const QStringView rest = QStringView(m_held).sliced(at);
        if (rest.size() < open.size() && open.startsWith(rest))
            return; // may still become the tag
        m_heldBlank = 0;
        if (!rest.startsWith(open)) {
            m_think = Think::Done;
            addAnswer(std::exchange(m_held, {}), m_heldStreamed);
            return;
        }
        m_think = Think::Inside;
        m_held.remove(0, at + open.size());
    }
    // Inside the block: pass the thinking on, holding back what may be the
    // start of the closing tag.
    const qsizetype end = m_held.indexOf(close);
    if (end >= 0) {
        addReasoning(m_held.left(end), m_heldStreamed);
        QString after = m_held.mid(end + close.size());
        m_held.clear();
        m_think = Think::After;
        readContent(std::move(after), m_heldStreamed);
        return;
    }
    qsizetype keep = 0;
    for (qsizetype n = std::min<qsizetype>(close.size() - 1, m_held.size()); n > 0; --n) {
        if (QStringView(m_held).last(n) == QStringView(close).first(n)) {
            keep = n;
            break;
        }
    }
    addReasoning(m_held.left(m_held.size() - keep), m_heldStreamed);
    m_held.remove(0, m_held.size() - keep);
}

void SseStreamReader::finish()
{
    // A high half that ended the last piece of a text had no low half after it.
    if (const QString rest = m_reasoningHalves.finish(); !rest.isEmpty()) {
        count(rest.size(), ExchangeBudget::jsonStringBytes(rest));
        addReasoning(rest, true);
    }
    if (QString rest = m_answerHalves.finish(); !rest.isEmpty()) {
        count(rest.size(), ExchangeBudget::jsonStringBytes(rest));
        readContent(std::move(rest), true);
    }
    if (m_kind == Kind::Chat)
        countSentBack();
    if (m_held.isEmpty())
        return;
    if (m_think == Think::Start)
        addAnswer(std::exchange(m_held, {}), m_heldStreamed);
    else
        addReasoning(std::exchange(m_held, {}), m_heldStreamed);
}
