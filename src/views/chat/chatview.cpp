/*
 * ChatView is the chat page: three header buttons, the message list with its empty state, and a
 * foot holding the error line and the composer, with a photo drop overlay above them. The
 * constructor builds these in order, then connects signals from ChatEngine, ModelSettings and
 * StylistService to the sync methods and runs each sync once. Photos that are dropped, pasted or
 * picked in the file chooser all go through photointake and then append, which fits them into the
 * engine's pending images. The two panel buttons share one ChatPopover through openPopover, and
 * pressing the same button again closes it. The tab order is rebuilt before every focus move.
 */
#include "views/chat/chatview.h"

#include "chat/chatengine.h"
#include "stylist/stylistservice.h"
#include "views/chat/chatcomposer.h"
#include "views/chat/composerfield.h"
#include "views/chat/emptychat.h"
#include "views/chat/messagelist.h"
#include "views/chat/pendingstrip.h"
#include "views/chat/promptpanel.h"
#include "views/chat/toolspanel.h"
#include "views/shared/flowlayout.h"
#include "views/shared/focusrule.h"
#include "views/shared/glassbutton.h"
#include "views/shared/glasschip.h"
#include "views/shared/photochooser.h"
#include "views/shared/photodropoverlay.h"
#include "views/shared/photothumbnails.h"
#include "views/shared/sheet.h"
#include "views/shared/submitaction.h"
#include "views/shared/symbolview.h"
#include "views/shared/taborder.h"
#include "views/shared/textblock.h"
#include "views/shared/theme.h"
#include "views/shared/twinenest.h"
#include "views/shell/pagehost.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QMimeData>
#include <QShortcut>
#include <QVBoxLayout>

namespace {

// The foot's margins above the error line and below the message box.
constexpr int footTop = Theme::Space::sPlus;
constexpr int footBottom = Theme::Space::lPlus;
constexpr int errorGap = Theme::Space::s;
// The room above and below the empty state's content.
constexpr int emptyAround = 60;
constexpr int emptyGap = Theme::Space::m;
// The empty message wraps within this width.
constexpr int emptyMessageWidth = 420;
// Fixed popover widths for the two panels, passed on to ChatPopover.
constexpr int toolsWidth = 460;
constexpr int promptWidth = 520;

// The label doubles as the accessible name; StrongFocus makes each header button a Tab stop.
GlassButton *headerButton(const QString &label, const QString &symbol, const QString &objectName,
                          QWidget *parent)
{
    auto *button = new GlassButton(label, parent);
    button->setSymbol(symbol);
    button->setObjectName(objectName);
    button->setAccessibleName(label);
    button->setFocusPolicy(Qt::StrongFocus);
    return button;
}

} // namespace

QString ChatView::subtitleText()
{
    return QStringLiteral("Add pieces by talking — drop in photos or paste a link");
}

QStringList ChatView::suggestions(bool internetOn)
{
    // Three suggestions always; a fourth, which needs a web search, is added only while Internet
    // access is on.
    QStringList list = {QStringLiteral("Add my olive crewneck from Everlane"),
                        QStringLiteral("Do I already own a cream coat?"),
                        QStringLiteral("Tag everything linen “summer”")};
    if (internetOn)
        list.append(QStringLiteral("Find a navy merino crewneck online"));
    return list;
}

QString ChatView::emptyMessage(bool canSeePhotos)
{
    // Photos are offered only when the stylist can see them.
    if (canSeePhotos) {
        return QStringLiteral(
            "Describe a piece, drop in a photo, or paste the link you bought it from — I'll read "
            "the colour, category and fabric for you to confirm.");
    }
    return QStringLiteral("Describe a piece, or paste the link you bought it from — I'll read the colour, "
                          "category and fabric for you to confirm.");
}

ChatView::ChatView(PageHost &host, ChatEngine &engine, QWidget *parent, PhotoThumbnails *thumbnails)
    : ShellPage(QStringLiteral("Chat"), parent), m_host(host), m_engine(engine), m_thumbnails(thumbnails)
{
    setObjectName(QStringLiteral("chatPage"));
    setSubtitle(subtitleText());
    setAcceptDrops(true);
    // With no thumbnails passed in, the shared cache is used when its store's directory is the
    // engine's image store's directory; otherwise the page makes its own, held in m_ownThumbnails
    // and freed with the page.
    if (!m_thumbnails) {
        if (PhotoThumbnails::shared().store().directory() == engine.imageStore().directory()) {
            m_thumbnails = &PhotoThumbnails::shared();
        } else {
            m_ownThumbnails = std::make_unique<PhotoThumbnails>(engine.imageStore());
            m_thumbnails = m_ownThumbnails.get();
        }
    }

    // The header comes first because addShortcuts and syncHeader use its buttons.
    buildHeader();

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(buildList(), 1);
    // The empty state is given to the list, so the list must exist first.
    m_list->setEmptyState(buildEmptyState());
    column->addWidget(buildFoot());

    // After the list and the foot: the overlay's callbacks read m_list, and addShortcuts uses
    // m_composer.
    buildDropOverlay();
    addShortcuts();

    connect(&engine, &ChatEngine::messagesChanged, this, &ChatView::syncHeader);
    connect(&engine, &ChatEngine::errorChanged, this, &ChatView::syncError);
    // The empty state depends on Internet access and on what the stylist can see, so all four of
    // these signals run syncEmptyState.
    connect(&engine.settings(), &ModelSettings::internetAccessChanged, this, &ChatView::syncEmptyState);
    connect(&engine.stylist(), &StylistService::stateChanged, this, &ChatView::syncEmptyState);
    connect(&engine.stylist(), &StylistService::reportedVisionChanged, this, &ChatView::syncEmptyState);
    connect(&engine.stylist(), &StylistService::refusedPhotosChanged, this, &ChatView::syncEmptyState);
    syncEmptyState();
    syncError();
    syncHeader();
    // Puts the focus chain in reading order once everything is built.
    orderForTab();
}

// Header: what the chat can do, its instructions, a new chat.
void ChatView::buildHeader()
{
    m_toolsButton = headerButton(QStringLiteral("What it can do"), QStringLiteral("wrench.and.screwdriver"),
                                 QStringLiteral("chatToolsButton"), this);
    m_promptButton = headerButton(QStringLiteral("Instructions"), QStringLiteral("text.quote"),
                                  QStringLiteral("chatPromptButton"), this);
    m_promptButton->setToolTip(QStringLiteral("How the model should behave in this chat"));
    m_newChatButton = headerButton(QStringLiteral("New chat"), QStringLiteral("plus"),
                                   QStringLiteral("newChatButton"), this);
    connect(m_toolsButton, &QAbstractButton::clicked, this, &ChatView::toggleTools);
    connect(m_promptButton, &QAbstractButton::clicked, this, &ChatView::togglePrompt);
    connect(m_newChatButton, &QAbstractButton::clicked, this, [this] { m_engine.clear(); });
    addHeaderControl(m_toolsButton);
    addHeaderControl(m_promptButton);
    addHeaderControl(m_newChatButton);
}

QWidget *ChatView::buildList()
{
    m_list = new MessageList(m_engine, m_host, *m_thumbnails, this);
    connect(m_list, &MessageList::editProposalRequested, this, &ChatView::editProposal);
    // The card's controls went: the chat's opening control, the message box.
    connect(m_list, &MessageList::cardFocusEnded, this, [this] { focusrule::settle(nullptr, this); });
    return m_list;
}

// The empty chat: the mark, a title, what to do, and suggestions.
QWidget *ChatView::buildEmptyState()
{
    m_empty = new EmptyChat;
    m_empty->setObjectName(QStringLiteral("chatEmptyState"));
    auto *emptyColumn = new QVBoxLayout(m_empty);
    emptyColumn->setContentsMargins(pageInset, emptyAround, pageInset, emptyAround);
    emptyColumn->setSpacing(emptyGap);
    auto *nest = new TwineNest(m_empty);
    // The mark's size is fixed at 120×48 and centred.
    nest->setFixedSize(120, 48);
    emptyColumn->addWidget(nest, 0, Qt::AlignHCenter);
    auto *title = new TextBlock(QStringLiteral("Tell me what you're adding"), Theme::font(Theme::Text::title),
                                Theme::text(), m_empty);
    title->setObjectName(QStringLiteral("chatEmptyTitle"));
    title->setAlignment(Qt::AlignHCenter);
    emptyColumn->addWidget(title);
    m_emptyMessage = new TextBlock(QString(), Theme::font(Theme::Text::callout), Theme::textMuted(), m_empty);
    m_emptyMessage->setObjectName(QStringLiteral("chatEmptyMessage"));
    m_emptyMessage->setAlignment(Qt::AlignHCenter);
    m_emptyMessage->setExtraLineSpacing(3);
    m_emptyMessage->setMaximumTextWidth(emptyMessageWidth);
    emptyColumn->addWidget(m_emptyMessage);
    m_suggestionBox = new QWidget(m_empty);
    m_suggestionBox->setObjectName(QStringLiteral("chatSuggestions"));
    // Starts empty with 8 px spacing; syncEmptyState fills it with chips.
    m_suggestionFlow = new FlowLayout(m_suggestionBox, 8);
    m_suggestionFlow->setContentsMargins(0, 0, 0, 0);
    emptyColumn->addWidget(m_suggestionBox, 0, Qt::AlignHCenter);
    // The stretch keeps the content at the top of the empty state.
    emptyColumn->addStretch(1);
    return m_empty;
}

// The foot: the error line (its room kept) and the message box.
QWidget *ChatView::buildFoot()
{
    auto *foot = new QWidget(this);
    foot->setObjectName(QStringLiteral("chatFoot"));
    // The error line and the box share the message column's width, centred.
    auto *footRow = new QHBoxLayout(foot);
    footRow->setContentsMargins(pageInset, footTop, pageInset, footBottom);
    footRow->setSpacing(0);
    auto *footInner = new QWidget(foot);
    // The inner column grows to MessageList::columnWidth at most, matching the message column.
    footInner->setMaximumWidth(MessageList::columnWidth);
    footInner->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    footRow->addStretch(1);
    // Stretch 1000 against 1 on each side: the column takes nearly all spare width up to its
    // maximum, and past that the two equal stretches centre it.
    footRow->addWidget(footInner, 1000);
    footRow->addStretch(1);
    auto *footColumn = new QVBoxLayout(footInner);
    footColumn->setContentsMargins(0, 0, 0, 0);
    footColumn->setSpacing(0);
    // The error line sits above the message box.
    footColumn->addWidget(buildErrorLine(footInner));
    footColumn->addWidget(buildComposer(footInner));
    return foot;
}

QWidget *ChatView::buildErrorLine(QWidget *parent)
{
    m_errorLine = new QWidget(parent);
    m_errorLine->setObjectName(QStringLiteral("chatErrorLine"));
    auto *errorRow = new QHBoxLayout(m_errorLine);
    errorRow->setContentsMargins(0, 0, 0, errorGap);
    errorRow->setSpacing(Theme::Space::xsPlus);
    // The mark is sized to the label's point size and drawn in the same colour as the error text.
    auto *errorMark = new SymbolView(QStringLiteral("exclamationmark.circle"), Theme::Text::label.points,
                                     Theme::peachDeep(), m_errorLine);
    errorRow->addWidget(errorMark, 0, Qt::AlignTop);
    // The error's words unchanged, on as many lines as they need, at the
    // label's own weight: thinner, small type never draws its colour whole
    // and the line read under 4.5:1 as drawn.
    m_errorText = new TextBlock(QString(), Theme::font(Theme::Text::label), Theme::peachDeep(), m_errorLine);
    m_errorText->setObjectName(QStringLiteral("chatErrorText"));
    m_errorText->setAlert(true);
    errorRow->addWidget(m_errorText, 1);
    return m_errorLine;
}

QWidget *ChatView::buildComposer(QWidget *parent)
{
    m_composer = new ChatComposer(m_engine, m_engine.stylist(), m_engine.settings(), parent);
    connect(m_composer, &ChatComposer::importRequested, this, &ChatView::openChooser);
    connect(m_composer, &ChatComposer::photosPasted, this, [this](const QMimeData *data) {
        // A paste with no mime data is ignored.
        if (data)
            paste(*data);
    });
    return m_composer;
}

// Over the messages while photos are dragged in; its label has a ground
// of its own, or the messages under the wash would show through it.
void ChatView::buildDropOverlay()
{
    // The overlay is given three callbacks: whether a drop is allowed (the stylist can see
    // photos), the area it covers (the list's geometry), and a handler that reports whether the
    // drop was accepted.
    m_dropOverlay = new PhotoDropOverlay(
        this, QStringLiteral("Drop photos anywhere in the chat"), PhotoDropOverlay::Label::OnGround,
        {[this] { return canSeePhotos(); }, [this] { return m_list->geometry(); },
         [this](const QList<QUrl> &urls) { return dropFiles(urls).accepted; }},
        this);
    m_dropOverlay->setObjectName(QStringLiteral("chatDropOverlay"));
}

void ChatView::addShortcuts()
{
    // Ctrl+V anywhere on the page but the message box (which has its own).
    auto *pasteShortcut = new QShortcut(QKeySequence::Paste, this);
    // Fires while the focus is on the page or any of its children.
    pasteShortcut->setContext(Qt::WidgetWithChildrenShortcut);
    connect(pasteShortcut, &QShortcut::activated, this, [this] {
        if (const QMimeData *data = QGuiApplication::clipboard()->mimeData())
            paste(*data);
    });

    // Ctrl+Return sends from anywhere on the page, its header's buttons
    // included (the window's frame holds those). A popover's editor is left
    // alone; a sheet is the window's, not the page's.
    QAction *send = submitaction::make(this);
    send->setObjectName(QStringLiteral("chatSendAction"));
    // One action, added to each header button as well, so Ctrl+Return there still sends.
    for (QWidget *button : {m_toolsButton, m_promptButton, m_newChatButton})
        button->addAction(send);
    connect(send, &QAction::triggered, this, [this] {
        const QWidget *focus = QApplication::focusWidget();
        // Focus inside the open popover, such as the instructions editor, leaves Ctrl+Return
        // alone.
        if (m_popover && focus && m_popover->isAncestorOf(focus))
            return;
        m_composer->send();
    });
}

ChatView::~ChatView()
{
    // An open popover is closed as the page goes.
    if (m_popover)
        m_popover->close();
}

bool ChatView::canSeePhotos() const
{
    return m_engine.stylist().canSeePhotos();
}

QString ChatView::draft() const
{
    return m_composer->draft();
}

void ChatView::setDraft(const QString &text)
{
    m_composer->setDraft(text);
}

void ChatView::syncEmptyState()
{
    // The message is reset on every sync, since it depends only on whether photos can be seen.
    m_emptyMessage->setText(emptyMessage(canSeePhotos()));
    const QStringList wanted = suggestions(m_engine.settings().internetAccess());
    QStringList shown;
    // Chips are rebuilt only when their texts differ from the wanted list, so a sync that changes
    // nothing keeps the chips, and the focus on one of them.
    for (QAbstractButton *chip : m_suggestionBox->findChildren<QAbstractButton *>())
        shown.append(chip->text());
    if (shown != wanted) {
        // takeAt(0) until it returns null empties the flow; each chip and its layout item are
        // deleted.
        while (QLayoutItem *item = m_suggestionFlow->takeAt(0)) {
            delete item->widget();
            delete item;
        }
        for (const QString &text : wanted) {
            auto *chip = new GlassChip(text, m_suggestionBox);
            chip->setObjectName(QStringLiteral("chatSuggestion"));
            // The suggestion's text is captured by value for the chip's click.
            connect(chip, &QAbstractButton::clicked, this, [this, text] {
                setDraft(text);
                // Typing goes on in the message box, after the suggestion.
                m_composer->field()->setFocus(Qt::OtherFocusReason);
            });
            m_suggestionFlow->addWidget(chip);
            // Needed because a child added after its parent is shown stays hidden until shown.
            chip->show();
        }
    }
    // EmptyChat is handed the box and flow again after each sync.
    static_cast<EmptyChat *>(m_empty)->setSuggestions(m_suggestionBox, m_suggestionFlow);
    m_empty->updateGeometry();
    // Hands the list the same empty state again after its size hint changed.
    m_list->setEmptyState(m_empty);
}

void ChatView::syncError()
{
    const std::optional<QString> error = m_engine.error();
    m_errorText->setText(error.value_or(QString()));
    // The line keeps the room of one line, so the message box does not move
    // when a short error shows; a longer one grows the room.
    m_errorText->setMaximumLines(error ? 0 : 1);
    const QSizePolicy keep = m_errorLine->sizePolicy();
    QSizePolicy policy = keep;
    // A hidden error line keeps its room, so hiding or showing a short error does not move the
    // message box.
    policy.setRetainSizeWhenHidden(true);
    m_errorLine->setSizePolicy(policy);
    m_errorLine->setVisible(error.has_value());
}

void ChatView::syncHeader()
{
    const bool anything = !m_engine.messages().isEmpty();
    // An empty chat leaves New chat nothing to do: its focus goes to the
    // message box, where the new chat's first words go.
    if (!anything)
        focusrule::handOver(m_newChatButton);
    m_newChatButton->setEnabled(anything);
}

void ChatView::append(const photointake::Outcome &outcome)
{
    // An over-size photo is reported, and the other photos still go through.
    if (outcome.tooLarge)
        m_host.showFailure(photointake::tooLargeText());
    // Another way in may have filled the list meanwhile.
    const QStringList waiting = m_engine.pendingImages();
    // fit is the part of outcome.added that fits beside what already waits; the loop discards the
    // rest. Example: 3 added and 2 fitting discards the third and reports over-limit.
    const QStringList fit = photointake::fitting(outcome.added, waiting.size());
    for (qsizetype i = fit.size(); i < outcome.added.size(); ++i)
        photointake::discard(outcome.added.at(i));
    if (outcome.overLimit || fit.size() < outcome.added.size())
        m_host.showFailure(photointake::overLimitText());
    // New photos go after the waiting ones, in their own order.
    if (!fit.isEmpty())
        m_engine.setPendingImages(waiting + fit);
}

photointake::Outcome ChatView::dropFiles(const QList<QUrl> &urls)
{
    // The waiting count passed here can be stale by the time append runs, which is why append
    // reads it again.
    const photointake::Outcome outcome =
        photointake::drop(urls, m_engine.pendingImages().size(), canSeePhotos());
    append(outcome);
    return outcome;
}

photointake::Outcome ChatView::paste(const QMimeData &data)
{
    const photointake::Outcome outcome =
        photointake::paste(data, m_engine.pendingImages().size(), canSeePhotos());
    append(outcome);
    return outcome;
}

photointake::Outcome ChatView::importFiles(const QStringList &paths)
{
    // Photos picked in the chooser are taken without the photo-seeing check that drop and paste
    // pass.
    const photointake::Outcome outcome = photointake::chosen(paths, m_engine.pendingImages().size());
    append(outcome);
    return outcome;
}

void ChatView::openChooser()
{
    // Only one chooser at a time; asking again brings the open one forward.
    if (m_chooser) {
        m_chooser->raise();
        return;
    }
    QFileDialog *dialog = photochooser::make(this, QStringLiteral("Attach photos"), true);
    dialog->setObjectName(QStringLiteral("chatFileChooser"));
    connect(dialog, &QFileDialog::filesSelected, this, [this](const QStringList &paths) {
        // When nothing was added, the focus is left where it is.
        if (importFiles(paths).added.isEmpty())
            return;
        // The strip made its tiles anew, the add tile that opened the
        // chooser with them: the focus comes back to the new one (or, with
        // no room left, the message box), not to nowhere.
        focusrule::settle(m_composer->strip()->addTile(), this);
    });
    m_chooser = dialog;
    // open() shows the dialog without blocking; the result arrives through filesSelected.
    dialog->open();
}

QWidget *ChatView::openingControl() const
{
    return m_composer->field();
}

void ChatView::editProposal(const ProposalDraft &draft)
{
    // Only one proposal sheet at a time; further requests are ignored while one is open.
    if (m_editSheet)
        return;
    // The save callback checks this pointer and returns the save-failed text when the engine is
    // gone.
    QPointer<ChatEngine> engine(&m_engine);
    // The piece and the card that says it was added are saved together.
    Sheet *sheet =
        m_host.makeProposalSheet(draft, [engine, draft](const GarmentPtr &piece) -> std::optional<QString> {
            if (!engine)
                return ChatEngine::saveFailedText();
            return engine->addProposal(draft, piece).failure;
        });
    // When the host does not open the sheet, nothing is recorded as being edited.
    if (!m_host.openSheet(sheet))
        return;
    m_editSheet = sheet;
    // editingProposal reports this id until the sheet finishes or is destroyed.
    m_editing = draft.id;
    // Both signals clear it, so whichever comes first ends the edit.
    connect(sheet, &QObject::destroyed, this, [this] { m_editing.reset(); });
    connect(sheet, &QDialog::finished, this, [this] { m_editing.reset(); });
}

std::optional<QString> ChatView::editingProposal() const
{
    return m_editing;
}

void ChatView::openPopover(QWidget *content, int width, QWidget *anchor)
{
    // A second press on the button whose popover is open only closes it; the panel the caller
    // built is then deleted unused.
    const bool same = m_popover && m_popoverAnchor == anchor;
    if (m_popover)
        m_popover->close();
    if (same) {
        delete content;
        return;
    }
    auto *popover = new ChatPopover(content, width, this);
    const bool tools = anchor == m_toolsButton;
    popover->setObjectName(tools ? QStringLiteral("toolsPopover") : QStringLiteral("promptPopover"));
    // Its title, which a screen reader says as the popover takes the focus.
    popover->setAccessibleName(tools ? QStringLiteral("What the chat can do")
                                     : QStringLiteral("How the model should behave"));
    // A press on the other button closes the open popover above and opens this one in its place.
    m_popover = popover;
    m_popoverAnchor = anchor;
    popover->popUp(anchor);
}

void ChatView::toggleTools()
{
    // A new panel is built on every press; openPopover deletes it when the press only closes the
    // popover.
    openPopover(new ToolsPanel(m_engine.settings()), toolsWidth, m_toolsButton);
}

void ChatView::togglePrompt()
{
    // The prompt panel gets the engine's built-in persona to show while no instructions are
    // stored.
    openPopover(new PromptPanel(m_engine.settings(), ChatEngine::defaultPersona), promptWidth,
                m_promptButton);
}

bool ChatView::isDropTargeted() const
{
    return m_dropOverlay->isTargeted();
}

void ChatView::orderForTab()
{
    // Rows, cards, chips and photo tiles are made as they come, each at the
    // end of the window's focus chain, so the chain is put back in reading
    // order before focus moves on.
    taborder::refollow(this);
}

bool ChatView::focusNextPrevChild(bool next)
{
    // The chain is reordered before the default Tab handling picks the next widget.
    orderForTab();
    return ShellPage::focusNextPrevChild(next);
}
