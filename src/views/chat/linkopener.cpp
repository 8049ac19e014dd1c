/*
 * Keeps one process-wide, replaceable opener function. open calls it when one is set and otherwise
 * hands the address to QDesktopServices.
 */
#include "views/chat/linkopener.h"

#include <QDesktopServices>

namespace linkopener {

namespace {
Opener &current()
{
    static Opener opener;
    return opener;
}
} // namespace

bool open(const QUrl &url)
{
    if (const Opener &opener = current())
        return opener(url);
    return QDesktopServices::openUrl(url);
}

QString failureText()
{
    return QStringLiteral("Couldn't open the link: no web browser could be started.");
}

Opener setOpener(Opener opener)
{
    // The old opener is moved out before the new one is moved in, so the caller gets back exactly
    // what was installed.
    Opener previous = std::move(current());
    current() = std::move(opener);
    return previous;
}

} // namespace linkopener
