#pragma once

#include <QList>
#include <QString>
#include <QtGlobal>

// Collects the lines written to one logging category while it lives (the
// model log by default), so a test can check what was logged and at which
// level. Lines of other categories pass on to the previous handler.
class LogCapture
{
public:
    struct Line
    {
        QtMsgType type;
        QString message;
    };

    explicit LogCapture(const char *category = "threadwell.model");
    ~LogCapture();
    LogCapture(const LogCapture &) = delete;
    LogCapture &operator=(const LogCapture &) = delete;

    QList<Line> lines() const { return m_lines; }
    QStringList messages() const;
    // The lines that start with `prefix`.
    QList<Line> linesStartingWith(const QString &prefix) const;
    void clear() { m_lines.clear(); }

private:
    static void handler(QtMsgType type, const QMessageLogContext &context, const QString &message);

    QByteArray m_category;
    QList<Line> m_lines;
    QtMessageHandler m_previous = nullptr;
};
