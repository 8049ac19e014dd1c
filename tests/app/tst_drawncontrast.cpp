#include "app/mainwindow.h"
#include "chat/chatengine.h"
#include "focusmarks.h"
#include "model/chatmessage.h"
#include "views/chat/messagetext.h"
#include "views/shared/contrast.h"
#include "views/shared/textblock.h"
#include "views/shared/theme.h"
#include "views/shell/contentview.h"
#include "windowtestbed.h"

#include <QAbstractButton>
#include <QApplication>
#include <QHash>
#include <QLineEdit>
#include <QPlainTextEdit>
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
    void smallTextReads_data();
    void smallTextReads();
    void selectionStandsOutFromItsField_data();
    void selectionStandsOutFromItsField();

private:
    // Opens the window in this appearance (the settings say so too, so the
    // settings page shows it chosen) on a page: "welcome", a section's raw
    // name, or "add" (the add form).
    bool openOn(bool dark, const QString &page);
    ContentView *content() const { return m_bed->content(); }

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
    // would only thicken. Three quarters of a line round the control at
    // least (a ring is two pixels wide; its corners blend).
    QFETCH(bool, dark);
    QFETCH(QString, page);
    QFETCH(QString, control);
    QVERIFY(openOn(dark, page));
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
}

void TestDrawnContrast::smallTextReads_data()
{
    QTest::addColumn<bool>("dark");
    QTest::addColumn<QString>("text");
    for (bool dark : {false, true}) {
        const char *appearance = dark ? "dark" : "light";
        QTest::addRow("the chat's error line, %s", appearance) << dark << "chatErrorText";
        QTest::addRow("the message box's note, %s", appearance) << dark << "composerHint";
        QTest::addRow("the tags' count, %s", appearance) << dark << "tagTotal";
    }
}

void TestDrawnContrast::smallTextReads()
{
    // Small as they are, these carry what the user needs to read: 4.5:1 on
    // what they lie on, as drawn (thin small type never draws its colour
    // whole).
    QFETCH(bool, dark);
    QFETCH(QString, text);
    Garment::Row piece = WindowTestBed::pieceRow(QStringLiteral("Linen shirt"));
    piece.tags = {QStringLiteral("summer"), QStringLiteral("office")};
    QVERIFY(m_bed->addPiece(piece));
    QVERIFY(
        openOn(dark, text == QLatin1String("tagTotal") ? QStringLiteral("tags") : QStringLiteral("chat")));
    if (text == QLatin1String("chatErrorText"))
        content()->chatEngine()->setError(QStringLiteral("The server refused the connection."));
    QCoreApplication::processEvents();
    QWidget *widget = m_bed->find(text);
    QVERIFY(widget);
    QTRY_VERIFY(widget->isVisible());
    if (text == QLatin1String("composerHint"))
        QVERIFY(qobject_cast<TextBlock *>(widget)->text().startsWith(QStringLiteral("Photos need a model")));
    const qreal ratio = testsupport::drawnContrast(widget);
    QVERIFY2(ratio >= 4.5, qPrintable(QString::number(ratio)));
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

QTEST_MAIN(TestDrawnContrast)
#include "tst_drawncontrast.moc"
