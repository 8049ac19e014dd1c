#pragma once

#include <memory>

namespace simdjson::dom {
class parser;
}

// The one way the model side gets a simdjson DOM parser (event lines of a
// streamed answer, the tree count of a typed answer): one parser per
// thread, its buffers reused from one parse to the next, as touching fresh
// buffers costs more than the parse itself (a line at the line cap parses
// in 1.3 ms; faulting in new buffers for it took 30 ms and more). The
// buffers grow to about 14 times the longest document parsed and are kept
// while that is at most answerlimits::eventLineBytes (about 7 MB); a longer
// document (a typed answer) frees them once it has been read, so no thread
// keeps more than that.
//
// A parse that runs while the thread's parser is in use (an onThought that
// runs the event loop, which reads another stream) takes `spare` instead,
// made on first need and kept by the caller.
class ThreadJsonParser
{
public:
    explicit ThreadJsonParser(std::unique_ptr<simdjson::dom::parser> &spare);
    ~ThreadJsonParser();
    ThreadJsonParser(const ThreadJsonParser &) = delete;
    ThreadJsonParser &operator=(const ThreadJsonParser &) = delete;

    simdjson::dom::parser &parser() { return *m_parser; }

private:
    simdjson::dom::parser *m_parser;
    bool m_claimed;
};
