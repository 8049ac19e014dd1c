/*
 * Declares the PageHost that pages receive in place of the ContentView. Each override forwards to
 * the view, except makeProposalSheet, which forwards to the page factory. The class is final and
 * keeps only two references, so it holds no state of its own.
 */
#pragma once

#include "views/shell/pagehost.h"

class ContentView;
class PageFactory;

// The pages' view of the content view: forwards every ask and signal.
class ContentHost final : public PageHost
{
public:
    ContentHost(ContentView &view, const PageFactory &pages);

    StoreContext *store() const override;
    StylistService *stylist() const override;
    Navigator *navigator() const override;
    PhotoInbox *inbox() const override;
    const ImageStore &images() const override;
    PhotoThumbnails &thumbnails() const override;
    ChatEngine *chatEngine() override;
    const QList<GarmentPtr> &allPieces() const override;
    const QList<GarmentPtr> &closetPieces() const override;
    const QList<GarmentPtr> &inboxDrafts() const override;
    const ClosetPalette &closetPalette() const override;
    const ClosetLists &closetLists() const override;
    std::optional<AppSection> section() const override;
    void setSection(std::optional<AppSection> section) override;
    void showWelcome() override;
    void showToast(const QString &text) override;
    void showFailure(const QString &text) override;
    // A default argument binds to the static type, so a call made through a PageHost pointer uses
    // PageHost's default, not this one.
    bool openSheet(Sheet *sheet, QWidget *starter = nullptr) override;
    QDialog *sheet() const override;
    void showAdd() override;
    void showInbox() override;
    Sheet *makeProposalSheet(const ProposalDraft &draft, ProposalCommit commit) override;

private:
    // Because of the reference members, the host cannot be reseated or copy-assigned, and it holds
    // no ownership of the view or the factory.
    ContentView &m_view;
    const PageFactory &m_pages;
};
