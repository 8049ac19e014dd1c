#pragma once

#include <QString>
#include <exception>

// The one sentence a person reads when a page, a product photo or a web
// search failed: the reader's own sentence for HTTP and decoding failures, a
// plain sentence per kind of transport failure (Qt's own error strings name
// sockets and addresses, not what went wrong for the user), and a general
// sentence for anything else. Every text ends with a full stop, so callers
// can put their own sentence after it. Cancellation is not a failure: callers
// let `Cancelled` through before asking.
QString readerFailureText(const std::exception_ptr &error);
