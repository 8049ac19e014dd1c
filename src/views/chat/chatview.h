#pragma once

#include "model/proposaldraft.h"
#include "views/chat/chatpopover.h"
#include "views/chat/photointake.h"
#include "views/shared/theme.h"
#include "views/shell/shellpage.h"

#include <QFileDialog>
#include <QPointer>
#include <QStringList>
#include <memory>
#include <optional>

class ChatComposer;
class ChatEngine;
class FlowLayout;
class GlassButton;
class MessageList;
class PageHost;
class PhotoDropOverlay;
class PhotoThumbnails;
class QAbstractButton;
class QDialog;
class QMimeData;
class TextBlock;

// The chat section's page: the conversation as a lazy list of message rows
// (or, while there is none, a welcome with suggestions), the error line and
// the message box at the foot. Photos come in by drop, paste and the file
// chooser, at most six waiting. The header opens what the chat can do, its
// instructions, and a new chat. A proposal's Edit opens the add form; its
// save adds the piece once and marks the proposal added.
//
// Everything goes through the window's chat engine; the page keeps nothing
// of the chat itself.
class ChatView : public ShellPage
{
    Q_OBJECT
public:
    // The room at the page's sides, around the messages' column and the foot.
    static constexpr int pageInset = Theme::Space::xlPlus;

    static QString subtitleText();
    static QStringList suggestions(bool internetOn);
    static QString emptyMessage(bool canSeePhotos);

    // `thumbnails` defaults to the cache of the engine's photo store.
    ChatView(PageHost &host, ChatEngine &engine, QWidget *parent = nullptr,
             PhotoThumbnails *thumbnails = nullptr);
    ~ChatView() override;

    ChatEngine &engine() const { return m_engine; }
    MessageList *list() const { return m_list; }
    ChatComposer *composer() const { return m_composer; }
    // Where the focus settles when its control goes (Stop turning into a
    // disabled Send): the message box.
    QWidget *openingControl() const override;
    QString draft() const;
    void setDraft(const QString &text);

    // The ways photos come in; each appends only what fits.
    photointake::Outcome dropFiles(const QList<QUrl> &urls);
    photointake::Outcome paste(const QMimeData &data);
    photointake::Outcome importFiles(const QStringList &paths);
    // Opens the file chooser (the composer's attach button and add tile).
    void openChooser();
    QFileDialog *chooser() const { return m_chooser; }

    // Opens the add form on a proposal (a proposal card's Edit).
    void editProposal(const ProposalDraft &draft);
    std::optional<QString> editingProposal() const;

    void toggleTools();
    void togglePrompt();
    ChatPopover *popover() const { return m_popover; }
    bool isDropTargeted() const;

protected:
    bool focusNextPrevChild(bool next) override;

private:
    // The page's blocks, each made in the order it is drawn (the order Tab
    // follows): the header's buttons, the list, its empty state, the foot.
    void buildHeader();
    QWidget *buildList();
    QWidget *buildEmptyState();
    QWidget *buildFoot();
    QWidget *buildErrorLine(QWidget *parent);
    QWidget *buildComposer(QWidget *parent);
    void buildDropOverlay();
    void addShortcuts();
    // Puts the page's focus chain in the order things are drawn.
    void orderForTab();
    bool canSeePhotos() const;
    void append(const photointake::Outcome &outcome);
    void syncEmptyState();
    void syncError();
    void syncHeader();
    void openPopover(QWidget *content, int width, QWidget *anchor);

    PageHost &m_host;
    ChatEngine &m_engine;
    PhotoThumbnails *m_thumbnails;
    std::unique_ptr<PhotoThumbnails> m_ownThumbnails;
    MessageList *m_list;
    ChatComposer *m_composer;
    PhotoDropOverlay *m_dropOverlay;
    QWidget *m_empty;
    TextBlock *m_emptyMessage;
    QWidget *m_suggestionBox;
    FlowLayout *m_suggestionFlow;
    QWidget *m_errorLine;
    TextBlock *m_errorText;
    GlassButton *m_toolsButton;
    GlassButton *m_promptButton;
    GlassButton *m_newChatButton;
    QPointer<ChatPopover> m_popover;
    QPointer<QWidget> m_popoverAnchor;
    QPointer<QFileDialog> m_chooser;
    QPointer<QDialog> m_editSheet;
    std::optional<QString> m_editing;
};
