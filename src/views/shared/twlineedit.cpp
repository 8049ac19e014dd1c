#include "views/shared/twlineedit.h"

#include "base/textcount.h"
#include "views/shared/fieldframe.h"
#include "views/shared/keyrule.h"
#include "views/shared/pasterule.h"
#include "views/shared/readerlistening.h"
#include "views/shared/theme.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QSignalBlocker>
#include <limits>
#include <utility>

namespace {
// QLineEdit keeps this many pixels of its own inside the text margins.
constexpr int lineEditInnerMargin = Theme::Space::xxs;

// Keys that leave a field's text as it is and go elsewhere: the focus moves,
// the sheet is left or its default action taken, or a modifier is held.
bool leavesTextAlone(const QKeyEvent *key)
{
    switch (key->key()) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Escape:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
        return true;
    default:
        return keyrule::isReturnKey(key->key()) || keyrule::isModifierKey(key->key());
    }
}

} // namespace

TWLineEdit::TWLineEdit(QWidget *parent) : TWLineEdit(QString(), parent) {}

TWLineEdit::TWLineEdit(const QString &placeholder, QWidget *parent)
    : TWLineEdit(placeholder, Metrics(), parent)
{}

TWLineEdit::TWLineEdit(const QString &placeholder, Metrics metrics, QWidget *parent)
    : QLineEdit(parent), m_metrics(metrics)
{
    setObjectName(QStringLiteral("twLineEdit"));
    setFrame(false);
    setFont(Theme::font(m_metrics.points));
    padText(int(m_metrics.padAcross) - lineEditInnerMargin);
    setPlaceholderText(placeholder);
    setAccessibleName(placeholder);
    setAttribute(Qt::WA_MacShowFocusRect, false);
    // The field paints its own fill; Qt's panel stays see-through.
    FieldFrame::followTheme(this);
    // QLineEdit keeps 32,767 code units of a text and drops the rest
    // unsaid; a field holds every text it is given whole. A field with a
    // limit of its own (a tag) sets it where it is made.
    setMaxLength(std::numeric_limits<int>::max());
}

QSize TWLineEdit::sizeHint() const
{
    const QFontMetrics fm(font());
    return QSize(QLineEdit::sizeHint().width(), fm.height() + 2 * int(m_metrics.padUpDown));
}

void TWLineEdit::padText(int across)
{
    // The padding up and down is the field's height beyond its font's line
    // (sizeHint), and QLineEdit centres the text in whatever height it has.
    // It clips the text to its margins, though, and a glyph the font lacks
    // comes from a fallback font that can set a much taller line (a CJK
    // corner bracket): no margin up or down, so that line draws whole in the
    // field's height. Text in the field's own font sits where it did.
    setTextMargins(across, 0, across, 0);
}

QSize TWLineEdit::minimumSizeHint() const
{
    return QSize(QLineEdit::minimumSizeHint().width(), sizeHint().height());
}

void TWLineEdit::paintEvent(QPaintEvent *event)
{
    {
        QPainter p(this);
        FieldFrame::paintFrame(p, rect(), isEnabled(), hasFocus());
    }
    QLineEdit::paintEvent(event);
}

void TWLineEdit::setLongText(const QString &text)
{
    const bool changed = text != wholeText();
    // Held already: the caret stays where the user put it. A long text taken
    // whole is cut again once the focus has left.
    if (!changed && (holdsCut() || text.size() <= heldWhole || hasFocus()))
        return;
    if (text.size() <= heldWhole || readerlistening::now()) {
        m_whole.clear();
        m_cut.clear();
        setText(text);
        return;
    }
    holdCut(text);
    if (changed)
        Q_EMIT textChanged(text);
}

void TWLineEdit::holdCut(const QString &text)
{
    m_taken.clear();
    m_whole = text;
    // Its start and its end, each of whole characters, around an ellipsis.
    m_cut = clippedMiddle(text, heldWhole + 1, &m_head);
    // Nothing is told of the cut; the text told of is the whole one.
    const QSignalBlocker quiet(this);
    setText(m_cut);
}

QString TWLineEdit::wholeText() const
{
    return holdsCut() ? m_whole : text();
}

bool TWLineEdit::holdsCut() const
{
    // A text set by other means replaces the cut.
    return !m_cut.isNull() && text() == m_cut;
}

void TWLineEdit::holdWhole()
{
    takeWhole();
    m_taken.clear();
}

void TWLineEdit::takeWhole()
{
    if (!holdsCut())
        return;
    const QString whole = std::exchange(m_whole, QString());
    const qsizetype cutSize = std::exchange(m_cut, QString()).size();
    // A place in the cut is the same place in the whole text: in its start,
    // or counted back from its end; after the ellipsis is past the middle.
    const auto place = [&](int at) { return at <= m_head ? at : int(whole.size() - (cutSize - at)); };
    const int caret = cursorPosition();
    const bool selected = hasSelectedText();
    const int start = selectionStart();
    const int end = selectionEnd();
    {
        const QSignalBlocker quiet(this); // the text is the one already told of
        setText(whole);
    }
    m_taken = whole;
    if (!selected)
        setCursorPosition(place(caret));
    else if (caret == start)
        setSelection(place(end), place(start) - place(end));
    else
        setSelection(place(start), place(end) - place(start));
}

bool TWLineEdit::event(QEvent *event)
{
    // What reads or changes the text takes it whole first.
    switch (event->type()) {
    case QEvent::KeyPress:
        if (!leavesTextAlone(static_cast<QKeyEvent *>(event)))
            takeWhole();
        break;
    case QEvent::InputMethod:
    case QEvent::ContextMenu:
    case QEvent::DragEnter:
    case QEvent::Drop:
        takeWhole();
        break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseButtonRelease:
        // The mouse places the caret, selects (into the X selection too),
        // drags the selection out and pastes: all of it in the whole text,
        // laid out as it will be drawn, so the press lands on the character
        // under the pointer, never on the ellipsis.
        if (holdsCut()) {
            takeWhole();
            repaint();
        }
        break;
    default:
        break;
    }
    const bool handled = pasterule::claims(event, isReadOnly()) || QLineEdit::event(event);
    // Left as it was taken whole, the text is held cut again; a focus that
    // only goes to a menu or another window comes back to it as it is.
    if (event->type() == QEvent::FocusOut) {
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason) {
            const QString taken = std::exchange(m_taken, QString());
            if (!taken.isNull() && text() == taken && !readerlistening::now())
                holdCut(taken);
        }
    }
    return handled;
}

void TWLineEdit::keyPressEvent(QKeyEvent *event)
{
    if (pasterule::passesOn(event, isReadOnly(), pasterule::bringsText)) {
        event->ignore();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void TWLineEdit::mouseReleaseEvent(QMouseEvent *event)
{
    // The middle button pastes the X selection.
    QClipboard *clipboard = QGuiApplication::clipboard();
    if (event->button() == Qt::MiddleButton && clipboard->supportsSelection() &&
        !pasterule::bringsText(clipboard->mimeData(QClipboard::Selection))) {
        event->accept();
        return;
    }
    QLineEdit::mouseReleaseEvent(event);
}

QMenu *TWLineEdit::createContextMenu()
{
    QMenu *menu = createStandardContextMenu();
    for (QAction *action : menu->actions()) {
        // Qt connects its Paste by the slot's name.
        if (!disconnect(action, SIGNAL(triggered()), this, SLOT(paste())) &&
            !disconnect(action, &QAction::triggered, this, &QLineEdit::paste))
            continue;
        connect(action, &QAction::triggered, this, [this] {
            if (pasterule::bringsText(QGuiApplication::clipboard()->mimeData()))
                paste();
        });
    }
    return menu;
}

void TWLineEdit::contextMenuEvent(QContextMenuEvent *event)
{
    QMenu *menu = createContextMenu();
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

void TWLineEdit::dropEvent(QDropEvent *event)
{
    if (!pasterule::bringsText(event->mimeData())) {
        event->ignore();
        return;
    }
    QLineEdit::dropEvent(event);
}
