/*
 * A selectable, focusable plain-text view whose measuring, wrapping, painting positions and hit
 * testing are all asked of m_layout at the widget's current width. The selection is two character
 * positions, anchor and cursor, clamped to the text's length; the mouse, keys and a double click
 * move them, and a finished change goes through selectionChanged, which also fills the system's
 * selection clipboard where there is one. Heights the layout finds while wrapping on demand reach
 * the owner as a single heightChanged, sent once control returns to the event loop.
 */
#include "views/chat/messagetext.h"

#include "views/shared/accessibleregistry.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QPaintEvent>
#include <QPainter>
#include <QTextLayout>
#include <algorithm>

MessageText::MessageText(QWidget *parent) : QWidget(parent)
{
    accessibleregistry::addRole<MessageText, QAccessible::StaticText>();
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::IBeamCursor);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    m_layout.setFont(font());
    // Tells the owner, once control returns, of heights changed by wrapping on demand.
    m_layout.setHeightMoved([this] {
        // m_heightMoving folds every height move before the queued call runs into that one call,
        // so wrapping many paragraphs in one settle emits heightChanged once.
        if (m_heightMoving)
            return;
        m_heightMoving = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                m_heightMoving = false;
                updateGeometry();
                Q_EMIT heightChanged();
            },
            Qt::QueuedConnection);
    });
}

MessageText::~MessageText() = default;

void MessageText::setWrapsOnDemand(bool onDemand)
{
    if (m_layout.wrapsOnDemand() == onDemand)
        return;
    m_layout.setWrapsOnDemand(onDemand);
    updateGeometry();
    update();
}

void MessageText::setText(const QString &text)
{
    if (text == m_layout.text())
        return;
    // When the layout's setText returns false the selection collapses to the start; otherwise the
    // anchor and cursor stay where they were.
    if (!m_layout.setText(text))
        m_anchor = m_cursor = 0;
    updateGeometry();
    update();
}

int MessageText::settle(int top, int bottom, int anchor, int &changed)
{
    // top, bottom and anchor are in this widget's coordinates; the layout wraps at the current
    // width, so the text must already have its width, as MessageRow::settleText ensures before
    // calling here.
    const int above = m_layout.settle(width(), top, bottom, anchor, changed);
    if (changed != 0)
        updateGeometry();
    return above;
}

int MessageText::naturalWidth(int limit) const
{
    return m_layout.naturalWidth(limit);
}

int MessageText::heightForWidth(int width) const
{
    return m_layout.height(width);
}

QSize MessageText::sizeHint() const
{
    // The natural width is taken up to 640 points; the height is measured at the widget's own
    // width once it is wider than one point, else at that natural width.
    const int natural = naturalWidth(640);
    return QSize(natural, heightForWidth(width() > 1 ? width() : natural));
}

int MessageText::lineCount() const
{
    return m_layout.lineCount(width());
}

QString MessageText::lineText(int index) const
{
    return m_layout.lineText(width(), index);
}

int MessageText::lineTop(int pos) const
{
    return m_layout.lineTop(width(), pos);
}

QString MessageText::selectedText() const
{
    const int start = qMin(m_anchor, m_cursor);
    return m_layout.text().mid(start, qMax(m_anchor, m_cursor) - start);
}

void MessageText::setSelection(int start, int length)
{
    const int size = int(m_layout.text().size());
    // Both ends are clamped: setSelection(5, 100) on a 20-character text selects 5 to 20, and a
    // negative length selects nothing.
    m_anchor = std::clamp(start, 0, size);
    m_cursor = std::clamp(start + qMax(length, 0), 0, size);
    update();
}

void MessageText::selectAll()
{
    setSelection(0, int(m_layout.text().size()));
}

void MessageText::copy() const
{
    if (hasSelectedText())
        QGuiApplication::clipboard()->setText(selectedText());
}

void MessageText::moveCursor(int pos, bool keepAnchor)
{
    m_cursor = std::clamp(pos, 0, int(m_layout.text().size()));
    if (!keepAnchor)
        m_anchor = m_cursor;
    selectionChanged();
}

void MessageText::selectionChanged()
{
    if (hasSelectedText() && QGuiApplication::clipboard()->supportsSelection())
        QGuiApplication::clipboard()->setText(selectedText(), QClipboard::Selection);
    update();
}

bool MessageText::event(QEvent *event)
{
    switch (event->type()) {
    case QEvent::FontChange:
        m_layout.setFont(font());
        updateGeometry();
        update();
        break;
    case QEvent::ShortcutOverride: {
        // The text's own keys win over the window's shortcuts while it has the focus.
        auto *key = static_cast<QKeyEvent *>(event);
        // Accepting the override makes Qt deliver Copy and Select All as key presses, which
        // keyPressEvent handles, instead of firing a window shortcut.
        if (key == QKeySequence::Copy || key == QKeySequence::SelectAll) {
            event->accept();
            return true;
        }
        break;
    }
    default:
        break;
    }
    return QWidget::event(event);
}

void MessageText::paintEvent(QPaintEvent *event)
{
    const QRect exposed = event->rect();
    // Only lines meeting the exposed rectangle are fetched and drawn, so repainting part of a long
    // answer costs only those lines.
    const std::vector<MessageLayout::ShownLine> lines =
        m_layout.linesIn(width(), exposed.top(), exposed.bottom());
    QPainter p(this);
    p.setPen(palette().color(QPalette::WindowText));
    const int line = m_layout.lineHeight();
    const QFontMetricsF metrics(font());
    // The font's height is centred in the layout's line height: a 24-point line with a 17-point
    // font gives an inset of 3.
    const qreal inset = qMax(0, (line - qCeil(metrics.height())) / 2);
    const int selectionStart = qMin(m_anchor, m_cursor);
    const int selectionEnd = qMax(m_anchor, m_cursor);
    QTextCharFormat selected;
    selected.setBackground(palette().color(QPalette::Highlight));
    selected.setForeground(palette().color(QPalette::HighlightedText));

    for (const MessageLayout::ShownLine &shown : lines) {
        QList<QTextLayout::FormatRange> selections;
        // The selection is cut to this line and made relative to its start: a selection 10 to 30
        // on a 15-character line starting at 20 highlights 0 to 10 of the line.
        const int from = qMax(selectionStart, shown.start);
        const int to = qMin(selectionEnd, shown.start + shown.length);
        if (to > from)
            selections.append({from - shown.start, to - from, selected});
        shown.shaped->draw(&p, shown.at + QPointF(0, inset), selections);
        // A selected line break shows as a space's width after the line.
        if (shown.endsParagraph && selectionStart <= shown.paragraphEnd &&
            selectionEnd > shown.paragraphEnd) {
            const qreal x = shown.at.x();
            const qreal after =
                shown.shaped->lineCount() > 0 ? shown.shaped->lineAt(0).naturalTextWidth() : 0;
            const qreal space = m_layout.spaceAdvance();
            p.fillRect(QRectF(shown.rightToLeft ? x - space : x + after, shown.at.y(), space, line),
                       selected.background());
        }
    }
    if (hasFocus())
        p.fillRect(m_layout.caretRect(width(), m_cursor), palette().color(QPalette::WindowText));
}

void MessageText::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    // m_selecting marks a drag begun here, so moves with the button held from elsewhere are
    // ignored; Shift keeps the old anchor and extends from it.
    m_selecting = true;
    moveCursor(m_layout.positionAt(width(), event->position().toPoint()),
               event->modifiers().testFlag(Qt::ShiftModifier));
}

void MessageText::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_selecting || !event->buttons().testFlag(Qt::LeftButton))
        return;
    // During a drag only the cursor moves; the selection clipboard is filled once, on release.
    m_cursor = m_layout.positionAt(width(), event->position().toPoint());
    update();
}

void MessageText::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && m_selecting) {
        m_selecting = false;
        selectionChanged();
    }
}

void MessageText::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // The word under the pointer is selected and any drag ends, so the following release changes
    // nothing.
    const auto [start, end] = m_layout.wordAt(m_layout.positionAt(width(), event->position().toPoint()));
    m_anchor = start;
    m_cursor = end;
    m_selecting = false;
    selectionChanged();
}

void MessageText::keyPressEvent(QKeyEvent *event)
{
    if (event == QKeySequence::Copy) {
        copy();
        return;
    }
    if (event == QKeySequence::SelectAll) {
        selectAll();
        return;
    }
    const bool extend = event->modifiers().testFlag(Qt::ShiftModifier);
    const bool word = event->modifiers().testFlag(Qt::ControlModifier);
    const int start = qMin(m_anchor, m_cursor);
    const int end = qMax(m_anchor, m_cursor);
    switch (event->key()) {
    case Qt::Key_Left:
        // With a selection and no Shift, Left and Right collapse to its start or end instead of
        // stepping; Ctrl steps by word.
        moveCursor(!extend && hasSelectedText() ? start : m_layout.previousPosition(m_cursor, word), extend);
        return;
    case Qt::Key_Right:
        moveCursor(!extend && hasSelectedText() ? end : m_layout.nextPosition(m_cursor, word), extend);
        return;
    case Qt::Key_Up:
        moveCursor(m_layout.verticalMove(width(), m_cursor, -1), extend);
        return;
    case Qt::Key_Down:
        moveCursor(m_layout.verticalMove(width(), m_cursor, 1), extend);
        return;
    case Qt::Key_Home:
        // Ctrl+Home and Ctrl+End go to the ends of the whole text; plain Home and End go to the
        // ends of the wrapped line at the current width.
        moveCursor(word ? 0 : m_layout.lineStart(width(), m_cursor), extend);
        return;
    case Qt::Key_End:
        moveCursor(word ? int(m_layout.text().size()) : m_layout.lineEnd(width(), m_cursor), extend);
        return;
    default:
        // Other keys are ignored so they pass on to the parent widgets.
        event->ignore();
        QWidget::keyPressEvent(event);
        return;
    }
}

void MessageText::contextMenuEvent(QContextMenuEvent *event)
{
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("messageTextMenu"));
    QAction *copyAction = menu.addAction(tr("Copy"), this, &MessageText::copy);
    copyAction->setShortcut(QKeySequence::Copy);
    copyAction->setEnabled(hasSelectedText());
    QAction *all = menu.addAction(tr("Select All"), this, &MessageText::selectAll);
    all->setShortcut(QKeySequence::SelectAll);
    all->setEnabled(!m_layout.text().isEmpty());
    menu.exec(event->globalPos());
}

void MessageText::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    update();
}

void MessageText::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    update();
}
