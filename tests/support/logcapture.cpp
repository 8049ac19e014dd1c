/*
 * Redirects Qt's process-wide message handler to this capture while it lives: the constructor
 * makes it the active capture and installs a static handler that keeps lines of the chosen
 * category and forwards the rest, and the destructor restores the handler that was installed
 * before.
 */
#include "logcapture.h"

#include <QStringList>

namespace {
LogCapture *active = nullptr;
} // namespace

LogCapture::LogCapture(const char *category) : m_category(category)
{
    active = this;
    m_previous = qInstallMessageHandler(&LogCapture::handler);
}

LogCapture::~LogCapture()
{
    qInstallMessageHandler(m_previous);
    active = nullptr;
}

QStringList LogCapture::messages() const
{
    QStringList out;
    for (const Line &line : m_lines)
        out << line.message;
    return out;
}

QList<LogCapture::Line> LogCapture::linesStartingWith(const QString &prefix) const
{
    QList<Line> out;
    for (const Line &line : m_lines)
        if (line.message.startsWith(prefix))
            out << line;
    return out;
}

void LogCapture::handler(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    // A message with no category, or another category, goes on to the previous handler, but only
    // when that handler is not null.
    if (active && context.category && active->m_category == context.category) {
        active->m_lines.append({type, message});
        return;
    }
    if (active && active->m_previous)
        active->m_previous(type, context, message);
}
