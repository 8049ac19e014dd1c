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

void open(const QUrl &url)
{
    if (const Opener &opener = current())
        opener(url);
    else
        QDesktopServices::openUrl(url);
}

Opener setOpener(Opener opener)
{
    Opener previous = std::move(current());
    current() = std::move(opener);
    return previous;
}

} // namespace linkopener
