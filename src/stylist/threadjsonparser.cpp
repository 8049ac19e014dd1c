/*
 * Lends the thread's own simdjson parser while it is free and marks it busy until destruction; a
 * nested parse on the same thread uses the caller's spare, created on first need.
 */
#include "stylist/threadjsonparser.h"

#include "model/answerlimits.h"

#include <simdjson.h>

namespace {
struct ThreadParser
{
    simdjson::dom::parser parser;
    bool busy = false;
};
thread_local ThreadParser threadParser;
} // namespace

ThreadJsonParser::ThreadJsonParser(std::unique_ptr<simdjson::dom::parser> &spare)
    : m_claimed(!threadParser.busy)
{
    if (m_claimed) {
        threadParser.busy = true;
        m_parser = &threadParser.parser;
        return;
    }
    if (!spare)
        spare = std::make_unique<simdjson::dom::parser>();
    m_parser = spare.get();
}

ThreadJsonParser::~ThreadJsonParser()
{
    // Replacing the parser frees buffers grown past the line cap; the busy flag is cleared only by
    // the object that set it.
    if (m_parser->capacity() > size_t(answerlimits::eventLineBytes))
        *m_parser = simdjson::dom::parser();
    if (m_claimed)
        threadParser.busy = false;
}
