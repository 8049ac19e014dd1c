#pragma once

#include "views/shell/pagefactory.h"

// The one place that knows every page: which page each section and route
// shows and which sheet each menu command opens. The window is put together
// with it.
class AppPages final : public PageFactory
{
public:
    // The factory the application's windows use; it holds no state.
    static const AppPages &instance();

    ShellPage *makeSectionPage(std::optional<AppSection> section, PageHost &host) const override;
    ShellPage *makeRoutePage(const Route &route, PageHost &host) const override;
    Sheet *makeAddSheet(PageHost &host) const override;
    Sheet *makeInboxSheet(PageHost &host) const override;
    Sheet *makeProposalSheet(const ProposalDraft &draft, PageHost::ProposalCommit commit,
                             PageHost &host) const override;
    ChatEngine *makeChatEngine(StoreContext &store, StylistService &stylist, QObject *parent) const override;
};
