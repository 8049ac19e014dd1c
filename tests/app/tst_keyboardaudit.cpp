#include "app/mainwindow.h"
#include "chat/chatengine.h"
#include "model/chatcard.h"
#include "model/chatmessage.h"
#include "model/customlens.h"
#include "model/lens.h"
#include "scriptedmodelserver.h"
#include "userinput.h"
#include "views/closet/closetgridview.h"
#include "views/closet/draftrow.h"
#include "views/closet/inboxview.h"
#include "views/lens/createlenswizard.h"
#include "views/lens/lenswizardstate.h"
#include "views/shared/sheetlayer.h"
#include "views/shared/theme.h"
#include "views/shared/threadwellstyle.h"
#include "views/shell/contentview.h"
#include "views/shell/navigator.h"
#include "views/shell/pageframe.h"
#include "views/shell/route.h"
#include "views/shell/shellpage.h"
#include "views/shell/sidebar.h"
#include "windowtestbed.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTest>
#include <QTextEdit>
#include <functional>

using testsupport::WindowTestBed;

// The window walked by keyboard alone, screen by screen, on a real
// temporary store with a few pieces. On every page and every sheet Tab goes
// round the whole chain, and each stop must be in sight, draw its focus
// because the keyboard brought it there, and come after the one before it
// in reading order. After each action that takes the focused control away,
// the keyboard must be on a control of the page that is there to be seen.
class TestKeyboardAudit : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void everyStopIsInSightDrawsItsFocusAndReadsInOrder_data();
    void everyStopIsInSightDrawsItsFocusAndReadsInOrder();
    void focusStaysOnTheScreenAfterTheControlGoes_data();
    void focusStaysOnTheScreenAfterTheControlGoes();
    void everyPickerUsedByMouseKeepsItsValueUnderTheWheel_data();
    void everyPickerUsedByMouseKeepsItsValueUnderTheWheel();

private:
    ContentView *content() const { return m_bed->content(); }
    SheetLayer *layer() const { return content()->sheetLayer(); }
    // The sheet on top, else the page shown: where the keyboard belongs.
    QWidget *screen() const;
    // Opens a screen as its row names it; false when it did not open.
    bool open(const QString &screen);
    bool openWizardAt(WizardStep step);
    CustomLensPtr addCustomLens();
    GarmentPtr addDraft(const QString &name, const QString &status, int minute);
    bool addMessage(const QString &role, const QString &text, int minute, const QList<ChatCard> &cards = {});
    // Gives the control the focus as Tab would, the keyboard last used.
    bool focusByKey(const QString &objectName);
    // Presses Space on the focused control, as a user acting by keyboard.
    void pressSpace();

    // What the pointer and the keyboard last did, as the application-wide
    // watch sees any input: a press and a key sent to no control, so the
    // focus stays where it is.
    void pointerLast();
    void keyboardLast();

    // The faults of one stop, empty when it has none.
    QStringList auditStop(QWidget *stop);

    std::unique_ptr<WindowTestBed> m_bed;
    QObject m_nowhere;
};

namespace {

// How far a ring may reach outside the control it marks (a field's panel
// draws it around the field).
constexpr int ringReach = 24;
// Pixels that make a mark a user can see, not a stray anti-aliased edge.
constexpr int seenPixels = 8;
// Rows and columns closer than this are the same line of reading.
constexpr int lineSlack = 4;

QWidget *focused()
{
    return QApplication::focusWidget();
}

QString describe(const QWidget *widget)
{
    if (!widget)
        return QStringLiteral("nothing");
    QString name = widget->objectName().isEmpty() ? QString::fromLatin1(widget->metaObject()->className())
                                                  : widget->objectName();
    if (!widget->accessibleName().isEmpty())
        name += QStringLiteral(" \"%1\"").arg(widget->accessibleName());
    return name;
}

// A control the user types in: it shows where the typing goes whichever way
// it took the focus, as every field does.
bool isField(const QWidget *widget)
{
    if (auto *line = qobject_cast<const QLineEdit *>(widget))
        return !line->isReadOnly();
    if (auto *plain = qobject_cast<const QPlainTextEdit *>(widget))
        return !plain->isReadOnly();
    if (auto *rich = qobject_cast<const QTextEdit *>(widget))
        return !rich->isReadOnly();
    return false;
}

// The widget that draws the focus of a control handing it on (a field's frame).
QWidget *drawnBy(QWidget *widget)
{
    QWidget *shown = widget;
    while (shown->parentWidget() && !shown->parentWidget()->isWindow() &&
           shown->parentWidget()->focusProxy() == shown)
        shown = shown->parentWidget();
    return shown;
}

QRect areaAround(QWidget *widget)
{
    QWidget *shown = drawnBy(widget);
    QWidget *top = shown->window();
    return QRect(shown->mapTo(top, QPoint(0, 0)), shown->size())
               .adjusted(-ringReach, -ringReach, ringReach, ringReach) &
           top->rect();
}

QImage grabAround(QWidget *widget, const QRect &area)
{
    return widget->window()->grab(area).toImage().convertToFormat(QImage::Format_RGB32);
}

bool nearColour(QRgb pixel, const QColor &colour)
{
    return qAbs(qRed(pixel) - colour.red()) + qAbs(qGreen(pixel) - colour.green()) +
               qAbs(qBlue(pixel) - colour.blue()) <
           40;
}

struct Difference
{
    int changed = 0;
    int accent = 0; // of the changed pixels, those in the accent (the ring's colour)
};

Difference compare(const QImage &shown, const QImage &plain)
{
    Difference out;
    const QColor accent = Theme::accent().color();
    for (int y = 0; y < shown.height() && y < plain.height(); ++y) {
        const auto *a = reinterpret_cast<const QRgb *>(shown.constScanLine(y));
        const auto *b = reinterpret_cast<const QRgb *>(plain.constScanLine(y));
        for (int x = 0; x < shown.width() && x < plain.width(); ++x) {
            if (a[x] == b[x])
                continue;
            ++out.changed;
            if (nearColour(a[x], accent))
                ++out.accent;
        }
    }
    return out;
}

// Why the widget is not in sight, or empty when it is: hidden, or cut off
// by something it sits in (a scroll area's viewport, the sheet, the
// window). A control larger than what holds it must fill what it can.
QString outOfSight(QWidget *widget)
{
    if (!widget->isVisible())
        return QStringLiteral("hidden");
    QRect rect(QPoint(0, 0), widget->size());
    for (QWidget *w = widget; !w->isWindow() && w->parentWidget(); w = w->parentWidget()) {
        QWidget *holder = w->parentWidget();
        rect.translate(w->pos());
        const QRect room = holder->rect();
        const QRect seen = rect & room;
        if (seen.width() < qMin(rect.width(), room.width()) - 1 ||
            seen.height() < qMin(rect.height(), room.height()) - 1)
            return QStringLiteral("out of sight of %1 (%2 of its %3x%4 seen)")
                .arg(describe(holder))
                .arg(seen.isEmpty() ? QStringLiteral("nothing")
                                    : QStringLiteral("%1x%2").arg(seen.width()).arg(seen.height()))
                .arg(rect.width())
                .arg(rect.height());
    }
    return {};
}

// Reading order of two stops: -1 when `a` is read first, 1 when `b` is, 0
// when neither is (one holds the other, or they overlap). The two are
// compared as the widgets that hold them side by side in their nearest
// common container, so a column is read down before the one beside it, and
// a row left to right before the row under it.
int readingOrder(QWidget *a, QWidget *b)
{
    if (a == b || a->isAncestorOf(b) || b->isAncestorOf(a))
        return 0;
    QWidget *fromA = a;
    while (fromA->parentWidget() && !fromA->parentWidget()->isAncestorOf(b))
        fromA = fromA->parentWidget();
    QWidget *common = fromA->parentWidget();
    if (!common)
        return 0;
    QWidget *fromB = b;
    while (fromB->parentWidget() != common)
        fromB = fromB->parentWidget();
    const QRect ra = fromA->geometry();
    const QRect rb = fromB->geometry();
    if (rb.top() >= ra.bottom() - lineSlack)
        return -1;
    if (ra.top() >= rb.bottom() - lineSlack)
        return 1;
    if (rb.left() >= ra.right() - lineSlack)
        return -1;
    if (ra.left() >= rb.right() - lineSlack)
        return 1;
    return 0;
}

} // namespace

void TestKeyboardAudit::initTestCase()
{
    Theme::setReducedMotion(true);
    // A caret that does not blink draws the same in every grab.
    QApplication::setCursorFlashTime(0);
}

void TestKeyboardAudit::init()
{
    m_bed = std::make_unique<WindowTestBed>();
    QVERIFY(m_bed->isValid());
    QVERIFY(m_bed->addPiece(WindowTestBed::pieceRow(QStringLiteral("Linen shirt"), GarmentCategory::Tops,
                                                    {QStringLiteral("#f2ead8")}, 1)));
    QVERIFY(m_bed->addPiece(WindowTestBed::pieceRow(QStringLiteral("Wool trousers"), GarmentCategory::Bottoms,
                                                    {QStringLiteral("#3b4a5c")}, 2)));
    QVERIFY(m_bed->addPiece(WindowTestBed::pieceRow(QStringLiteral("Rust cardigan"), GarmentCategory::Outer,
                                                    {QStringLiteral("#b16a4a")}, 3)));
}

void TestKeyboardAudit::cleanup()
{
    m_bed.reset();
}

void TestKeyboardAudit::pointerLast()
{
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(), QPointF(), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(&m_nowhere, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(), QPointF(), Qt::LeftButton, Qt::NoButton,
                        Qt::NoModifier);
    QCoreApplication::sendEvent(&m_nowhere, &release);
}

void TestKeyboardAudit::keyboardLast()
{
    QKeyEvent press(QEvent::KeyPress, Qt::Key_F35, Qt::NoModifier);
    QCoreApplication::sendEvent(&m_nowhere, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_F35, Qt::NoModifier);
    QCoreApplication::sendEvent(&m_nowhere, &release);
}

QWidget *TestKeyboardAudit::screen() const
{
    if (QDialog *sheet = layer()->sheet())
        return sheet;
    // The page with its header (the back button), not the sidebar.
    QWidget *page = content()->currentPage();
    for (QWidget *w = page; w; w = w->parentWidget())
        if (qobject_cast<PageFrame *>(w))
            return w;
    return page;
}

CustomLensPtr TestKeyboardAudit::addCustomLens()
{
    auto record =
        std::make_shared<CustomLens>(QStringLiteral("Rainy days"), QStringLiteral("For wet commutes"),
                                     QStringLiteral("Pick rain-proof layers."), Tone::Denim,
                                     QStringLiteral("cloud.sun"), ResultKind::Outfit);
    return m_bed->store().insert(record) && m_bed->store().save() ? record : nullptr;
}

GarmentPtr TestKeyboardAudit::addDraft(const QString &name, const QString &status, int minute)
{
    return m_bed->addPiece(
        WindowTestBed::pieceRow(name, GarmentCategory::Tops, {QStringLiteral("#6f8a4e")}, minute, status));
}

bool TestKeyboardAudit::addMessage(const QString &role, const QString &text, int minute,
                                   const QList<ChatCard> &cards)
{
    auto message = std::make_shared<ChatMessage>(role, text, QStringList(), QStringList());
    message->setCreatedAt(WindowTestBed::minute(minute));
    if (!cards.isEmpty() && !message->setCards(cards))
        return false;
    return m_bed->store().insert(message) && m_bed->store().save();
}

bool TestKeyboardAudit::focusByKey(const QString &objectName)
{
    // A popover is a window of its own.
    QWidget *control = nullptr;
    for (QWidget *w : QApplication::allWidgets())
        if (w->objectName() == objectName && w->isVisible())
            control = w;
    if (!control) {
        qWarning("no visible %s", qPrintable(objectName));
        return false;
    }
    control->setFocus(Qt::TabFocusReason);
    keyboardLast();
    return focused() == control;
}

void TestKeyboardAudit::pressSpace()
{
    QTest::keyClick(focused(), Qt::Key_Space);
}

bool TestKeyboardAudit::openWizardAt(WizardStep step)
{
    content()->setSection(AppSection::Lenses);
    if (!m_bed->click(QStringLiteral("createLensCard")))
        return false;
    auto *wizard = qobject_cast<CreateLensWizard *>(layer()->sheet());
    if (!wizard)
        return false;
    if (step == WizardStep::Describe)
        return true;
    auto click = [wizard](const QString &name) {
        auto *button = wizard->findChild<QAbstractButton *>(name);
        if (!button || !button->isVisible() || !button->isEnabled())
            return false;
        QTest::mouseClick(button, Qt::LeftButton);
        return true;
    };
    if (!click(QStringLiteral("lensWizardExample0")) || !click(QStringLiteral("lensWizardAnalyze")))
        return false;
    // The reading shows for a moment of its own, however fast it is.
    if (!QTest::qWaitFor([wizard] { return wizard->state().step == WizardStep::Review; }, 15'000))
        return false;
    if (step == WizardStep::Review)
        return true;
    if (!click(QStringLiteral("lensWizardLooksGood")) || wizard->state().step != WizardStep::Name)
        return false;
    if (step == WizardStep::Name)
        return true;
    return click(QStringLiteral("lensWizardSave")) && wizard->state().step == WizardStep::Done;
}

bool TestKeyboardAudit::open(const QString &screen)
{
    QWidget *window = m_bed->window();
    auto firstPiece = [this] { return Route::garment(content()->closetPieces().first()->id()); };
    if (screen == QLatin1String("closet")) {
        content()->setSection(AppSection::Closet);
    } else if (screen == QLatin1String("piece")) {
        content()->setSection(AppSection::Closet);
        content()->navigator()->push(firstPiece());
    } else if (screen == QLatin1String("tags")) {
        content()->setSection(AppSection::Tags);
    } else if (screen == QLatin1String("lenses")) {
        content()->setSection(AppSection::Lenses);
    } else if (screen == QLatin1String("lens")) {
        const CustomLensPtr lens = addCustomLens();
        if (!lens)
            return false;
        content()->setSection(AppSection::Lenses);
        content()->navigator()->push(Route::lensIntro(lens->lens(), false));
    } else if (screen == QLatin1String("chat")) {
        ProposalDraft draft;
        draft.id = QStringLiteral("p1");
        draft.name = QStringLiteral("Rust scarf");
        draft.category = GarmentCategory::Outer;
        draft.colors = {QStringLiteral("#b16a4a"), QStringLiteral("#f2ead8")};
        draft.origin = QStringLiteral("conversation");
        if (!addMessage(QStringLiteral("user"), QStringLiteral("What goes with the rust cardigan?"), 10) ||
            !addMessage(QStringLiteral("assistant"),
                        QStringLiteral("The linen shirt, and a scarf like this."), 11,
                        {ChatCard::Proposal{draft, {}}}))
            return false;
        content()->setSection(AppSection::Chat);
    } else if (screen == QLatin1String("settings")) {
        content()->setSection(AppSection::Settings);
    } else if (screen == QLatin1String("welcome")) {
        content()->showWelcome();
    } else if (screen == QLatin1String("add")) {
        QTest::keySequence(window, QKeySequence(Qt::CTRL | Qt::Key_N));
    } else if (screen == QLatin1String("edit") || screen == QLatin1String("remove question")) {
        content()->setSection(AppSection::Closet);
        content()->navigator()->push(firstPiece());
        return m_bed->click(screen == QLatin1String("edit") ? QStringLiteral("editButton")
                                                            : QStringLiteral("removeButton")) &&
               layer()->sheet();
    } else if (screen == QLatin1String("picker") || screen == QLatin1String("delete lens question")) {
        if (!open(QStringLiteral("lens")))
            return false;
        return m_bed->click(screen == QLatin1String("picker") ? QStringLiteral("choosePiecesButton")
                                                              : QStringLiteral("deleteLensButton")) &&
               layer()->sheet();
    } else if (screen == QLatin1String("wizard, describe")) {
        return openWizardAt(WizardStep::Describe);
    } else if (screen == QLatin1String("wizard, review")) {
        return openWizardAt(WizardStep::Review);
    } else if (screen == QLatin1String("wizard, name")) {
        return openWizardAt(WizardStep::Name);
    } else if (screen == QLatin1String("wizard, done")) {
        return openWizardAt(WizardStep::Done);
    } else if (screen == QLatin1String("inbox")) {
        if (!addDraft(QStringLiteral("Green top"), QStringLiteral("review"), 20) ||
            !addDraft(QStringLiteral("Unread top"), QStringLiteral("error"), 21))
            return false;
        QTest::keySequence(window, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_N));
        return layer()->sheet();
    } else if (screen == QLatin1String("fill in")) {
        if (!addDraft(QStringLiteral("Unread top"), QStringLiteral("error"), 21))
            return false;
        QTest::keySequence(window, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_N));
        QDialog *inbox = layer()->sheet();
        if (!inbox || !focusByKey(QStringLiteral("draftFillIn")))
            return false;
        pressSpace();
        return layer()->sheet() && layer()->sheet() != inbox;
    } else if (screen == QLatin1String("clear everything question")) {
        content()->setSection(AppSection::Settings);
        return m_bed->click(QStringLiteral("clearEverything")) && layer()->sheet();
    } else {
        qWarning("no screen %s", qPrintable(screen));
        return false;
    }
    return true;
}

QStringList TestKeyboardAudit::auditStop(QWidget *stop)
{
    QStringList faults;
    const QString name = describe(stop);
    // In sight: scrolled to, inside the sheet and the window.
    if (!QTest::qWaitFor([stop] { return outOfSight(stop).isEmpty(); }, 300)) {
        // What is out of sight draws nothing to look at.
        faults << QStringLiteral("%1: %2").arg(name, outOfSight(stop));
        return faults;
    }

    // Its focus drawn because the keyboard brought it there: what shows
    // after the key against the same focus after a press elsewhere. A field
    // shows where typing goes after a click too, so it is held to the ring
    // it draws against no focus at all: a caret alone is not enough.
    const QRect area = areaAround(stop);
    const QImage byKey = grabAround(stop, area);
    if (isField(stop)) {
        stop->clearFocus();
        const QImage none = grabAround(stop, area);
        stop->setFocus(Qt::TabFocusReason);
        keyboardLast();
        const Difference drawn = compare(byKey, none);
        if (drawn.accent < seenPixels)
            faults << QStringLiteral("%1: a field that draws no ring, %2 pixels differ, %3 in the accent")
                          .arg(name)
                          .arg(drawn.changed)
                          .arg(drawn.accent);
    } else {
        pointerLast();
        const QImage byPointer = grabAround(stop, area);
        keyboardLast();
        const Difference drawn = compare(byKey, byPointer);
        if (drawn.changed < seenPixels)
            faults << QStringLiteral("%1: draws the same focus by key as by pointer (%2 pixels differ)")
                          .arg(name)
                          .arg(drawn.changed);
    }
    if (focused() != stop)
        faults << QStringLiteral("%1: lost the focus while looked at").arg(name);
    return faults;
}

void TestKeyboardAudit::everyStopIsInSightDrawsItsFocusAndReadsInOrder_data()
{
    QTest::addColumn<QString>("screen");
    QTest::addColumn<bool>("backwards"); // walked with Shift+Tab
    for (const char *screen : {"closet",
                               "piece",
                               "tags",
                               "lenses",
                               "lens",
                               "chat",
                               "settings",
                               "settings, a local model",
                               "welcome",
                               "add",
                               "edit",
                               "picker",
                               "wizard, describe",
                               "wizard, review",
                               "wizard, name",
                               "wizard, done",
                               "inbox",
                               "fill in",
                               "remove question",
                               "delete lens question",
                               "clear everything question"})
        QTest::newRow(screen) << QString::fromLatin1(screen) << false;
    QTest::newRow("closet, Shift+Tab") << "closet" << true;
    QTest::newRow("settings, Shift+Tab") << "settings" << true;
    QTest::newRow("add, Shift+Tab") << "add" << true;
    // The chat's Instructions open in a popover that Tab leaves: its editor
    // is looked at alone.
    QTest::newRow("instructions editor") << "instructions" << false;
}

void TestKeyboardAudit::everyStopIsInSightDrawsItsFocusAndReadsInOrder()
{
    QFETCH(QString, screen);
    QFETCH(bool, backwards);
    if (screen == QLatin1String("settings, a local model"))
        m_bed->settings().setBackend(StylistBackend::Local);
    QVERIFY(m_bed->openWindow());
    if (screen == QLatin1String("instructions")) {
        QVERIFY(open(QStringLiteral("chat")));
        QVERIFY(focusByKey(QStringLiteral("chatPromptButton")));
        pressSpace();
        QVERIFY(focusByKey(QStringLiteral("promptEditor")));
        const QStringList faults = auditStop(focused());
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral("\n  "))));
        return;
    }
    QVERIFY(open(screen == QLatin1String("settings, a local model") ? QStringLiteral("settings") : screen));
    QCoreApplication::processEvents();

    // A page is walked from the sidebar's mark round the whole window; a
    // sheet from where it opened, round the sheet.
    QWidget *start = layer()->sheet()
                         ? focused()
                         : content()->sidebar()->findChild<QWidget *>(QStringLiteral("sidebarMark"));
    QVERIFY2(start, "nowhere to start the walk");
    if (!layer()->sheet())
        start->setFocus(Qt::TabFocusReason);
    keyboardLast();

    QStringList faults;
    QList<QPointer<QWidget>> stops;
    QWidget *from = start;
    for (int i = 0; i < 150; ++i) {
        QTest::keyClick(from, backwards ? Qt::Key_Backtab : Qt::Key_Tab);
        QCoreApplication::processEvents();
        QWidget *now = focused();
        if (!now) {
            faults << QStringLiteral("Tab from %1 put the focus nowhere").arg(describe(from));
            break;
        }
        if (now == from) {
            faults << QStringLiteral("Tab stays on %1").arg(describe(from));
            break;
        }
        if (now != start && stops.contains(now)) {
            faults << QStringLiteral("the chain goes round without coming back to %1").arg(describe(start));
            break;
        }
        stops.append(now);
        faults << auditStop(now);
        if (now == start)
            break;
        from = now;
    }
    QVERIFY2(!stops.isEmpty(), "Tab went nowhere");
    if (stops.constLast() != start && faults.isEmpty())
        faults << QStringLiteral("Tab never came back to %1").arg(describe(start));

    // Reading order: the chain goes round once, so one step back up is
    // the way round, into the stop read first; any other is out of order.
    // Shift+Tab reads it from the end.
    QList<QWidget *> chain;
    for (const QPointer<QWidget> &stop : std::as_const(stops))
        if (stop)
            chain.append(stop);
    if (backwards)
        std::reverse(chain.begin(), chain.end());
    if (chain.size() > 1) {
        QWidget *first = chain.first();
        for (QWidget *stop : std::as_const(chain))
            if (readingOrder(stop, first) < 0)
                first = stop;
        for (qsizetype i = 0; i < chain.size(); ++i) {
            QWidget *before = chain.at((i + chain.size() - 1) % chain.size());
            QWidget *after = chain.at(i);
            if (after != first && readingOrder(before, after) > 0)
                faults << QStringLiteral("%1 comes after %2 but is read before it")
                              .arg(describe(after), describe(before));
        }
    }

    QStringList walked;
    for (QWidget *stop : std::as_const(chain))
        walked << describe(stop);
    qInfo("%s: %s", qPrintable(screen), qPrintable(walked.join(QStringLiteral(" > "))));
    QVERIFY2(faults.isEmpty(), qPrintable(QStringLiteral("\n  ") + faults.join(QStringLiteral("\n  "))));
}

void TestKeyboardAudit::focusStaysOnTheScreenAfterTheControlGoes_data()
{
    QTest::addColumn<QString>("action");
    // The control that started the flow, when it is still there to go back
    // to; else any control of the screen will do.
    QTest::addColumn<QString>("backTo");
    QTest::newRow("remove a piece") << "remove a piece" << QString();
    QTest::newRow("discard an inbox draft") << "discard an inbox draft" << QString();
    QTest::newRow("discard the inbox's last draft") << "discard the inbox's last draft" << QString();
    QTest::newRow("delete a lens") << "delete a lens" << QString();
    QTest::newRow("stop in the chat") << "stop in the chat" << QString();
    QTest::newRow("try the new lens") << "try the new lens" << QString();
    QTest::newRow("save the edit form by return, opened by key")
        << "save the edit form by return, opened by key"
        << "editButton";
    QTest::newRow("save the edit form by return, opened by click")
        << "save the edit form by return, opened by click"
        << "editButton";
    QTest::newRow("back from a piece") << "back from a piece"
                                       << "closetGrid";
}

void TestKeyboardAudit::focusStaysOnTheScreenAfterTheControlGoes()
{
    QFETCH(QString, action);
    QFETCH(QString, backTo);
    QVERIFY(m_bed->openWindow());
    if (action == QLatin1String("remove a piece")) {
        QVERIFY(open(QStringLiteral("piece")));
        QVERIFY(focusByKey(QStringLiteral("removeButton")));
        pressSpace();
        QVERIFY(layer()->sheet());
        QVERIFY(focusByKey(QStringLiteral("alertRemove")));
        pressSpace();
        QTRY_COMPARE(content()->closetPieces().size(), 2);
    } else if (action.startsWith(QLatin1String("discard"))) {
        QVERIFY(addDraft(QStringLiteral("Green top"), QStringLiteral("review"), 20));
        if (action == QLatin1String("discard an inbox draft"))
            QVERIFY(addDraft(QStringLiteral("Blue top"), QStringLiteral("review"), 21));
        QTest::keySequence(m_bed->window(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_N));
        auto *inbox = qobject_cast<InboxView *>(layer()->sheet());
        QVERIFY(inbox);
        const qsizetype before = content()->inboxDrafts().size();
        // The first draft's, so the one below moves up into its place.
        QAbstractButton *discard =
            inbox->rows().first()->findChild<QAbstractButton *>(QStringLiteral("draftDiscard"));
        QVERIFY(discard);
        discard->setFocus(Qt::TabFocusReason);
        keyboardLast();
        pressSpace();
        if (layer()->sheet() != inbox && focusByKey(QStringLiteral("alertConfirm")))
            pressSpace();
        QTRY_COMPARE(content()->inboxDrafts().size(), before - 1);
        QCOMPARE(layer()->sheet(), inbox);
    } else if (action == QLatin1String("delete a lens")) {
        QVERIFY(open(QStringLiteral("lens")));
        QVERIFY(focusByKey(QStringLiteral("deleteLensButton")));
        pressSpace();
        QVERIFY(layer()->sheet());
        QVERIFY(focusByKey(QStringLiteral("alertDelete")));
        pressSpace();
        QTRY_VERIFY(m_bed->store().customLenses().isEmpty());
    } else if (action == QLatin1String("stop in the chat")) {
        QVERIFY(open(QStringLiteral("chat")));
        content()->chatEngine()->setIsWorking(true);
        QVERIFY(focusByKey(QStringLiteral("stopButton")));
        pressSpace();
        QVERIFY(!content()->chatEngine()->isWorking());
    } else if (action == QLatin1String("try the new lens")) {
        QVERIFY(openWizardAt(WizardStep::Done));
        QVERIFY(focusByKey(QStringLiteral("lensWizardTryIt")));
        pressSpace();
        QTRY_VERIFY(!layer()->sheet());
    } else if (action.startsWith(QLatin1String("save the edit form by return"))) {
        QVERIFY(open(QStringLiteral("piece")));
        if (action.endsWith(QLatin1String("click"))) {
            QVERIFY(m_bed->click(QStringLiteral("editButton")));
        } else {
            QVERIFY(focusByKey(QStringLiteral("editButton")));
            pressSpace();
        }
        QVERIFY(layer()->sheet());
        QVERIFY(focusByKey(QStringLiteral("nameField")));
        QTest::keyClicks(focused(), QStringLiteral(" (washed)"));
        QTest::keyClick(focused(), Qt::Key_Return);
        QTRY_VERIFY(!layer()->sheet());
    } else if (action == QLatin1String("back from a piece")) {
        // Opened from its tile by keyboard.
        QVERIFY(open(QStringLiteral("closet")));
        auto *grid = m_bed->find<ClosetGridView>(QStringLiteral("closetGrid"));
        QVERIFY(grid && grid->model()->rowCount() > 1);
        QVERIFY(focusByKey(QStringLiteral("closetGrid")));
        grid->setCurrentIndex(grid->model()->index(1, 0));
        QTest::keyClick(grid, Qt::Key_Return);
        QTRY_VERIFY(!content()->navigator()->path().isEmpty());
        QTest::keyClick(focused(), Qt::Key_Left, Qt::AltModifier);
        QTRY_VERIFY(content()->navigator()->path().isEmpty());
    } else {
        QFAIL("no such action");
    }

    auto fault = [this, &backTo]() -> QString {
        QWidget *now = focused();
        QWidget *holder = screen();
        if (!now)
            return QStringLiteral("the focus is nowhere");
        if (!holder || !holder->isAncestorOf(now))
            return QStringLiteral("the focus is on %1, outside %2").arg(describe(now), describe(holder));
        if (!now->isEnabled())
            return QStringLiteral("the focus is on %1, which is disabled").arg(describe(now));
        if (!backTo.isEmpty() && now->objectName() != backTo)
            return QStringLiteral("the focus is on %1, not back on %2").arg(describe(now), backTo);
        const QString sight = outOfSight(now);
        return sight.isEmpty() ? QString()
                               : QStringLiteral("the focus is on %1, %2").arg(describe(now), sight);
    };
    const bool settled = QTest::qWaitFor([&fault] { return fault().isEmpty(); }, 1000);
    QVERIFY2(settled, qPrintable(fault()));
}

void TestKeyboardAudit::everyPickerUsedByMouseKeepsItsValueUnderTheWheel_data()
{
    QTest::addColumn<QString>("screen");
    // How many value pickers the screen shows, so a new one is not missed.
    QTest::addColumn<int>("pickers");
    QTest::newRow("closet") << "closet" << 0;
    QTest::newRow("piece") << "piece" << 0;
    QTest::newRow("tags") << "tags" << 0;
    QTest::newRow("lenses") << "lenses" << 0;
    QTest::newRow("lens") << "lens" << 0;
    QTest::newRow("chat") << "chat" << 0;
    QTest::newRow("settings") << "settings" << 0;
    QTest::newRow("settings, a local model") << "settings, a local model" << 1;
    QTest::newRow("add") << "add" << 1;
    QTest::newRow("edit") << "edit" << 1;
    QTest::newRow("picker") << "picker" << 0;
    QTest::newRow("wizard, describe") << "wizard, describe" << 0;
    QTest::newRow("wizard, name") << "wizard, name" << 0;
    QTest::newRow("inbox") << "inbox" << 1;
    QTest::newRow("fill in") << "fill in" << 1;
}

void TestKeyboardAudit::everyPickerUsedByMouseKeepsItsValueUnderTheWheel()
{
    QFETCH(QString, screen);
    QFETCH(int, pickers);
    // The application's style, as the program runs with: it keeps the
    // wheel's rule.
    Theme::setAppearance(AppAppearance::Light);
    // A server listing models, so the settings show the model picker.
    ScriptedModelServer server;
    QVERIFY(server.isListening());
    server.setModels({QStringLiteral("gemma"), QStringLiteral("llama3"), QStringLiteral("qwen")});
    if (screen == QLatin1String("settings, a local model")) {
        m_bed->settings().setBackend(StylistBackend::Local);
        m_bed->settings().setBaseURL(server.baseURL());
        m_bed->settings().setModel(QStringLiteral("llama3"));
    }
    QVERIFY(m_bed->openWindow());
    QVERIFY(open(screen == QLatin1String("settings, a local model") ? QStringLiteral("settings") : screen));
    if (screen == QLatin1String("settings, a local model"))
        QTRY_VERIFY(!m_bed->stylist().localModels().isEmpty());
    QCoreApplication::processEvents();

    const auto valueOf = [](QWidget *picker) {
        if (auto *combo = qobject_cast<QComboBox *>(picker))
            return QVariant(combo->currentText());
        return picker->property("value");
    };
    QList<QPointer<QWidget>> found;
    for (QWidget *w : this->screen()->findChildren<QWidget *>())
        if (ThreadwellStyle::isValuePicker(w) && w->isVisible())
            found.append(w);
    QCOMPARE(found.size(), pickers);

    QStringList faults;
    for (const QPointer<QWidget> &picker : std::as_const(found)) {
        if (!picker)
            continue;
        const QString name = describe(picker);
        // Used by mouse: a combo box picks another choice from its open
        // list; a spin box or slider takes a click.
        if (auto *combo = qobject_cast<QComboBox *>(picker.data())) {
            int other = -1;
            for (int row = 0; row < combo->count() && other < 0; ++row)
                if (row != combo->currentIndex() &&
                    (combo->model()->flags(combo->model()->index(row, 0)) & Qt::ItemIsEnabled))
                    other = row;
            QVERIFY2(other >= 0, qPrintable(name));
            QVERIFY2(testsupport::pickByMouse(combo, other), qPrintable(name));
        } else {
            QTest::mouseClick(picker, Qt::LeftButton);
        }
        QCoreApplication::processEvents();
        if (!picker)
            continue; // the pick rebuilt the row it sat in
        for (int notches : {1, -1}) {
            const QVariant before = valueOf(picker);
            testsupport::wheelNotch(picker, notches);
            QCoreApplication::processEvents();
            if (picker && valueOf(picker) != before)
                faults << QStringLiteral("%1: one notch %2 changed %3 to %4")
                              .arg(name, notches > 0 ? QStringLiteral("up") : QStringLiteral("down"),
                                   before.toString(), valueOf(picker).toString());
        }
    }
    QVERIFY2(faults.isEmpty(), qPrintable(QStringLiteral("\n  ") + faults.join(QStringLiteral("\n  "))));
}

QTEST_MAIN(TestKeyboardAudit)
#include "tst_keyboardaudit.moc"
