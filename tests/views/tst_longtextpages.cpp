#include "chat/chatengine.h"
#include "model/chatmessage.h"
#include "model/customlens.h"
#include "model/lens.h"
#include "model/lensresult.h"
#include "scriptedmodelserver.h"
#include "testsupport.h"
#include "views/chat/chatcardview.h"
#include "views/closet/itemdetailview.h"
#include "views/closet/tagchip.h"
#include "views/closet/tagsview.h"
#include "views/lens/lensintroview.h"
#include "views/lens/resultview.h"
#include "views/settings/settingsview.h"
#include "views/shared/chip.h"
#include "views/shared/filterchip.h"
#include "views/shared/plaintext.h"
#include "views/shared/textblock.h"
#include "views/shared/theme.h"
#include "views/shared/themedpicker.h"
#include "views/shell/contentview.h"
#include "views/shell/navigator.h"
#include "views/shell/pagehost.h"
#include "windowtestbed.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAccessible>
#include <QHelpEvent>
#include <QLineEdit>
#include <QScreen>
#include <QTest>
#include <QToolTip>
#include <QVBoxLayout>

using testsupport::WindowTestBed;

// Outside text other than names (tags, materials, brands, a result's scope,
// a model's id), typed, pasted, stored or from a model, at 100 and 300
// characters and as 30,000 pasted, in letters and in CJK, on every page,
// chip, card and picker that shows it: every control lies inside its box and
// inside the window, and the text is cut with an ellipsis where it has not
// the room. (A long tag's chip was laid out whole: its remove button sat two
// thousand pixels right of the window.)
class TestLongTextPages : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void everyControlStaysInsideItsBox_data();
    void everyControlStaysInsideItsBox();
    void chipsCutTheirTextAndKeepTheirMinimumSmall();
    void nothingHeardOrTippedHoldsAWholeLongText_data();
    void nothingHeardOrTippedHoldsAWholeLongText();

private:
    // Opens `place` with `text` in every text it shows; the window or sheet
    // to look in, or null.
    QWidget *openWithText(const QString &place, const QString &text);
    void onPiecePage(const QString &kind, const QString &text);
    void onTagsPage(const QString &text);
    void onLensPage(const QString &text);
    void onResultPage(const QString &text);
    void onCustomLensPage(const QString &kind, const QString &text);
    void onLensesPage(const QString &kind, const QString &text);
    void inPiecePicker(const QString &text);
    void inChatCard(const QString &kind, const QString &text);
    void inModelPicker(const QString &text);

    GarmentPtr addPiece(const QString &name, const QStringList &tags,
                        const QString &material = QStringLiteral("Linen"), const QString &brand = QString(),
                        const QString &notes = QString());
    ContentView *content() const { return m_bed->content(); }

    std::unique_ptr<WindowTestBed> m_bed;
};

namespace {

constexpr QChar ellipsis(0x2026);

// `length` characters of words in letters, or of CJK characters.
QString longText(qsizetype length, bool cjk)
{
    if (cjk)
        return testsupport::cjkText(length);
    QString text;
    text.reserve(length + 64);
    while (text.size() < length)
        text += QStringLiteral("organic cotton and recycled polyester blend with elastane ");
    return text.left(length).trimmed();
}

// Everything under `root` that lies past its parent's sides, or past the
// window's: a control there is cut or out of reach. (Below its parent's foot
// a widget may go: a page's column scrolls down, never across.)
QStringList outsideTheirBoxes(QWidget *root)
{
    QWidget *window = root->window();
    QStringList outside;
    for (QWidget *w : root->findChildren<QWidget *>()) {
        if (w->isWindow() || !w->isVisibleTo(window) || w->size().isEmpty())
            continue;
        const QRect box = w->geometry();
        const QRect inWindow(w->mapTo(window, QPoint(0, 0)), w->size());
        const bool inParent = box.left() >= 0 && box.right() < w->parentWidget()->width();
        const bool inView = inWindow.left() >= 0 && inWindow.right() < window->width();
        if (!inParent || !inView)
            outside << QStringLiteral("%1 (%2) at x %3, %4 wide in %5 wide %6")
                           .arg(w->objectName(), QString::fromLatin1(w->metaObject()->className()))
                           .arg(inWindow.x())
                           .arg(w->width())
                           .arg(w->parentWidget()->width())
                           .arg(w->parentWidget()->objectName());
    }
    return outside;
}

// The scrolling view `w` lies in, if any.
QWidget *viewportOf(QWidget *w)
{
    for (QWidget *up = w->parentWidget(); up; up = up->parentWidget()) {
        if (auto *area = qobject_cast<QAbstractScrollArea *>(up->parentWidget());
            area && area->viewport() == up)
            return up;
    }
    return nullptr;
}

// Whether `w` lies across inside the window and inside the viewport it
// scrolls in (and, `scrolledTo`, up and down too: the area scrolled to it).
bool inSight(QWidget *w, bool scrolledTo = false)
{
    const auto inside = [scrolledTo](const QRect &outer, const QRect &inner) {
        return inner.left() >= outer.left() && inner.right() <= outer.right() &&
               (!scrolledTo || (inner.top() >= outer.top() && inner.bottom() <= outer.bottom()));
    };
    QWidget *window = w->window();
    if (!inside(window->rect(), QRect(w->mapTo(window, QPoint(0, 0)), w->size())))
        return false;
    QWidget *viewport = viewportOf(w);
    return !viewport || inside(viewport->rect(), QRect(w->mapTo(viewport, QPoint(0, 0)), w->size()));
}

// A block of text shows at most `lines` lines of `text`, the last one ending
// in an ellipsis when a long text did not fit.
void shownCut(TextBlock *block, int lines, const QString &text)
{
    const QStringList shown = block->lines(block->width());
    QVERIFY2(!shown.isEmpty() && shown.size() <= lines, qPrintable(QString::number(shown.size())));
    if (text.size() > 1000)
        QVERIFY2(shown.last().endsWith(ellipsis), qPrintable(shown.last().left(80)));
}

Lens builtIn(const QString &id)
{
    for (const Lens &lens : Lens::builtIns())
        if (lens.id == id)
            return lens;
    return {};
}

void settle()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
}

// The tip `w` shows as the pointer rests on it, as shown; empty for none.
QString tipOf(QWidget *w)
{
    QToolTip::hideText();
    if (!QTest::qWaitFor([] { return !QToolTip::isVisible(); }))
        return QStringLiteral("(a tip that never went)");
    QHelpEvent help(QEvent::ToolTip, QPoint(8, w->height() / 2), w->mapToGlobal(QPoint(8, 8)));
    QApplication::sendEvent(w, &help);
    const QString tip = QToolTip::isVisible() ? testsupport::shownToolTip(QToolTip::text()) : QString();
    QToolTip::hideText();
    return tip;
}

} // namespace

namespace {

// Whether `shown` holds more of the long `text` than a cut keeps (a cut
// keeps less than longestToolTip code units of it), or is longer than a few
// cut texts with the words around them ("Brand: …", "…, Ready to check").
bool holdsWhole(const QString &shown, const QString &text)
{
    return shown.contains(QStringView(text).left(longestToolTip)) || shown.size() > 4 * longestToolTip;
}

// What a screen reader hears of `heard`: its name, its description, and its
// value unless it is a field (what a field holds is the user's, and whole).
void noteHeard(QStringList &whole, const QString &where, QAccessibleInterface *heard, const QString &text)
{
    const std::pair<QAccessible::Text, const char *> kinds[] = {{QAccessible::Name, "name"},
                                                                {QAccessible::Description, "description"},
                                                                {QAccessible::Value, "value"}};
    for (const auto &[kind, what] : kinds) {
        if (kind == QAccessible::Value && heard->state().editable)
            continue;
        const QString said = heard->text(kind);
        if (holdsWhole(said, text))
            whole << QStringLiteral("%1's %2 (%3 long)").arg(where, QLatin1String(what)).arg(said.size());
    }
}

// Every tooltip under `root` that shows more than the cut, and every name,
// description or value assistive technology is given there (a list's rows
// among them) that holds the whole of the long `text`: Qt lays a tooltip out
// whole as the pointer rests, and a screen reader reads a name out whole.
QStringList wholeTexts(QWidget *root, const QString &text)
{
    QStringList whole;
    QList<QWidget *> widgets = root->findChildren<QWidget *>();
    widgets.prepend(root);
    for (QWidget *w : std::as_const(widgets)) {
        const QString where =
            QStringLiteral("%1 (%2)").arg(w->objectName(), QString::fromLatin1(w->metaObject()->className()));
        const QString tip = testsupport::shownToolTip(w->toolTip());
        if (tip.size() > longestToolTip)
            whole << QStringLiteral("%1's tooltip (%2 long)").arg(where).arg(tip.size());
        QAccessibleInterface *heard = QAccessible::queryAccessibleInterface(w);
        if (!heard)
            continue;
        noteHeard(whole, where, heard, text);
        for (int i = 0; i < heard->childCount(); ++i) {
            QAccessibleInterface *part = heard->child(i);
            if (part && !part->object())
                noteHeard(whole, where + QStringLiteral(" row %1").arg(i), part, text);
        }
    }
    return whole;
}

} // namespace

#define VERIFY_INSIDE(root)                                                                                  \
    do {                                                                                                     \
        const QStringList outside = outsideTheirBoxes(root);                                                 \
        QVERIFY2(outside.isEmpty(), qPrintable(outside.join(QStringLiteral("; "))));                         \
    } while (false)

void TestLongTextPages::initTestCase()
{
    Theme::setReducedMotion(true);
}

void TestLongTextPages::init()
{
    m_bed = std::make_unique<WindowTestBed>();
    QVERIFY(m_bed->isValid());
}

void TestLongTextPages::cleanup()
{
    m_bed.reset();
}

GarmentPtr TestLongTextPages::addPiece(const QString &name, const QStringList &tags, const QString &material,
                                       const QString &brand, const QString &notes)
{
    Garment::Row row = WindowTestBed::pieceRow(name, GarmentCategory::Tops, {QStringLiteral("#6f8a4e")});
    row.tags = tags;
    row.material = material;
    row.brand = brand;
    row.notes = notes;
    return m_bed->addPiece(row);
}

void TestLongTextPages::everyControlStaysInsideItsBox_data()
{
    QTest::addColumn<QString>("place");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("text");
    const QList<std::pair<const char *, QStringList>> places{
        {"piece page", {"tag", "material", "brand", "notes"}},
        {"tags page", {"tag"}},
        {"lens page", {"tag"}},
        {"result page", {"scope"}},
        {"chat card", {"tag", "material", "brand"}},
        {"model picker", {"model id"}},
        {"custom lens page", {"tagline", "description"}},
        {"lenses page", {"lens name", "tagline", "description"}},
        {"piece picker", {"search"}},
    };
    for (const auto &[place, kinds] : places) {
        for (const QString &kind : kinds) {
            for (qsizetype length : {100, 300, 30000}) {
                for (bool cjk : {false, true}) {
                    QTest::addRow("%s, %s of %lld %s", place, qPrintable(kind), qlonglong(length),
                                  cjk ? "CJK" : "letters")
                        << QString::fromLatin1(place) << kind << longText(length, cjk);
                }
            }
        }
    }
}

void TestLongTextPages::everyControlStaysInsideItsBox()
{
    QFETCH(QString, place);
    QFETCH(QString, kind);
    QFETCH(QString, text);
    if (place == QLatin1String("piece page"))
        onPiecePage(kind, text);
    else if (place == QLatin1String("tags page"))
        onTagsPage(text);
    else if (place == QLatin1String("lens page"))
        onLensPage(text);
    else if (place == QLatin1String("result page"))
        onResultPage(text);
    else if (place == QLatin1String("chat card"))
        inChatCard(kind, text);
    else if (place == QLatin1String("custom lens page"))
        onCustomLensPage(kind, text);
    else if (place == QLatin1String("lenses page"))
        onLensesPage(kind, text);
    else if (place == QLatin1String("piece picker"))
        inPiecePicker(text);
    else
        inModelPicker(text);
}

void TestLongTextPages::onPiecePage(const QString &kind, const QString &text)
{
    const GarmentPtr piece =
        addPiece(QStringLiteral("Linen shirt"),
                 kind == QLatin1String("tag") ? QStringList{text, "breezy"} : QStringList{"breezy"},
                 kind == QLatin1String("material") ? text : QStringLiteral("Linen"),
                 kind == QLatin1String("brand") ? text : QStringLiteral("Arket"),
                 kind == QLatin1String("notes") ? text : QString());
    QVERIFY(piece && m_bed->openWindow());
    content()->navigator()->push(Route::garment(piece->id()));
    auto *page = qobject_cast<ItemDetailView *>(content()->currentPage());
    QVERIFY(page);
    settle();
    VERIFY_INSIDE(page);
    // The column asks for no more than it may take: its rows are laid out
    // at the width asked for, and a long tag, name or brand had the notes
    // laid out at up to three times the column's width as the page opened.
    auto *column = page->findChild<QWidget *>(QStringLiteral("pieceDetailColumn"));
    QVERIFY(column);
    QVERIFY2(column->sizeHint().width() <= column->maximumWidth(),
             qPrintable(QString::number(column->sizeHint().width())));
    if (kind == QLatin1String("notes")) {
        // The notes take a screenful of lines at most, not every line of
        // notes of any length.
        auto *notes = page->findChild<TextBlock *>(QStringLiteral("notesText"));
        QVERIFY(notes && notes->isVisible());
        shownCut(notes, 40, text);
        return;
    }
    if (kind != QLatin1String("tag"))
        return;

    QList<itemdetailparts::TagChip *> chips = page->findChildren<itemdetailparts::TagChip *>();
    QCOMPARE(chips.size(), 2);
    itemdetailparts::TagChip *chip = chips.first();
    QCOMPARE(chip->tag(), text);
    // Nor does a tag's chip ask for more than the column.
    QVERIFY2(chip->sizeHint().width() <= column->maximumWidth(),
             qPrintable(QString::number(chip->sizeHint().width())));
    QVERIFY(chip->shownTag() == text || chip->shownTag().endsWith(ellipsis));
    QVERIFY(chip->shownTag().size() < 300);
    QCOMPARE(chips.last()->shownTag(), QStringLiteral("breezy"));
    // A tag shown cut is shown whole in its tip, as the tip rule cuts it; a
    // tag shown whole has none.
    QCOMPARE(tipOf(chip),
             chip->shownTag() == text ? QString() : testsupport::shownToolTip(plainToolTip(text)));
    QCOMPARE(tipOf(chips.last()), QString());

    // Tab reaches the remove button where it can be seen, ring and all.
    QAbstractButton *remove = chip->removeButton();
    for (int i = 0; i < 60 && QApplication::focusWidget() != remove; ++i)
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : m_bed->top(),
                        Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), remove);
    settle();
    QVERIFY(inSight(remove, true));
    // And a click there removes the tag.
    QTest::mouseClick(remove, Qt::LeftButton);
    QTRY_COMPARE(piece->tags(), QStringList{QStringLiteral("breezy")});
}

void TestLongTextPages::onTagsPage(const QString &text)
{
    QVERIFY(addPiece(QStringLiteral("Linen shirt"), {text, QStringLiteral("breezy")}));
    QVERIFY(addPiece(QStringLiteral("Linen trousers"), {QStringLiteral("breezy"), QStringLiteral("office")}));
    QVERIFY(m_bed->openWindow());
    content()->setSection(AppSection::Tags);
    auto *page = qobject_cast<TagsView *>(content()->currentPage());
    QVERIFY(page);
    settle();
    VERIFY_INSIDE(page);
    FilterChip *longChip = nullptr;
    for (FilterChip *chip : page->findChildren<FilterChip *>(QStringLiteral("tagFilter"))) {
        // Every chip shows where it is; the short ones whole.
        QVERIFY2(inSight(chip), qPrintable(chip->label().left(40)));
        if (chip->property("tag").toString() == text)
            longChip = chip;
        else
            QCOMPARE(chip->shownLabel(), chip->label());
    }
    QVERIFY(longChip);
    QVERIFY(longChip->shownLabel().endsWith(ellipsis));

    // Chosen, it shows again in the summary row beside the count, cut there.
    QTest::mouseClick(longChip, Qt::LeftButton);
    settle();
    VERIFY_INSIDE(page);
    auto *chosen = page->findChild<Chip *>(QStringLiteral("selectedTag"));
    QVERIFY(chosen);
    QVERIFY(inSight(chosen));
    QVERIFY(chosen->shownText().endsWith(ellipsis));
}

void TestLongTextPages::onLensPage(const QString &text)
{
    QVERIFY(addPiece(QStringLiteral("Linen shirt"), {text, QStringLiteral("breezy")}));
    QVERIFY(addPiece(QStringLiteral("Linen trousers"), {QStringLiteral("breezy")}));
    QVERIFY(m_bed->openWindow());
    content()->setSection(AppSection::Lenses);
    content()->navigator()->push(Route::lensIntro(builtIn(QStringLiteral("palette")), false));
    auto *page = qobject_cast<LensIntroView *>(content()->currentPage());
    QVERIFY(page);
    settle();
    VERIFY_INSIDE(page);
    const QList<FilterChip *> chips = page->findChildren<FilterChip *>(QStringLiteral("tagChip"));
    QCOMPARE(chips.size(), 2);
    for (FilterChip *chip : chips) {
        QVERIFY(inSight(chip));
        if (chip->label() == text)
            QVERIFY(chip->shownLabel() == text || chip->shownLabel().endsWith(ellipsis));
        else
            QCOMPARE(chip->shownLabel(), chip->label());
    }
}

void TestLongTextPages::onResultPage(const QString &text)
{
    QVERIFY(addPiece(QStringLiteral("Linen shirt"), {}));
    QVERIFY(m_bed->openWindow());
    const Lens lens = builtIn(QStringLiteral("palette"));
    LensResult result;
    result.kind = ResultKind::Palette;
    result.title = QStringLiteral("Your palette");
    result.scope = text;
    content()->setSection(AppSection::Lenses);
    content()->navigator()->push(Route::result(lens, result));
    auto *page = qobject_cast<ResultView *>(content()->currentPage());
    QVERIFY(page);
    settle();
    VERIFY_INSIDE(page);
    // The scope takes the room the lens's name and chip leave: they show whole.
    auto *name = page->findChild<TextBlock *>(QStringLiteral("resultLensName"));
    QVERIFY(name);
    QCOMPARE(name->lines(name->width()), QStringList{lens.name});
    auto *knows = page->findChild<Chip *>(QStringLiteral("resultLensKnows"));
    QVERIFY(knows);
    QCOMPARE(knows->shownText(), lens.knows);
    auto *subtitle = page->findChild<TextBlock *>(QStringLiteral("resultSubtitle"));
    QVERIFY(subtitle);
    QVERIFY(inSight(subtitle));
    const QString shown = subtitle->lines(subtitle->width()).value(0);
    QVERIFY(shown.endsWith(ellipsis));
    QVERIFY(shown.size() < 300);
}

namespace {

// A lens as the wizard stores it: its name and tagline typed or written by
// a model, its description typed or pasted.
CustomLensPtr customLens(const QString &kind, const QString &text)
{
    return std::make_shared<CustomLens>(
        kind == QLatin1String("lens name") ? text : QStringLiteral("Office lines"),
        kind == QLatin1String("tagline") ? text : QStringLiteral("Pair and group pieces by colour"),
        kind == QLatin1String("description") ? text : QStringLiteral("Dress me for the office."), Tone::Sage,
        QStringLiteral("sparkles"), ResultKind::Outfit);
}

} // namespace

void TestLongTextPages::onCustomLensPage(const QString &kind, const QString &text)
{
    QVERIFY(addPiece(QStringLiteral("Linen shirt"), {}));
    const CustomLensPtr lens = customLens(kind, text);
    QVERIFY(m_bed->store().insert(lens) && m_bed->store().save());
    QVERIFY(m_bed->openWindow());
    content()->setSection(AppSection::Lenses);
    content()->navigator()->push(Route::lensIntro(lens->lens(), false));
    auto *page = qobject_cast<LensIntroView *>(content()->currentPage());
    QVERIFY(page);
    settle();
    VERIFY_INSIDE(m_bed->top());
    // Only the lines shown are laid out: the tagline on two, the description
    // on as many as the wizard's review shows. (Both were laid out whole: a
    // 30,000-character tagline held the page back for a second or more.)
    auto *block = page->findChild<TextBlock *>(
        kind == QLatin1String("tagline") ? QStringLiteral("lensTagline") : QStringLiteral("lensBlurb"));
    QVERIFY(block);
    QVERIFY(inSight(block));
    shownCut(block, kind == QLatin1String("tagline") ? 2 : 12, text);
}

void TestLongTextPages::onLensesPage(const QString &kind, const QString &text)
{
    QVERIFY(addPiece(QStringLiteral("Linen shirt"), {}));
    QVERIFY(m_bed->store().insert(customLens(kind, text)) && m_bed->store().save());
    QVERIFY(m_bed->openWindow());
    content()->setSection(AppSection::Lenses);
    settle();
    VERIFY_INSIDE(m_bed->top());
    // Each card asks for no more than the width its list gives it: a layout
    // asks for a card's lines at the width the card asks for, and a lens of
    // 30,000-character texts had them laid out at up to 1,100 points, in a
    // card of 440, at every visit.
    const QList<QWidget *> cards =
        content()->currentPage()->findChildren<QWidget *>(QStringLiteral("lensCard"));
    QVERIFY(cards.size() > 5);
    for (QWidget *card : cards) {
        QVERIFY(inSight(card));
        QVERIFY2(
            card->sizeHint().width() <= card->width(),
            qPrintable(
                QStringLiteral("%1 wide, asks for %2").arg(card->width()).arg(card->sizeHint().width())));
    }
}

void TestLongTextPages::inPiecePicker(const QString &text)
{
    QVERIFY(addPiece(QStringLiteral("Linen shirt"), {}));
    QVERIFY(addPiece(QStringLiteral("Wool trousers"), {}));
    QVERIFY(m_bed->openWindow());
    content()->setSection(AppSection::Lenses);
    content()->navigator()->push(Route::lensIntro(builtIn(QStringLiteral("palette")), false));
    QVERIFY(qobject_cast<LensIntroView *>(content()->currentPage()));
    settle();
    QVERIFY(m_bed->click(QStringLiteral("choosePiecesButton")));
    QWidget *sheet = content()->host().sheet();
    QVERIFY(sheet);
    QVERIFY(QTest::qWaitForWindowExposed(sheet));
    auto *field = sheet->findChild<QLineEdit *>(QStringLiteral("pickerSearch"));
    QVERIFY(field);
    // Pasted: nothing matches, and the empty state quotes it.
    field->setText(text);
    settle();
    VERIFY_INSIDE(sheet);
    auto *noMatch = sheet->findChild<QWidget *>(QStringLiteral("pickerNoMatch"));
    QVERIFY(noMatch && noMatch->isVisible());
    auto *message = noMatch->findChild<TextBlock *>(QStringLiteral("emptyStateMessage"));
    QVERIFY(message);
    // Cut where it has no more room. (A 30,000-character search was laid
    // out whole, a second's pause on each change.)
    shownCut(message, 4, text);
}

void TestLongTextPages::inChatCard(const QString &kind, const QString &text)
{
    ContentView *shown = m_bed->openContent();
    QVERIFY(shown);
    PageHost &host = shown->host();
    ChatEngine *engine = host.chatEngine();
    QVERIFY(engine);
    // A proposal as stored from a model's answer (or from before any cap).
    const ProposalDraft draft(
        QStringLiteral("p1"), QStringLiteral("Linen shirt"), GarmentCategory::Tops,
        {QStringLiteral("#6f8a4e")}, kind == QLatin1String("material") ? text : QStringLiteral("Linen"),
        kind == QLatin1String("brand") ? text : QStringLiteral("Arket"), {QStringLiteral("summer")},
        kind == QLatin1String("tag") ? QStringList{text, "breezy"} : QStringList{"breezy"}, 89.0,
        std::nullopt, std::nullopt, std::nullopt, QStringLiteral("chat"));
    auto message = std::make_shared<ChatMessage>(QStringLiteral("assistant"), QStringLiteral("Here you go."),
                                                 QStringList(), QStringList());
    QVERIFY(message->setCards({ChatCard::Proposal{draft, std::nullopt}}));
    QVERIFY(m_bed->store().insert(message) && m_bed->store().save());

    // A chat column's width.
    QWidget column;
    auto *rows = new QVBoxLayout(&column);
    column.resize(640, 900);
    auto *card = new ChatCardView(message->cards().first(), message, *engine, host, &column);
    rows->addWidget(card);
    rows->addStretch(1);
    column.show();
    QVERIFY(QTest::qWaitForWindowExposed(&column));
    settle();
    VERIFY_INSIDE(&column);
    if (kind == QLatin1String("tag")) {
        const QList<Chip *> chips = card->findChildren<Chip *>();
        const auto tagChip =
            std::find_if(chips.cbegin(), chips.cend(), [&text](const Chip *c) { return c->text() == text; });
        QVERIFY(tagChip != chips.cend());
        QVERIFY((*tagChip)->shownText().endsWith(ellipsis));
    }
}

void TestLongTextPages::inModelPicker(const QString &text)
{
    ScriptedModelServer server;
    QVERIFY(server.isListening());
    server.setModels({QStringLiteral("qwen"), text});
    m_bed->settings().setBackend(StylistBackend::Local);
    m_bed->settings().setBaseURL(server.baseURL());
    m_bed->settings().setModel(text);
    QVERIFY(m_bed->openWindow());
    content()->setSection(AppSection::Settings);
    auto *page = qobject_cast<SettingsView *>(content()->rootPage());
    QVERIFY(page);
    auto *picker = m_bed->find<ThemedPicker>(QStringLiteral("modelPicker"));
    QVERIFY(picker);
    QTRY_VERIFY(picker->isVisible());
    QCOMPARE(picker->currentText(), text);
    settle();
    VERIFY_INSIDE(page);
    QVERIFY2(inSight(picker), qPrintable(QStringLiteral("%1 wide at x %2 in %3 wide")
                                             .arg(picker->width())
                                             .arg(picker->mapTo(picker->window(), QPoint()).x())
                                             .arg(picker->window()->width())));

    // Its list opens inside the screen, each row cut where it ends.
    picker->showPopup();
    QTRY_VERIFY(picker->view()->isVisible());
    const QRect screen = picker->screen()->availableGeometry();
    QWidget *popup = picker->view()->window();
    QVERIFY2(screen.contains(popup->geometry()),
             qPrintable(QStringLiteral("%1 wide at x %2").arg(popup->width()).arg(popup->x())));
    QTest::keyClick(picker->view(), Qt::Key_Escape);
    QTRY_VERIFY(!picker->view()->isVisible());
}

void TestLongTextPages::nothingHeardOrTippedHoldsAWholeLongText_data()
{
    QTest::addColumn<QString>("place");
    QTest::addColumn<QString>("text");
    const QStringList places{QStringLiteral("closet"),        QStringLiteral("piece page"),
                             QStringLiteral("edit sheet"),    QStringLiteral("inbox"),
                             QStringLiteral("lenses"),        QStringLiteral("custom lens page"),
                             QStringLiteral("garments card"), QStringLiteral("search card")};
    for (const QString &place : places) {
        for (bool cjk : {false, true}) {
            QTest::addRow("%s, 30,000 %s", qPrintable(place), cjk ? "CJK" : "letters")
                << place << longText(30000, cjk);
        }
    }
}

QWidget *TestLongTextPages::openWithText(const QString &place, const QString &text)
{
    // A piece whose every short text is long: its name, brand, material
    // and a tag; a draft of the inbox too.
    const bool draft = place == QLatin1String("inbox");
    Garment::Row row = WindowTestBed::pieceRow(text, GarmentCategory::Tops, {QStringLiteral("#6f8a4e")}, 0,
                                               draft ? QStringLiteral("review") : QStringLiteral("ready"));
    row.material = text;
    row.brand = text;
    row.tags = {text, QStringLiteral("breezy")};
    const GarmentPtr piece = m_bed->addPiece(row);
    if (!piece)
        return nullptr;
    // And a lens whose name, tagline and description are long.
    const CustomLensPtr lens = std::make_shared<CustomLens>(text, text, text, Tone::Sage,
                                                            QStringLiteral("sparkles"), ResultKind::Outfit);
    if (!m_bed->store().insert(lens) || !m_bed->store().save() || !m_bed->openWindow())
        return nullptr;
    QWidget *top = m_bed->top();
    if (place == QLatin1String("closet")) {
        content()->setSection(AppSection::Closet);
    } else if (place == QLatin1String("piece page") || place == QLatin1String("edit sheet")) {
        content()->navigator()->push(Route::garment(piece->id()));
        if (place == QLatin1String("edit sheet")) {
            if (!m_bed->click(QStringLiteral("editButton")))
                return nullptr;
            top = content()->host().sheet();
        }
    } else if (draft) {
        QTest::keySequence(top, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_N));
        top = content()->host().sheet();
    } else if (place == QLatin1String("lenses")) {
        content()->setSection(AppSection::Lenses);
    } else if (place == QLatin1String("custom lens page")) {
        content()->setSection(AppSection::Lenses);
        content()->navigator()->push(Route::lensIntro(lens->lens(), false));
    } else {
        // A chat card as stored from a model's answer: the pieces it found,
        // or the pages a web search found.
        PageHost &host = content()->host();
        ChatEngine *engine = host.chatEngine();
        if (!engine)
            return nullptr;
        const ChatCard card =
            place == QLatin1String("garments card")
                ? ChatCard(ChatCard::Garments{QStringLiteral("g1"), text, {piece->id()}})
                : ChatCard(ChatCard::Search{
                      QStringLiteral("s1"),
                      text,
                      {SearchHit{text, QStringLiteral("https://example.com/") + text, text, text}}});
        auto message = std::make_shared<ChatMessage>(
            QStringLiteral("assistant"), QStringLiteral("Found these."), QStringList(), QStringList());
        if (!message->setCards({card}) || !m_bed->store().insert(message) || !m_bed->store().save())
            return nullptr;
        auto *column = new QWidget(content());
        column->setObjectName(QStringLiteral("chatColumn"));
        column->setWindowFlag(Qt::Window);
        column->resize(640, 900);
        auto *rows = new QVBoxLayout(column);
        rows->addWidget(new ChatCardView(message->cards().first(), message, *engine, host, column));
        rows->addStretch(1);
        column->show();
        if (!QTest::qWaitForWindowExposed(column))
            return nullptr;
        top = column;
    }
    if (top && !QTest::qWaitForWindowExposed(top))
        return nullptr;
    settle();
    return top;
}

void TestLongTextPages::nothingHeardOrTippedHoldsAWholeLongText()
{
    // Every text is cut where it shows, and so is what its tooltip shows and
    // what a screen reader is given of it: a found piece's tile with a tooltip
    // of 30,000 CJK characters froze the window 3.8 s as the pointer rested,
    // and the Run button, the lens page's labels and its tag chips, and the
    // inbox's draft rows were named by the whole text.
    QFETCH(QString, place);
    QFETCH(QString, text);
    QWidget *shown = openWithText(place, text);
    QVERIFY(shown);
    const QStringList whole = wholeTexts(shown, text);
    QVERIFY2(whole.isEmpty(), qPrintable(whole.join(QStringLiteral("; "))));
}

void TestLongTextPages::chipsCutTheirTextAndKeepTheirMinimumSmall()
{
    // Each chip of the kit, alone in a narrow box: its least width is a few
    // letters, its size hint no wider than any window, and it shows a cut.
    const QString text = longText(30000, true);
    QWidget box;
    box.resize(200, 100);
    auto *column = new QVBoxLayout(&box);
    auto *chip = new Chip(text, Tone::Sage, false, &box);
    auto *filter = new FilterChip(text, false, &box);
    auto *tag = new itemdetailparts::TagChip(text, &box);
    for (QWidget *w :
         {static_cast<QWidget *>(chip), static_cast<QWidget *>(filter), static_cast<QWidget *>(tag)}) {
        column->addWidget(w);
        QVERIFY(w->minimumSizeHint().width() < 120);
        QVERIFY(w->sizeHint().width() <= Chip::widestText + 100);
    }
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    VERIFY_INSIDE(&box);
    QVERIFY(chip->shownText().endsWith(ellipsis));
    QVERIFY(filter->shownLabel().endsWith(ellipsis));
    QVERIFY(tag->shownTag().endsWith(ellipsis));
    // A text shown cut shows whole in the tip, cut there as every tip is.
    const QString tip = testsupport::shownToolTip(plainToolTip(text));
    QCOMPARE(tipOf(chip), tip);
    QCOMPARE(tipOf(tag), tip);
    // A chip asks for no more than the width it may take.
    chip->setMaximumWidth(150);
    QCOMPARE(chip->sizeHint().width(), 150);
    // A short text shows whole, keeps its width and has no tip.
    auto *whole = new Chip(QStringLiteral("Tops"), std::nullopt, false, &box);
    column->addWidget(whole);
    QTRY_VERIFY(whole->isVisible());
    QCOMPARE(whole->minimumSizeHint(), whole->sizeHint());
    QCOMPARE(tipOf(whole), QString());
}

QTEST_MAIN(TestLongTextPages)
#include "tst_longtextpages.moc"
