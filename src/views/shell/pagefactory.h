#pragma once

#include "views/shell/appsection.h"
#include "views/shell/pagehost.h"
#include "views/shell/route.h"

#include <QString>
#include <optional>

class ChatEngine;
class QDialog;
class QObject;
class Sheet;
class ShellPage;
class StoreContext;
class StylistService;

// Which page each section and each route shows, which sheet each menu
// command opens, and the window's chat engine. The shell knows no page and
// no chat: the window is put together with the application's factory, and
// the content view asks it for every page it shows and owns what it makes.
class PageFactory
{
public:
    virtual ~PageFactory() = default;

    // The root page of a section; none is the welcome page.
    virtual ShellPage *makeSectionPage(std::optional<AppSection> section, PageHost &host) const = 0;
    // The page a route on the navigation path shows.
    virtual ShellPage *makeRoutePage(const Route &route, PageHost &host) const = 0;
    // The add form in add mode, and the photo inbox sheet.
    virtual Sheet *makeAddSheet(PageHost &host) const = 0;
    virtual Sheet *makeInboxSheet(PageHost &host) const = 0;
    // The add form for a piece the chat proposes (PageHost::makeProposalSheet).
    virtual Sheet *makeProposalSheet(const ProposalDraft &draft, PageHost::ProposalCommit commit,
                                     PageHost &host) const = 0;
    // The chat engine of a window on `store` (PageHost::chatEngine).
    virtual ChatEngine *makeChatEngine(StoreContext &store, StylistService &stylist,
                                       QObject *parent) const = 0;

    // A page with the given title and nothing under it, shown by a section or
    // route whose page is not built yet.
    static ShellPage *makeEmptyPage(const QString &title, const QString &objectName);
};
