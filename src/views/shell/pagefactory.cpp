/*
 * Builds a bare titled page; the caller owns it, as it has no parent.
 */
#include "views/shell/pagefactory.h"

#include "views/shell/shellpage.h"

ShellPage *PageFactory::makeEmptyPage(const QString &title, const QString &objectName)
{
    auto *page = new ShellPage(title);
    page->setObjectName(objectName);
    return page;
}
