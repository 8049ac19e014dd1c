#include "app/mainwindow.h"
#include "chat/chatengine.h"
#include "focusmarks.h"
#include "model/chatcard.h"
#include "model/chatmessage.h"
#include "model/customlens.h"
#include "model/lens.h"
#include "model/lensrun.h"
#include "scriptedmodelserver.h"
#include "testsupport.h"
#include "views/chat/messagetext.h"
#include "views/shared/contrast.h"
#include "views/shared/photothumbnails.h"
#include "views/shared/textblock.h"
#include "views/shared/theme.h"
#include "views/shell/contentview.h"
#include "views/shell/navigator.h"
#include "windowtestbed.h"

#include <QAbstractButton>
#include <QApplication>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QStaticText>
#include <QTest>

using testsupport::WindowTestBed;

// What the eye gets, read from the window's pixels in both appearances: the
// focus rings against what they lie on, the small texts that must be read,
// and a text selection against the field it lies in. On a real temporary
// store, in the whole window.
class TestDrawnContrast : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void focusRingStandsOutFromWhatItLiesOn_data();
    void focusRingStandsOutFromWhatItLiesOn();
    void measureReadsWhatTheEyeGets();
    void smallTextReads_data();
    void smallTextReads();
    void selectionStandsOutFromItsField_data();
    void selectionStandsOutFromItsField();
    void topBarDrawsWholeGlyphs_data();
    void topBarDrawsWholeGlyphs();
    void fieldDrawsWholeGlyphs_data();
    void fieldDrawsWholeGlyphs();

private:
    // Opens the window in this appearance (the settings say so too, so the
    // settings page shows it chosen) on a page: "welcome", a section's raw
    // name, or "add" (the add form).
    bool openOn(bool dark, const QString &page);
    ContentView *content() const { return m_bed->content(); }
    // Seeds the store for a scene (three tagged pieces, a draft in the
    // inbox, and what the scene needs), opens it and finds the visible text
    // of this object name that starts so; null when it never shows.
    QWidget *showSmallText(bool dark, const QString &scene, const QString &name, const QString &starts);

    std::unique_ptr<ScriptedModelServer> m_server;
    std::unique_ptr<WindowTestBed> m_bed;
    QObject m_nowhere;
};

namespace {

// The most common colour of an image, or of the pixels `keep` lets through.
QColor mostCommon(const QImage &image, const std::function<bool(int, int)> &keep = {})
{
    QHash<QRgb, int> counts;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (!keep || keep(x, y))
                ++counts[image.pixel(x, y)];
    QRgb most = 0;
    int mostCount = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > mostCount) {
            most = it.key();
            mostCount = it.value();
        }
    }
    return QColor::fromRgb(most);
}

QImage drawn(QWidget *widget)
{
    QWidget *top = widget->window();
    return top->grab(QRect(widget->mapTo(top, QPoint(0, 0)), widget->size())).toImage();
}

// The rows of an image that hold a pixel `ink` lets through: the first and
// one past the last (both 0 when none does).
std::pair<int, int> inkRows(const QImage &image, const std::function<bool(int, int)> &ink)
{
    int first = -1, last = -1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (ink(x, y)) {
                if (first < 0)
                    first = y;
                last = y;
                break;
            }
    return first < 0 ? std::pair(0, 0) : std::pair(first, last + 1);
}

// The pixels of an image that are not its fill.
int inkPixels(const QImage &image, const QColor &fill)
{
    int ink = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ink += image.pixel(x, y) != fill.rgb();
    return ink;
}

// `text` drawn in `font` and `colour` on `fill`, with room all round: an
// image as wide as `shown` and four times as high, the text at twice
// `lineHeight` from the top, in `shown`'s format.
QImage drawnWithRoom(const QImage &shown, const QColor &fill, const QFont &font, const QColor &colour,
                     const QString &text, int lineHeight)
{
    QImage free(shown.width(), shown.height() * 4, QImage::Format_ARGB32_Premultiplied);
    free.setDevicePixelRatio(shown.devicePixelRatio());
    free.fill(fill);
    {
        QPainter p(&free);
        p.setRenderHint(QPainter::TextAntialiasing);
        p.setFont(font);
        p.setPen(colour);
        p.drawStaticText(QPointF(0, 2 * lineHeight), QStaticText(text));
    }
    return free.convertToFormat(shown.format());
}

} // namespace

void TestDrawnContrast::initTestCase()
{
    Theme::setReducedMotion(true);
}

void TestDrawnContrast::init()
{
    m_bed = std::make_unique<WindowTestBed>();
    QVERIFY(m_bed->isValid());
}

void TestDrawnContrast::cleanup()
{
    m_bed.reset();
    m_server.reset();
    Theme::setAppearance(AppAppearance::Light);
}

bool TestDrawnContrast::openOn(bool dark, const QString &page)
{
    const AppAppearance appearance = dark ? AppAppearance::Dark : AppAppearance::Light;
    m_bed->settings().setAppearance(appearance);
    Theme::setAppearance(appearance);
    if (!m_bed->openWindow())
        return false;
    if (page == QLatin1String("welcome")) {
        content()->showWelcome();
    } else if (page == QLatin1String("add")) {
        QTest::keySequence(m_bed->window(), QKeySequence(Qt::CTRL | Qt::Key_N));
    } else {
        const std::optional<AppSection> section = appsection::fromRaw(page);
        if (!section)
            return false;
        content()->setSection(*section);
    }
    QCoreApplication::processEvents();
    return true;
}

void TestDrawnContrast::focusRingStandsOutFromWhatItLiesOn_data()
{
    QTest::addColumn<bool>("dark");
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("control");
    struct Ring
    {
        const char *name;
        const char *page;
        const char *control;
    };
    const Ring rings[] = {
        {"a sidebar row", "welcome", "sidebarRow_closet"},
        {"the chosen sidebar row", "closet", "sidebarRow_closet"},
        {"the sidebar's mark", "closet", "sidebarMark"},
        {"a welcome card's button", "welcome", "welcomeBrowseTags"},
        {"another welcome card's button", "welcome", "welcomeStartChat"},
        {"the welcome page's filled button", "welcome", "welcomeAdd"},
        {"the chosen appearance card", "settings", "chosenAppearance"},
        {"an appearance card", "settings", "appearance_system"},
        {"the chosen model card", "settings", "chosenBackend"},
        {"the chosen category tile", "add", "chosenCategory"},
        {"a \"Pairs well with\" photo", "piece", "pairing"},
    };
    for (bool dark : {false, true})
        for (const Ring &ring : rings)
            QTest::addRow("%s, %s", ring.name, dark ? "dark" : "light")
                << dark << QString::fromLatin1(ring.page) << QString::fromLatin1(ring.control);
}

void TestDrawnContrast::focusRingStandsOutFromWhatItLiesOn()
{
    // A focus ring is seen where the pixels it changes stand 3:1 or more
    // from what they showed before: on the fill the ring lies on, and on a
    // chosen control's own accent line, which a ring of the same colour
    // would only thicken; and on a photograph, whatever its edge. Three
    // quarters of a line round the control at least (a ring is two pixels
    // wide; its corners blend).
    QFETCH(bool, dark);
    QFETCH(QString, page);
    QFETCH(QString, control);
    if (page == QLatin1String("piece")) {
        // Pieces photographed flat on a pale cloth, which is what the edge
        // of their pictures shows; one colour, so each pairs with the rest.
        const QString photo =
            m_bed->images().saveData(testsupport::solidPng(QSize(400, 400), QColor(0xece4d3)));
        QVERIFY(!photo.isEmpty());
        const std::pair<const char *, GarmentCategory> pieces[] = {
            {"Linen shirt", GarmentCategory::Tops},
            {"Wool trousers", GarmentCategory::Bottoms},
            {"Rain jacket", GarmentCategory::Outer}};
        for (const auto &[named, category] : pieces) {
            Garment::Row piece =
                WindowTestBed::pieceRow(QString::fromLatin1(named), category, {QStringLiteral("#6f8a4e")});
            piece.imagePath = photo;
            QVERIFY(m_bed->addPiece(piece));
        }
        QVERIFY(openOn(dark, QStringLiteral("closet")));
        content()->navigator()->push(Route::garment(content()->closetPieces().first()->id()));
        QCoreApplication::processEvents();
        QTRY_VERIFY(m_bed->find(control) && m_bed->find(control)->isVisible());
        // Its picture decoded and drawn: every decode under way done, and
        // the repaint it asks for run.
        content()->thumbnails().waitForIdle();
        QCoreApplication::processEvents();
    } else {
        QVERIFY(openOn(dark, page));
    }
    QWidget *root = m_bed->window();
    QWidget *widget = nullptr;
    const auto checked = [root](const QString &prefix) -> QWidget * {
        for (auto *button : root->findChildren<QAbstractButton *>())
            if (button->objectName().startsWith(prefix) && button->isChecked() && button->isVisible())
                return button;
        return nullptr;
    };
    if (control == QLatin1String("chosenAppearance"))
        widget = checked(QStringLiteral("appearance_"));
    else if (control == QLatin1String("chosenBackend"))
        widget = checked(QStringLiteral("backend_"));
    else if (control == QLatin1String("chosenCategory"))
        widget = checked(QStringLiteral("categoryTile_"));
    else
        widget = root->findChild<QWidget *>(control);
    QVERIFY2(widget && widget->isVisible(), qPrintable(control));
    if (page == QLatin1String("piece")) {
        // The ring is judged over the photo itself, not the placeholder art
        // drawn while the page cannot find it: the picture's middle shows the
        // cloth.
        const QImage shot = widget->grab().toImage();
        const QColor middle =
            shot.pixelColor((QPointF(widget->width() / 2.0, 40) * shot.devicePixelRatio()).toPoint());
        QVERIFY2(qAbs(middle.red() - 0xec) <= 4 && qAbs(middle.green() - 0xe4) <= 4 &&
                     qAbs(middle.blue() - 0xd3) <= 4,
                 qPrintable(QStringLiteral("the picture shows %1, not the photo").arg(middle.name())));
    }
    if (control == QLatin1String("chosenAppearance"))
        QCOMPARE(widget->objectName(),
                 dark ? QStringLiteral("appearance_dark") : QStringLiteral("appearance_light"));

    widget->setFocus(Qt::TabFocusReason);
    // The keyboard used last, as the ring needs.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_F35, Qt::NoModifier);
    QCoreApplication::sendEvent(&m_nowhere, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_F35, Qt::NoModifier);
    QCoreApplication::sendEvent(&m_nowhere, &release);
    QCoreApplication::processEvents();
    QVERIFY(widget->hasFocus());

    const testsupport::FocusMark mark = testsupport::focusMark(widget);
    const int line = widget->width() + widget->height();
    QVERIFY2(mark.changed > 0, "no ring drawn");
    QVERIFY2(mark.seen * 2 >= line * 3,
             qPrintable(QStringLiteral("%1 of %2 changed pixels stand out 3:1, a line round it is %3")
                            .arg(mark.seen)
                            .arg(mark.changed)
                            .arg(2 * line)));
    // The ring itself too, not only the surface line inside it: on a
    // photograph that line is a hair, and the ring is what the eye looks for.
    QVERIFY2(mark.ringSeen * 2 >= line * 3,
             qPrintable(QStringLiteral("%1 pixels of the ring stand out 3:1, a line round it is %2")
                            .arg(mark.ringSeen)
                            .arg(2 * line)));
}

void TestDrawnContrast::measureReadsWhatTheEyeGets()
{
    // The measure itself: large bold type reads as its own colour, and a
    // few pixels in a strong colour (where strokes meet) do not lift thin
    // type above what its letters show.
    Theme::setAppearance(AppAppearance::Light);
    QWidget window;
    window.resize(300, 60);
    QPalette palette;
    palette.setColor(QPalette::Window, QColor(0xfdfaf2));
    window.setPalette(palette);
    window.setAutoFillBackground(true);
    auto *bold = new QLabel(QStringLiteral("Olive crewneck"), &window);
    bold->setFont(Theme::font(30, QFont::Bold));
    QPalette ink = bold->palette();
    ink.setColor(QPalette::WindowText, QColor(0x4a4238));
    bold->setPalette(ink);
    bold->setGeometry(0, 0, 300, 40);
    auto *dots = new QWidget(&window);
    dots->setGeometry(0, 40, 300, 20);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const testsupport::DrawnText read = testsupport::drawnText(bold);
    QCOMPARE(read.fill, QColor(0xfdfaf2));
    QCOMPARE(read.glyph, QColor(0x4a4238));

    // Seven pixels of the ink on a pale grey line: the line is what reads.
    QImage lines(dots->size(), QImage::Format_RGB32);
    lines.fill(QColor(0xfdfaf2));
    for (int x = 0; x < 200; ++x)
        lines.setPixelColor(x, 10, QColor(0xb0a898));
    for (int x = 0; x < testsupport::glyphPixelsSeen - 1; ++x)
        lines.setPixelColor(x * 20, 11, QColor(0x2a2620));
    auto *picture = new QLabel(dots);
    picture->setPixmap(QPixmap::fromImage(lines));
    picture->setGeometry(dots->rect());
    picture->show();
    QCoreApplication::processEvents();
    const testsupport::DrawnText dotted = testsupport::drawnText(picture);
    QCOMPARE(dotted.glyph, QColor(0xb0a898));
}

void TestDrawnContrast::smallTextReads_data()
{
    QTest::addColumn<bool>("dark");
    QTest::addColumn<QString>("scene");
    QTest::addColumn<QString>("text");
    // The start of the text, where one object name holds several.
    QTest::addColumn<QString>("starts");
    struct Small
    {
        const char *what;
        const char *scene;
        const char *text;
        const char *starts;
    };
    const Small texts[] = {
        {"the chat's error line", "chat error", "chatErrorText", ""},
        {"the message box's note without photos", "chat", "composerHint", "Photos need a model"},
        {"the message box's note with photos", "chat with photos", "composerHint", "Ctrl+V pastes"},
        {"the tags' count", "tags", "tagTotal", ""},
        {"the tags page's intro", "tags", "pageSubtitle", "Select one or more"},
        {"the add sheet's name help", "add", "hint", "How you'll recognise"},
        {"the add sheet's brand help", "add", "brandHint", ""},
        {"the add sheet's colour help", "add", "coloursHint", ""},
        {"the edit sheet's name help", "edit", "hint", "How you'll recognise"},
        {"the edit sheet's brand help", "edit", "brandHint", ""},
        {"a piece's tag count", "piece", "tagCount", ""},
        {"the closet's count", "closet", "pageSubtitle", ""},
        {"the inbox banner's detail", "closet", "inboxBannerDetail", ""},
        {"a result page's subtitle", "result", "pageSubtitle", "From your"},
        {"a result page's scope", "result", "resultSubtitle", "FROM YOUR"},
        {"a lens card's last run", "lenses", "lensCardLastRun", "Last run"},
        {"a lens card's tagline", "lenses", "lensCardTagline", ""},
        {"the create-a-lens card's line", "lenses", "createLensCardLine", ""},
        {"the closet's colour word", "closet", "closetPaletteWord", "mostly"},
        {"the add sheet's subtitle", "add", "formSubtitle", ""},
        {"the edit sheet's subtitle", "edit", "formSubtitle", ""},
        {"a proposal's material", "proposal", "proposalFact0", "Linen"},
        {"a proposal's brand", "proposal", "proposalFact1", "Larkfield"},
        {"a proposal's cost", "proposal", "proposalFact2", ""},
        {"a proposal's missing material", "proposal", "proposalFact0", "Fabric?"},
        {"a proposal's missing brand", "proposal", "proposalFact1", "brand?"},
        {"the piece picker's count", "picker", "pickerCount", ""},
        {"the model note", "settings", "localNote", ""},
        {"the vision note", "settings", "visionText", ""},
        {"the session-only key note", "settings", "keySessionNote", "No keyring answered"},
        {"the welcome page's shortcut", "welcome", "welcomeShortcut", ""},
    };
    for (bool dark : {false, true})
        for (const Small &small : texts)
            QTest::addRow("%s, %s", small.what, dark ? "dark" : "light")
                << dark << QString::fromLatin1(small.scene) << QString::fromLatin1(small.text)
                << QString::fromUtf8(small.starts);
}

QWidget *TestDrawnContrast::showSmallText(bool dark, const QString &scene, const QString &name,
                                          const QString &starts)
{
    // Three pieces with tags (in the closet, coloured, so it names its
    // palette), and a draft waiting in the inbox.
    for (const char *named : {"Linen shirt", "Wool trousers", "Rain jacket"}) {
        Garment::Row piece = WindowTestBed::pieceRow(QString::fromLatin1(named));
        piece.tags = {QStringLiteral("summer"), QStringLiteral("office")};
        if (scene == QLatin1String("closet"))
            piece.colors = {QStringLiteral("#e8a88b")};
        if (!m_bed->addPiece(piece))
            return nullptr;
    }
    if (!m_bed->addPiece(WindowTestBed::pieceRow(QStringLiteral("New piece"), GarmentCategory::Tops, {}, 0,
                                                 QStringLiteral("review"))))
        return nullptr;
    LensResult result;
    result.kind = ResultKind::Capsule;
    if (scene == QLatin1String("lenses"))
        m_bed->store().insert(std::make_shared<LensRun>(QStringLiteral("curator"), WindowTestBed::minute(-60),
                                                        result.toJsonBytes()));
    if (scene == QLatin1String("picker"))
        m_bed->store().insert(
            std::make_shared<CustomLens>(QStringLiteral("Rainy days"), QStringLiteral("For wet commutes"),
                                         QStringLiteral("Pick rain-proof layers."), Tone::Denim,
                                         QStringLiteral("cloud.sun"), ResultKind::Outfit));
    if (scene == QLatin1String("proposal")) {
        // A piece proposed with every fact, and one with its material and
        // brand left to the user.
        const auto draft = [](const char *id, const char *name, std::optional<QString> material,
                              std::optional<QString> brand, std::optional<double> cost) {
            return ChatCard::Proposal{
                ProposalDraft(QString::fromLatin1(id), QString::fromLatin1(name), GarmentCategory::Tops,
                              {QStringLiteral("#6f8a4e")}, std::move(material), std::move(brand), {}, {},
                              cost, std::nullopt, std::nullopt, std::nullopt, QStringLiteral("text")),
                std::nullopt};
        };
        auto reply = std::make_shared<ChatMessage>(QStringLiteral("assistant"), QStringLiteral("Two to add."),
                                                   QStringList(), QStringList());
        if (!reply->setCards(
                {draft("p1", "Linen shirt", QStringLiteral("Linen"), QStringLiteral("Larkfield"), 49),
                 draft("p2", "Wool scarf", std::nullopt, std::nullopt, std::nullopt)}))
            return nullptr;
        m_bed->store().insert(reply);
    }
    if (!m_bed->store().save())
        return nullptr;
    if (scene == QLatin1String("chat with photos")) {
        m_server = std::make_unique<ScriptedModelServer>();
        if (!m_bed->useLocalModel(*m_server, {QStringLiteral("completion"), QStringLiteral("vision")}))
            return nullptr;
    }
    if (scene == QLatin1String("settings")) {
        // The local model, named, with a key the keyring would not take.
        m_bed->secrets().setAvailable(false);
        m_bed->settings().setBackend(StylistBackend::Local);
        m_bed->settings().setModel(QStringLiteral("qwen"));
        m_bed->settings().setApiKey(QStringLiteral("sk-local-42"));
    }

    static const QHash<QString, QString> pages = {
        {QStringLiteral("chat error"), QStringLiteral("chat")},
        {QStringLiteral("chat with photos"), QStringLiteral("chat")},
        {QStringLiteral("proposal"), QStringLiteral("chat")},
        {QStringLiteral("edit"), QStringLiteral("closet")},
        {QStringLiteral("piece"), QStringLiteral("closet")},
        {QStringLiteral("result"), QStringLiteral("lenses")},
        {QStringLiteral("picker"), QStringLiteral("lenses")},
    };
    if (!openOn(dark, pages.value(scene, scene)))
        return nullptr;
    if (scene == QLatin1String("chat error")) {
        content()->chatEngine()->setError(QStringLiteral("The server refused the connection."));
    } else if (scene == QLatin1String("edit") || scene == QLatin1String("piece")) {
        content()->navigator()->push(Route::garment(content()->closetPieces().first()->id()));
        if (scene == QLatin1String("edit") && !m_bed->click(QStringLiteral("editButton")))
            return nullptr;
    } else if (scene == QLatin1String("result")) {
        content()->navigator()->push(Route::result(Lens::builtIns().at(2), result));
    } else if (scene == QLatin1String("picker")) {
        const QList<CustomLensPtr> lenses = m_bed->store().customLenses();
        if (lenses.isEmpty())
            return nullptr;
        content()->navigator()->push(Route::lensIntro(lenses.first()->lens(), false));
        if (!m_bed->click(QStringLiteral("choosePiecesButton")))
            return nullptr;
    }
    QCoreApplication::processEvents();

    const auto textOf = [](QWidget *widget) {
        if (auto *block = qobject_cast<TextBlock *>(widget))
            return block->text();
        if (auto *label = qobject_cast<QLabel *>(widget))
            return label->text();
        return QString();
    };
    QWidget *found = nullptr;
    const bool shown = QTest::qWaitFor(
        [&] {
            const QList<QWidget *> named = m_bed->window()->findChildren<QWidget *>(name);
            for (QWidget *widget : named)
                if (widget->isVisible() && textOf(widget).startsWith(starts) && !textOf(widget).isEmpty())
                    found = widget;
            return found != nullptr;
        },
        5000);
    if (!shown)
        return nullptr;
    // Scrolled into sight, as a reader would.
    for (QWidget *up = found->parentWidget(); up; up = up->parentWidget())
        if (auto *scroll = qobject_cast<QScrollArea *>(up))
            scroll->ensureWidgetVisible(found);
    QCoreApplication::processEvents();
    return found;
}

void TestDrawnContrast::smallTextReads()
{
    // Small as they are, these carry what the user needs to read: 4.5:1 on
    // what they lie on, as a reader sees them (drawnText: the strongest
    // colour that covers enough of the letters, never the one pixel that
    // stands out most).
    QFETCH(bool, dark);
    QFETCH(QString, scene);
    QFETCH(QString, text);
    QFETCH(QString, starts);
    QWidget *widget = showSmallText(dark, scene, text, starts);
    QVERIFY2(widget, qPrintable(text));
    QCoreApplication::processEvents();
    const testsupport::DrawnText read = testsupport::drawnText(widget);
    QVERIFY2(read.ratio >= 4.5,
             qPrintable(
                 QStringLiteral("%1 on %2: %3")
                     .arg(read.glyph.isValid() ? read.glyph.name() : QStringLiteral("none"), read.fill.name())
                     .arg(read.ratio, 0, 'f', 2)));
}

void TestDrawnContrast::selectionStandsOutFromItsField_data()
{
    QTest::addColumn<bool>("dark");
    QTest::addColumn<QString>("field");
    for (bool dark : {false, true}) {
        const char *appearance = dark ? "dark" : "light";
        QTest::addRow("a line edit, %s", appearance) << dark << "nameField";
        QTest::addRow("a text editor, %s", appearance) << dark << "notesField";
        QTest::addRow("the message box, %s", appearance) << dark << "composerField";
        QTest::addRow("an answer, %s", appearance) << dark << "assistantRow";
        QTest::addRow("the user's own message, %s", appearance) << dark << "userRow";
    }
}

void TestDrawnContrast::selectionStandsOutFromItsField()
{
    // The selection's fill against the field's, as drawn: 3:1, or one Space
    // replaces words the user cannot see are selected.
    QFETCH(bool, dark);
    QFETCH(QString, field);
    const QString words = QStringLiteral("Olive crewneck with ribbed hem");
    const bool message = field.endsWith(QLatin1String("Row"));
    if (message) {
        int minute = 0;
        for (const QString &role : {QStringLiteral("user"), QStringLiteral("assistant")}) {
            auto posted = std::make_shared<ChatMessage>(role, words, QStringList(), QStringList());
            posted->setCreatedAt(WindowTestBed::minute(++minute));
            QVERIFY(m_bed->store().insert(posted));
        }
        QVERIFY(m_bed->store().save());
    }
    const bool inForm = field == QLatin1String("nameField") || field == QLatin1String("notesField");
    QVERIFY(openOn(dark, inForm ? QStringLiteral("add") : QStringLiteral("chat")));
    QWidget *root = m_bed->window();
    QWidget *shown = nullptr;
    std::function<void()> select;
    if (message) {
        QWidget *row = root->findChild<QWidget *>(field);
        QVERIFY(row);
        auto *text = row->findChild<MessageText *>(QStringLiteral("messageText"));
        QVERIFY(text);
        shown = text;
        select = [text] { text->selectAll(); };
    } else if (auto *edit = root->findChild<QLineEdit *>(field)) {
        edit->setFocus(Qt::TabFocusReason);
        edit->setText(words);
        edit->deselect();
        shown = edit;
        select = [edit] { edit->selectAll(); };
    } else if (auto *edit = root->findChild<QPlainTextEdit *>(field)) {
        edit->setFocus(Qt::TabFocusReason);
        edit->setPlainText(words);
        shown = edit;
        select = [edit] { edit->selectAll(); };
    }
    QVERIFY2(shown, qPrintable(field));
    QTRY_VERIFY(shown->isVisible());
    QCoreApplication::processEvents();
    const QImage plain = drawn(shown);
    select();
    QCoreApplication::processEvents();
    const QImage selected = drawn(shown);
    QCOMPARE(selected.size(), plain.size());
    const QColor fill = mostCommon(plain);
    const QColor selection =
        mostCommon(selected, [&](int x, int y) { return selected.pixel(x, y) != plain.pixel(x, y); });
    const qreal ratio = contrast::ratio(selection, fill);
    QVERIFY2(ratio >= 3,
             qPrintable(QStringLiteral("%1 on %2: %3").arg(selection.name(), fill.name()).arg(ratio)));
}

void TestDrawnContrast::topBarDrawsWholeGlyphs_data()
{
    QTest::addColumn<bool>("dark");
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("text");
    struct Line
    {
        const char *what;
        const char *page;
        const char *text;
    };
    const Line lines[] = {
        {"a piece's title", "piece", "pageTitle"},
        {"a piece's brand", "piece", "pageSubtitle"},
        {"a piece's name", "piece", "pieceName"},
        {"a piece's brand over its name", "piece", "pieceHeaderLine"},
        {"a lens's title", "lens", "pageTitle"},
        {"a lens's tagline", "lens", "pageSubtitle"},
        {"a lens's name in its header", "lens", "lensName"},
        {"a lens's tagline in its header", "lens", "lensTagline"},
        {"a lens card's name", "lenses", "lensCardName"},
        {"a lens card's tagline", "lenses", "lensCardTagline"},
    };
    for (bool dark : {false, true})
        for (const Line &line : lines)
            QTest::addRow("%s, %s", line.what, dark ? "dark" : "light")
                << dark << QString::fromLatin1(line.page) << QString::fromLatin1(line.text);
}

void TestDrawnContrast::topBarDrawsWholeGlyphs()
{
    // Corner brackets come from another font than the title's (here one
    // with taller metrics): the line is as tall as the font that draws
    // it, so each glyph shows whole, as it does drawn with nothing round it.
    QFETCH(bool, dark);
    QFETCH(QString, page);
    QFETCH(QString, text);
    const QString named = QStringLiteral("灰色「马球」衫");
    if (page == QLatin1String("piece")) {
        Garment::Row piece = WindowTestBed::pieceRow(named);
        piece.brand = named;
        QVERIFY(m_bed->addPiece(piece));
    } else {
        m_bed->store().insert(std::make_shared<CustomLens>(named, named, QStringLiteral("Pick polo shirts."),
                                                           Tone::Denim, QStringLiteral("cloud.sun"),
                                                           ResultKind::Outfit));
        QVERIFY(m_bed->store().save());
    }
    QVERIFY(
        openOn(dark, page == QLatin1String("piece") ? QStringLiteral("closet") : QStringLiteral("lenses")));
    if (page == QLatin1String("piece")) {
        content()->navigator()->push(Route::garment(content()->closetPieces().first()->id()));
    } else if (page == QLatin1String("lens")) {
        const QList<CustomLensPtr> lenses = m_bed->store().customLenses();
        QVERIFY(!lenses.isEmpty());
        content()->navigator()->push(Route::lensIntro(lenses.first()->lens(), false));
    }
    QCoreApplication::processEvents();
    TextBlock *block = nullptr;
    QTRY_VERIFY((block = [&]() -> TextBlock * {
        for (auto *shown : m_bed->window()->findChildren<TextBlock *>(text))
            if (shown->isVisible() && shown->text().contains(named, Qt::CaseInsensitive))
                return shown;
        return nullptr;
    }()));
    for (QWidget *up = block->parentWidget(); up; up = up->parentWidget())
        if (auto *scroll = qobject_cast<QScrollArea *>(up))
            scroll->ensureWidgetVisible(block);
    QCoreApplication::processEvents();

    const QImage onPage = drawn(block);
    const QColor fill = mostCommon(onPage);
    // The same text, in the same font and colour, with room all round.
    const int whole = inkPixels(drawnWithRoom(onPage, fill, block->font(), block->color().color(),
                                              block->lines(block->width()).join(u' '), block->height()),
                                fill);
    const int shown = inkPixels(onPage, fill);
    QVERIFY(whole > 0);
    QVERIFY2(shown * 100 >= whole * 98,
             qPrintable(QStringLiteral("%1 of %2 glyph pixels drawn in a %3-pixel line")
                            .arg(shown)
                            .arg(whole)
                            .arg(block->height())));
}

void TestDrawnContrast::fieldDrawsWholeGlyphs_data()
{
    QTest::addColumn<bool>("dark");
    QTest::addColumn<QString>("field");
    struct Field
    {
        const char *what;
        const char *field;
    };
    // The kit's field at its own size. (The settings page's smaller field
    // and a piece's tag field leave their text room enough as they are.)
    const Field fields[] = {
        {"the edit sheet's description", "nameField"},
        {"the edit sheet's brand", "brandField"},
        {"the edit sheet's new tag", "tagField"},
    };
    for (bool dark : {false, true})
        for (const Field &field : fields)
            QTest::addRow("%s, %s", field.what, dark ? "dark" : "light")
                << dark << QString::fromLatin1(field.field);
}

void TestDrawnContrast::fieldDrawsWholeGlyphs()
{
    // Qt's line edit clips its text to its margins; a corner bracket from a
    // fallback font of taller metrics sets a line taller than the field's
    // font. Each glyph shows whole, as it does drawn with nothing round it.
    QFETCH(bool, dark);
    QFETCH(QString, field);
    const QString named = QStringLiteral("灰色「马球」衫");
    Garment::Row piece = WindowTestBed::pieceRow(named);
    piece.brand = named;
    QVERIFY(m_bed->addPiece(piece));
    QVERIFY(openOn(dark, QStringLiteral("closet")));
    content()->navigator()->push(Route::garment(content()->closetPieces().first()->id()));
    QCoreApplication::processEvents();
    QVERIFY(m_bed->click(QStringLiteral("editButton")));
    QLineEdit *edit = nullptr;
    QTRY_VERIFY((edit = [&]() -> QLineEdit * {
        for (auto *shown : m_bed->window()->findChildren<QLineEdit *>(field))
            if (shown->isVisible())
                return shown;
        return nullptr;
    }()));
    if (edit->text() != named)
        edit->setText(named);
    for (QWidget *up = edit->parentWidget(); up; up = up->parentWidget())
        if (auto *scroll = qobject_cast<QScrollArea *>(up))
            scroll->ensureWidgetVisible(edit);
    // No caret (a read-only field draws none): only the glyphs differ
    // between the field with its text and without it.
    edit->setReadOnly(true);
    QCoreApplication::processEvents();

    const QImage withText = drawn(edit);
    const QString placeholder = edit->placeholderText();
    edit->setPlaceholderText(QString());
    edit->setText(QString());
    QCoreApplication::processEvents();
    const QImage empty = drawn(edit);
    edit->setPlaceholderText(placeholder);
    edit->setReadOnly(false);
    QCOMPARE(withText.size(), empty.size());
    const auto glyph = [&](int x, int y) { return withText.pixel(x, y) != empty.pixel(x, y); };
    int shown = 0;
    for (int y = 0; y < withText.height(); ++y)
        for (int x = 0; x < withText.width(); ++x)
            shown += glyph(x, y);
    const std::pair<int, int> shownRows = inkRows(withText, glyph);

    // The same text, in the same font and colour, with room all round.
    const QColor fill = mostCommon(empty);
    const QImage free = drawnWithRoom(withText, fill, edit->font(), edit->palette().color(QPalette::Text),
                                      named, edit->height());
    const int whole = inkPixels(free, fill);
    const std::pair<int, int> wholeRows =
        inkRows(free, [&](int x, int y) { return free.pixel(x, y) != fill.rgb(); });
    QVERIFY(whole > 0);
    QVERIFY2(shownRows.second - shownRows.first >= wholeRows.second - wholeRows.first &&
                 shown * 100 >= whole * 98,
             qPrintable(QStringLiteral("%1 of %2 glyph pixels, %3 of %4 rows drawn in a %5-pixel field")
                            .arg(shown)
                            .arg(whole)
                            .arg(shownRows.second - shownRows.first)
                            .arg(wholeRows.second - wholeRows.first)
                            .arg(edit->height())));
}

QTEST_MAIN(TestDrawnContrast)
#include "tst_drawncontrast.moc"
