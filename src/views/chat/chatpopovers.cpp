/*
 * Builds the chat's two toolbar panels and the popup frame that holds them. ChatPopover puts a
 * content widget in an inset column, places itself under an anchor button kept inside the anchor's
 * window, and runs its own Tab round; when no other control is left, it closes and gives the focus
 * back to the anchor. ToolsPanel lays out one row per chatpanels tool row. Its sync method keeps
 * the badges, the row opacity and the switch in step with the Internet access setting in
 * ModelSettings. PromptPanel writes every edit to ModelSettings at once and reloads the editor
 * from the settings through showStored, with m_writing keeping its own writes from echoing back.
 */
#include "views/chat/chatpopovers.h"

#include "model/modelsettings.h"
#include "views/chat/chatpanels.h"
#include "views/shared/focusring.h"
#include "views/shared/glassbutton.h"
#include "views/shared/textblock.h"
#include "views/shared/theme.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>
#include <QVBoxLayout>

namespace {

// The same inset on all four sides of the popover's content.
constexpr int panelInset = Theme::Space::l;
constexpr int panelGap = Theme::Space::sPlus;
// The tool name column has a fixed width, so every row's badge and blurb start at the same x.
constexpr int nameColumn = 140;
// The editor frame's height is fixed, so the panel's height does not follow the length of the
// instructions.
constexpr int editorHeight = 300;
// The opacity of a row that chatpanels::isDimmed picks; sync sets every other row to 1.0.
constexpr qreal dimmedOpacity = 0.5;

// Makes a TextBlock owned by `parent`; `lineSpacing` goes to the block as extra line spacing, 0
// unless a caller passes more.
TextBlock *text(const QString &value, const QFont &font, const ThemeColor &color, QWidget *parent,
                qreal lineSpacing = 0)
{
    auto *block = new TextBlock(value, font, color, parent);
    block->setExtraLineSpacing(lineSpacing);
    return block;
}

QFont serifTitle()
{
    return Theme::font(Theme::Text::headline);
}

// The editor's surface: the surface colour, a strong hairline, radius 6.
class EditorFrame : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // Inset by half a pixel so the one-pixel hairline lands on whole pixels instead of being
        // split over two by antialiasing.
        const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        // The fill goes first so the hairline stroked after it stays on top.
        p.fillPath(Theme::roundedRect(r, Theme::Radius::small), Theme::surface().color());
        Theme::strokeInside(p, r, Theme::Radius::small, Theme::hairlineStrong());
    }
};

} // namespace

// --- popover ---

ChatPopover::ChatPopover(QWidget *content, int width, QWidget *parent) : QFrame(parent, Qt::Popup)
{
    // Opaque to its edges, as the palette is: without a compositor the
    // see-through corners of a rounded popup window show black.
    setAttribute(Qt::WA_DeleteOnClose);
    // QFrame draws no frame of its own; paintEvent draws the surface and the hairline instead.
    setFrameShape(QFrame::NoFrame);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(panelInset, panelInset, panelInset, panelInset);
    column->addWidget(content);
    // Reparented so the popover owns the content and deletes it with itself when WA_DeleteOnClose
    // removes it.
    content->setParent(this);
    // Only the width is fixed here; popUp works out the height for this width each time it opens.
    setFixedWidth(width);
}

void ChatPopover::popUp(QWidget *anchor)
{
    // Kept as a QPointer, so an anchor destroyed while the popover is open reads as null in
    // focusNextPrevChild.
    m_anchor = anchor;
    // Wrapped texts need the height for the panel's fixed width.
    resize(width(), layout()->totalHeightForWidth(width()));
    // The point 4 px below the anchor's bottom edge, at its horizontal centre, in global
    // coordinates.
    const QPoint below = anchor->mapToGlobal(QPoint(anchor->width() / 2, anchor->height() + 4));
    // The frame is centred on that point: an anchor centred at x=500 with a 460 px popover gives a
    // left edge of 270.
    QRect frame(QPoint(below.x() - width() / 2, below.y()), size());
    const QWidget *window = anchor->window();
    const QRect bounds(window->mapToGlobal(QPoint(0, 0)), window->size());
    // Clamped to 8 px inside the window, right edge first and then left, so the left edge wins
    // when the popover is wider than the window. Example: a window spanning 0–799 and a frame
    // spanning 530–989 moves to 332–791. Only the horizontal position is clamped.
    frame.moveRight(qMin(frame.right(), bounds.right() - 8));
    frame.moveLeft(qMax(frame.left(), bounds.left() + 8));
    move(frame.topLeft());
    show();
}

bool ChatPopover::focusNextPrevChild(bool next)
{
    QList<QWidget *> controls;
    // Walks the focus chain from the popover until it comes back round, keeping only descendants
    // that take Tab focus, are enabled and are visible within the popover.
    for (QWidget *w = nextInFocusChain(); w && w != this; w = w->nextInFocusChain()) {
        if (isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus) && w->isEnabled() && w->isVisibleTo(this))
            controls.append(w);
    }
    // -1 when the focused widget is not one of the controls, for example when the popover itself
    // holds the focus.
    const qsizetype at = controls.indexOf(focusWidget());
    // Focus moves inside the popover when there are two or more controls, or when there is exactly
    // one and it is not focused yet.
    if (controls.size() > 1 || (controls.size() == 1 && at < 0)) {
        // With no control focused, Tab picks the first and Shift+Tab the last. Otherwise it wraps:
        // with 3 controls, Tab from index 2 gives (2+1)%3=0, and Shift+Tab from 0 gives (0+2)%3=2.
        const qsizetype to = at < 0 ? (next ? 0 : controls.size() - 1)
                                    : (at + (next ? 1 : controls.size() - 1)) % controls.size();
        controls.at(to)->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
        return true;
    }
    // The focused control is the only one (the instructions editor while
    // Reset is off): Tab leaves rather than reaching it again, which would
    // let the editor take the key as a tab character.
    const QPointer<QWidget> anchor = m_anchor;
    // The anchor was copied to a local first, because closing with WA_DeleteOnClose removes the
    // popover and its m_anchor.
    close();
    if (anchor)
        anchor->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    // True on every path, so Qt never moves the focus on its own past the popover.
    return true;
}

void ChatPopover::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // The whole rectangle is filled, so the corners are opaque, and the hairline is stroked with
    // radius 0 to match the square corners.
    p.fillRect(rect(), Theme::surface().color());
    Theme::strokeInside(p, QRectF(rect()), 0, Theme::hairlineStrong());
}

// --- switch ---

ToggleSwitch::ToggleSwitch(QWidget *parent) : QAbstractButton(parent)
{
    // Checkable, so each click flips isChecked, which paintEvent reads for the colour and the
    // knob's side.
    setCheckable(true);
    // StrongFocus includes the TabFocus bit, so the switch joins ChatPopover's Tab round.
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
}

QSize ToggleSwitch::sizeHint() const
{
    // The same 38×22 as the track that paintEvent draws.
    return QSize(38, 22);
}

void ToggleSwitch::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The 38×22 track is centred vertically in whatever height the switch gets; extra width is
    // left empty on the right.
    const QRectF track = QRectF(0, (height() - 22) / 2.0, 38, 22).adjusted(0.5, 0.5, -0.5, -0.5);
    p.setPen(Qt::NoPen);
    p.setBrush(isChecked() ? Theme::accent().color() : Theme::hairlineStrong().color());
    p.drawRoundedRect(track, track.height() / 2, track.height() / 2);
    // The knob leaves 2 px on each side: a 21 px track (after the half-pixel inset) gives a 17 px
    // knob.
    const qreal knob = track.height() - 4;
    // The knob sits at the right end while checked and at the left end while off.
    const qreal x = isChecked() ? track.right() - 2 - knob : track.left() + 2;
    p.setBrush(Theme::paper().color());
    p.drawEllipse(QRectF(x, track.top() + 2, knob, knob));
    // The ring follows the track's pill shape, and only when focusring::shows allows it.
    if (focusring::shows(this))
        Theme::paintFocusRing(p, track, track.height() / 2);
}

// --- tools ---

ToolsPanel::ToolsPanel(ModelSettings &settings, QWidget *parent) : QWidget(parent), m_settings(settings)
{
    setObjectName(QStringLiteral("toolsPanel"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(panelGap);

    auto *title = text(QStringLiteral("What the chat can do"), serifTitle(), Theme::text(), this);
    title->setObjectName(QStringLiteral("toolsTitle"));
    column->addWidget(title);
    auto *count = text(chatpanels::toolCountSentence(), Theme::font(Theme::Text::label, QFont::Normal),
                       Theme::textMuted(), this, 2);
    count->setObjectName(QStringLiteral("toolsCount"));
    column->addWidget(count);

    // Rows and badges are appended in toolRows() order, so index i in sync refers to the same tool
    // in all three lists.
    for (const chatpanels::ToolRow &tool : chatpanels::toolRows()) {
        auto *row = new QWidget(this);
        row->setObjectName(QStringLiteral("toolRow"));
        row->setAccessibleName(tool.name);
        auto *line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        line->setSpacing(Theme::Space::sPlus);
        auto *name = text(tool.name, Theme::font(Theme::Text::body, QFont::Bold), Theme::text(), row);
        name->setFixedWidth(nameColumn);
        line->addWidget(name, 0, Qt::AlignTop);
        auto *detail = new QVBoxLayout;
        detail->setSpacing(Theme::Space::xxs);
        // The badge starts with the tool's kind, and sync replaces it with badgeText at once; its
        // colour is set here from the kind and never changes.
        auto *badge = text(tool.kind, Theme::font(Theme::Text::caption, QFont::Bold),
                           chatpanels::badgeColour(tool.kind), row);
        badge->setObjectName(QStringLiteral("toolBadge"));
        detail->addWidget(badge);
        detail->addWidget(
            text(tool.blurb, Theme::font(Theme::Text::label, QFont::Normal), Theme::textSecondary(), row, 2));
        line->addLayout(detail, 1);
        // Each row gets its own opacity effect, owned by the row; sync reads it back through
        // graphicsEffect().
        row->setGraphicsEffect(new QGraphicsOpacityEffect(row));
        column->addWidget(row);
        m_rows.append(row);
        m_badges.append(badge);
    }

    // Added on top of panelGap, which spaces this item from the ones around it as well.
    column->addSpacing(Theme::Space::xxs);
    auto *rule = new QFrame(this);
    rule->setFixedHeight(1);
    rule->setObjectName(QStringLiteral("toolsRule"));
    rule->setAutoFillBackground(true);
    // The rule's colour comes from the palette; it is set now and again on each Theme::changed.
    // The connection ends with the rule because the rule is its context.
    const auto paintRule = [rule] {
        QPalette palette = rule->palette();
        palette.setColor(QPalette::Window, Theme::hairline().color());
        rule->setPalette(palette);
    };
    paintRule();
    connect(&Theme::instance(), &Theme::changed, rule, paintRule);
    column->addWidget(rule);

    auto *toggleRow = new QHBoxLayout;
    toggleRow->setSpacing(Theme::Space::sPlus);
    auto *labels = new QVBoxLayout;
    labels->setSpacing(Theme::Space::xxs);
    labels->addWidget(text(QStringLiteral("Internet access"), Theme::font(Theme::Text::body, QFont::Bold),
                           Theme::text(), this));
    labels->addWidget(
        text(QStringLiteral("Reads the links you paste and searches DuckDuckGo when you ask it to "
                            "find a piece. It sends your search words and requests the pages it "
                            "opens. It does not send your closet."),
             Theme::font(Theme::Text::label, QFont::Normal), Theme::textMuted(), this, 2));
    toggleRow->addLayout(labels, 1);
    m_toggle = new ToggleSwitch(this);
    m_toggle->setObjectName(QStringLiteral("toolsInternetToggle"));
    m_toggle->setAccessibleName(QStringLiteral("Internet access"));
    toggleRow->addWidget(m_toggle, 0, Qt::AlignTop);
    column->addLayout(toggleRow);

    // clicked, not toggled: sync's setChecked does not emit clicked, so bringing the switch in
    // line with the settings never writes the setting back.
    connect(m_toggle, &QAbstractButton::clicked, this,
            [this](bool checked) { m_settings.setInternetAccess(checked); });
    // Changes made elsewhere, such as the other Internet access switch, reach this panel through
    // sync; the call after it sets the starting state.
    connect(&settings, &ModelSettings::internetAccessChanged, this, &ToolsPanel::sync);
    sync();
}

void ToolsPanel::sync()
{
    const bool on = m_settings.internetAccess();
    m_toggle->setChecked(on);
    const QList<chatpanels::ToolRow> &tools = chatpanels::toolRows();
    // Relies on toolRows() still having the rows it had at construction, since m_rows and m_badges
    // were filled from it.
    for (qsizetype i = 0; i < tools.size(); ++i) {
        m_badges.at(i)->setText(chatpanels::badgeText(tools.at(i), on));
        auto *effect = static_cast<QGraphicsOpacityEffect *>(m_rows.at(i)->graphicsEffect());
        effect->setOpacity(chatpanels::isDimmed(tools.at(i), on) ? dimmedOpacity : 1.0);
    }
}

// --- instructions ---

PromptPanel::PromptPanel(ModelSettings &settings, const QString &persona, QWidget *parent)
    : QWidget(parent), m_settings(settings), m_persona(persona)
{
    setObjectName(QStringLiteral("promptPanel"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(panelGap);

    auto *header = new QHBoxLayout;
    header->addWidget(text(QStringLiteral("How the model should behave"), serifTitle(), Theme::text(), this),
                      1, Qt::AlignVCenter);
    auto *reset = new GlassButton(QStringLiteral("Reset to default"), this);
    reset->setObjectName(QStringLiteral("promptReset"));
    // A Tab stop while enabled; when it is disabled, ChatPopover's round skips it and the editor
    // is the only control left.
    reset->setFocusPolicy(Qt::StrongFocus);
    header->addWidget(reset);
    m_reset = reset;
    column->addLayout(header);

    column->addWidget(
        text(QStringLiteral("Edit these instructions as you like. The app always adds a summary of "
                            "your closet after them. The tools stay the same, so this changes how "
                            "the model writes and decides, not what it can do."),
             Theme::font(Theme::Text::label, QFont::Normal), Theme::textMuted(), this, 2));

    auto *frame = new EditorFrame(this);
    frame->setFixedHeight(editorHeight);
    auto *frameLayout = new QVBoxLayout(frame);
    frameLayout->setContentsMargins(Theme::Space::s, Theme::Space::s, Theme::Space::s, Theme::Space::s);
    m_editor = new QPlainTextEdit(frame);
    m_editor->setObjectName(QStringLiteral("promptEditor"));
    m_editor->setAccessibleName(QStringLiteral("Chat instructions"));
    m_editor->setFrameShape(QFrame::NoFrame);
    // Tab leaves the editor through focusNextPrevChild instead of inserting a tab character, which
    // lets ChatPopover's round handle it.
    m_editor->setTabChangesFocus(true);
    m_editor->setFont(Theme::font(Theme::Text::body));
    // A transparent base and an unfilled viewport let EditorFrame's surface show through; the text
    // colour is set again on every theme change.
    const auto applyTheme = [this] {
        QPalette palette = m_editor->palette();
        palette.setColor(QPalette::Base, Qt::transparent);
        palette.setColor(QPalette::Text, Theme::text().color());
        m_editor->setPalette(palette);
        m_editor->viewport()->setAutoFillBackground(false);
    };
    applyTheme();
    connect(&Theme::instance(), &Theme::changed, m_editor, applyTheme);
    frameLayout->addWidget(m_editor);
    column->addWidget(frame);

    m_status = text(QString(), Theme::font(Theme::Text::label, QFont::Normal), Theme::textFaint(), this);
    m_status->setObjectName(QStringLiteral("promptStatus"));
    column->addWidget(m_status);

    connect(m_editor, &QPlainTextEdit::textChanged, this, [this] {
        // Ignores the textChanged that showStored's own setPlainText causes.
        if (m_writing)
            return;
        // The persona, or an empty text, stores as an empty string; any other text is stored as
        // typed.
        const QString stored = chatpanels::storedPrompt(m_editor->toPlainText(), m_persona);
        // Set around the write so the chatPromptChanged handler does not reload the editor under
        // the user's cursor.
        m_writing = true;
        m_settings.setChatPrompt(stored);
        m_writing = false;
        // Everything deleted: the built-in text comes back at once.
        if (stored.isEmpty() && m_editor->toPlainText().isEmpty())
            showStored();
        // Reset is enabled only while a user text is stored; the status follows the stored value,
        // not the typed one.
        m_reset->setEnabled(!m_settings.chatPrompt().isEmpty());
        m_status->setText(chatpanels::promptStatus(m_settings.chatPrompt()));
    });
    connect(reset, &QAbstractButton::clicked, this, [this] {
        // Clearing the stored text and then calling showStored puts the persona back in the
        // editor.
        m_settings.setChatPrompt(QString());
        showStored();
    });
    // Reloads the editor only for changes made elsewhere; this panel's own writes are skipped by
    // m_writing.
    connect(&settings, &ModelSettings::chatPromptChanged, this, [this] {
        if (!m_writing)
            showStored();
    });
    showStored();
}

void PromptPanel::showStored()
{
    const QString shown = chatpanels::shownPrompt(m_settings.chatPrompt(), m_persona);
    // Replaced only when it differs, since setPlainText resets the cursor and the undo history.
    if (m_editor->toPlainText() != shown) {
        // Keeps the textChanged handler from storing the text just loaded.
        m_writing = true;
        m_editor->setPlainText(shown);
        m_writing = false;
    }
    m_reset->setEnabled(!m_settings.chatPrompt().isEmpty());
    m_status->setText(chatpanels::promptStatus(m_settings.chatPrompt()));
}
