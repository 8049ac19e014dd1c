/*
 * Checks what Qt's accessibility layer reports for the app's pages, sheets and controls: roles,
 * names, values, label relations, key bindings and which objects claim the focus. init gives each
 * test a fresh bed holding one stored piece with material, brand, cost and notes, which several
 * rows expect by value. Tests open the window, reach a page or sheet through open by a row's word,
 * drive it with keys or clicks, then query interfaces of the focused widget or named controls.
 * collectFocused walks the accessible tree from the window, and also from a sheet outside it, to
 * list every object that reports focus.
 */
#include "app/mainwindow.h"
#include "httptestserver.h"
#include "model/lens.h"
#include "scriptedmodelserver.h"
#include "views/settings/connectiontest.h"
#include "views/settings/settingsview.h"
#include "views/shared/fieldlabel.h"
#include "views/shared/sheetlayer.h"
#include "views/shared/textblock.h"
#include "views/shared/theme.h"
#include "views/shell/appsection.h"
#include "views/shell/contentview.h"
#include "views/shell/navigator.h"
#include "views/shell/route.h"
#include "views/shell/shellpage.h"
#include "views/shell/toastoverlay.h"
#include "windowtestbed.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QPointer>
#include <QRegularExpression>
#include <QTest>

using testsupport::WindowTestBed;

// What a screen reader is told of the window, at the level Qt hands it to
// the accessibility bus: the focus objects' roles and names, the error
// lines, and where the focus goes as a sheet closes. On a real temporary
// store, driven by keys and clicks.
class TestScreenReader : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    // Runs before every test function and data row, so each starts with exactly one stored piece.
    void init();
    void cleanup();

    void focusOnAPageOrSheetItselfHearsItsTitle_data();
    void focusOnAPageOrSheetItselfHearsItsTitle();
    void everyTabStopOfAFormIsNamed_data();
    void everyTabStopOfAFormIsNamed();
    void errorLinesAreHeardAsAlerts_data();
    void errorLinesAreHeardAsAlerts();
    void closingSheetTakesTheFocusStraightBack_data();
    void closingSheetTakesTheFocusStraightBack();
    void controlsAreHeardAsWhatTheyAre_data();
    void controlsAreHeardAsWhatTheyAre();
    void aPickerIsHeardWithItsLabelAndValue_data();
    void aPickerIsHeardWithItsLabelAndValue();
    void formLabelsAreHeardAsText_data();
    void formLabelsAreHeardAsText();
    void theWindowIsNamed();
    void aToastThatReportsAFailureIsAnAlert_data();
    void aToastThatReportsAFailureIsAnAlert();
    void onlyTheFocusedObjectIsHeardFocused_data();
    void onlyTheFocusedObjectIsHeardFocused();
    void aFieldIsHeardFocusedWithoutItsFrameOrViewport_data();
    void aFieldIsHeardFocusedWithoutItsFrameOrViewport();

private:
    ContentView *content() const { return m_bed->content(); }
    // Null when no sheet is open. The tests use that to choose between the sheet and the main
    // window as search root.
    QDialog *topSheet() const { return content()->sheetLayer()->topSheet(); }
    // Opens a page or sheet as a row names it; the widget, or null.
    QWidget *open(const QString &what);

    std::unique_ptr<WindowTestBed> m_bed;
};

namespace {

// The application's focus widget, or null when none has the focus.
QWidget *focused()
{
    return QApplication::focusWidget();
}

void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QTest::keyClick(focused(), key, modifiers);
}

// Object name, or class name when unnamed. Used in failure lists and focus comparisons, so named
// widgets compare by name.
QString described(QWidget *w)
{
    return w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
}

// Every object below `from` in the accessible tree that reports the focus.
void collectFocused(QAccessibleInterface *from, QStringList &found, int depth = 0)
{
    // The depth bound guards against a cyclic or very deep tree.
    if (!from || depth > 60)
        return;
    // A focused widget is listed by described. A non-widget item, such as a list row, is listed as
    // its name plus the parent's object name.
    if (from->state().focused) {
        QObject *object = from->object();
        auto *widget = qobject_cast<QWidget *>(object);
        found.append(
            widget ? described(widget)
                   : QStringLiteral("%1 in %2")
                         .arg(from->text(QAccessible::Name), from->parent() && from->parent()->object()
                                                                 ? from->parent()->object()->objectName()
                                                                 : QString()));
    }
    // Keeps walking below a focused object, so a focused frame and the field inside it would both
    // be listed.
    for (int i = 0; i < from->childCount(); ++i)
        collectFocused(from->child(i), found, depth + 1);
}

} // namespace

void TestScreenReader::initTestCase()
{
    Theme::setReducedMotion(true);
}

void TestScreenReader::init()
{
    m_bed = std::make_unique<WindowTestBed>();
    QVERIFY(m_bed->isValid());
    // The piece is the "Linen shirt" that page, sheet and toast rows name. Brand, cost 30 and
    // notes are what the edit-sheet rows expect to read back.
    Garment::Row shirt = WindowTestBed::pieceRow(QStringLiteral("Linen shirt"), GarmentCategory::Tops, {}, 1);
    shirt.material = QStringLiteral("Linen");
    shirt.brand = QStringLiteral("Uniqlo");
    shirt.cost = 30;
    shirt.notes = QStringLiteral("Hand wash");
    QVERIFY(m_bed->addPiece(shirt));
}

void TestScreenReader::cleanup()
{
    m_bed.reset();
}

// Maps a row's word to the action that opens it and returns the page or sheet. Sections switch the
// content; "piece" pushes the first closet piece's route. "add" and "inbox" use their shortcuts.
// "edit", "remove" and "wizard" click a button on the piece or Lenses page. A failed click, or an
// unknown word, gives null.
QWidget *TestScreenReader::open(const QString &what)
{
    QWidget *window = m_bed->window();
    const auto page = [this](AppSection section) -> QWidget * {
        content()->setSection(section);
        return content()->currentPage();
    };
    const auto piece = [this] {
        // first() needs at least one closet piece, which init stores.
        content()->navigator()->push(Route::garment(content()->closetPieces().first()->id()));
        return content()->currentPage();
    };
    if (what == QLatin1String("closet"))
        return page(AppSection::Closet);
    if (what == QLatin1String("settings"))
        return page(AppSection::Settings);
    if (what == QLatin1String("lenses"))
        return page(AppSection::Lenses);
    if (what == QLatin1String("chat"))
        return page(AppSection::Chat);
    if (what == QLatin1String("piece"))
        return piece();
    if (what == QLatin1String("add")) {
        QTest::keySequence(window, QKeySequence(Qt::CTRL | Qt::Key_N));
        return topSheet();
    }
    if (what == QLatin1String("inbox")) {
        QTest::keySequence(window, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_N));
        return topSheet();
    }
    if (what == QLatin1String("edit") || what == QLatin1String("remove")) {
        piece();
        return m_bed->click(what == QLatin1String("edit") ? QStringLiteral("editButton")
                                                          : QStringLiteral("removeButton"))
                   ? topSheet()
                   : nullptr;
    }
    if (what == QLatin1String("wizard")) {
        page(AppSection::Lenses);
        return m_bed->click(QStringLiteral("createLensButton")) ? topSheet() : nullptr;
    }
    return nullptr;
}

void TestScreenReader::focusOnAPageOrSheetItselfHearsItsTitle_data()
{
    // The focus rests on a page or sheet while a busy control of it waits,
    // or at start: it is heard by what it is and the title the user sees,
    // never as an unnamed filler.
    QTest::addColumn<QString>("what");
    QTest::addColumn<int>("role");
    QTest::addColumn<QString>("name");
    const int pane = QAccessible::Pane;
    const int dialog = QAccessible::Dialog;
    QTest::newRow("closet") << "closet" << pane << "Closet";
    QTest::newRow("settings") << "settings" << pane << "Settings";
    QTest::newRow("lenses") << "lenses" << pane << "Lenses";
    QTest::newRow("a piece") << "piece" << pane << "Linen shirt";
    QTest::newRow("add form") << "add" << dialog << "What are we adding?";
    QTest::newRow("edit form") << "edit" << dialog << "Linen shirt";
    QTest::newRow("photo inbox") << "inbox" << dialog << "Add from photos";
    QTest::newRow("lens wizard") << "wizard" << dialog << "New lens";
    QTest::newRow("remove question") << "remove" << dialog << "Remove Linen shirt?";
}

// Puts the focus on the page or sheet widget itself, not on a control in it, and checks that its
// interface reports the row's role and title.
void TestScreenReader::focusOnAPageOrSheetItselfHearsItsTitle()
{
    QFETCH(QString, what);
    QFETCH(int, role);
    QFETCH(QString, name);
    QVERIFY(m_bed->openWindow());
    QWidget *scope = open(what);
    QVERIFY(scope);
    scope->setFocus(Qt::OtherFocusReason);
    QCOMPARE(focused(), scope);
    QAccessibleInterface *heard = QAccessible::queryAccessibleInterface(focused());
    QVERIFY(heard);
    QCOMPARE(int(heard->role()), role);
    QCOMPARE(heard->text(QAccessible::Name), name);
}

void TestScreenReader::everyTabStopOfAFormIsNamed_data()
{
    QTest::addColumn<QString>("what");
    QTest::newRow("add form") << "add";
    QTest::newRow("edit form") << "edit";
    QTest::newRow("lens wizard") << "wizard";
}

// Tabs round the sheet from its first focus until the focus comes back or 80 stops pass. Every
// stop must stay inside the sheet, and every focused control must have a non-blank accessible
// name. The unnamed ones are listed in the failure.
void TestScreenReader::everyTabStopOfAFormIsNamed()
{
    QFETCH(QString, what);
    QVERIFY(m_bed->openWindow());
    QDialog *sheet = qobject_cast<QDialog *>(open(what));
    QVERIFY(sheet);
    QWidget *start = focused();
    QVERIFY(start && sheet->isAncestorOf(start));
    QStringList unnamed;
    int stops = 0;
    do {
        QAccessibleInterface *heard = QAccessible::queryAccessibleInterface(focused());
        QVERIFY(heard);
        // trimmed, so a name made only of whitespace also counts as unnamed.
        if (heard->text(QAccessible::Name).trimmed().isEmpty())
            unnamed.append(described(focused()));
        press(Qt::Key_Tab);
        QVERIFY(sheet->isAncestorOf(focused()));
    } while (focused() != start && ++stops < 80);
    QVERIFY2(unnamed.isEmpty(), qPrintable(unnamed.join(QStringLiteral(", "))));
}

void TestScreenReader::errorLinesAreHeardAsAlerts_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("line");
    QTest::newRow("a save the disk refused") << "refused save"
                                             << "saveError";
    QTest::newRow("a reply too large to read") << "flooding server"
                                               << "localStatus";
}

// Brings up an error line one of two ways. Either saves are refused and an add form is saved, or
// the local backend points at a server whose models reply keeps flowing, and the connection test
// gets 20 seconds to finish. The line must then be heard as an alert named by its text.
void TestScreenReader::errorLinesAreHeardAsAlerts()
{
    QFETCH(QString, how);
    QFETCH(QString, line);
    std::unique_ptr<ScriptedModelServer> server;
    if (how == QLatin1String("refused save")) {
        QVERIFY(m_bed->openWindow());
        QVERIFY(m_bed->setSavesRefused(true));
        QVERIFY(open(QStringLiteral("add")));
        QTest::keyClicks(focused(), QStringLiteral("Rain coat"));
        QVERIFY(m_bed->click(QStringLiteral("saveButton")));
    } else {
        server = std::make_unique<ScriptedModelServer>();
        server->setModelsReply(
            HttpTestServer::Response::endless(200, "{\"data\":[", "{\"id\":\"m\"},", "application/json"));
        m_bed->settings().setBackend(StylistBackend::Local);
        m_bed->settings().setBaseURL(server->baseURL());
        QVERIFY(m_bed->openWindow());
        QVERIFY(open(QStringLiteral("settings")));
        auto *settings = qobject_cast<SettingsView *>(content()->currentPage());
        QVERIFY(settings);
        QTRY_VERIFY_WITH_TIMEOUT(!settings->connectionTest()->isTesting(), 20000);
    }
    // The named line is either the text block itself or a holder with a child text block named
    // statusText; the cast decides which.
    QWidget *holder = m_bed->find(line);
    QVERIFY(holder);
    auto *error = qobject_cast<TextBlock *>(holder);
    if (!error)
        error = holder->findChild<TextBlock *>(QStringLiteral("statusText"));
    QVERIFY(error);
    // The error shows asynchronously, after the save or the test finishes, so this waits for
    // visible, non-empty text.
    QTRY_VERIFY(error->isVisible() && !error->text().isEmpty());
    // Only the flooding row has its exact text fixed. The refused save is checked only for being
    // non-empty and heard.
    if (how != QLatin1String("refused save"))
        QCOMPARE(error->text(), QStringLiteral("Your local model sent back a reply too large to read."));
    QAccessibleInterface *heard = QAccessible::queryAccessibleInterface(error);
    QVERIFY(heard);
    QCOMPARE(heard->role(), QAccessible::AlertMessage);
    QCOMPARE(heard->text(QAccessible::Name), error->text());
}

void TestScreenReader::closingSheetTakesTheFocusStraightBack_data()
{
    QTest::addColumn<QString>("what");
    QTest::addColumn<QString>("starter"); // the control focused by Tab before the sheet opened
    QTest::addColumn<QString>("back");    // where the focus goes as it closes
    QTest::newRow("add form, from a section") << "add"
                                              << "sidebarRow_tags"
                                              << "sidebarRow_tags";
    QTest::newRow("inbox, from a section") << "inbox"
                                           << "sidebarRow_chat"
                                           << "sidebarRow_chat";
    QTest::newRow("edit form, from Edit") << "edit" << QString() << "editButton";
    QTest::newRow("remove question, from Remove") << "remove" << QString() << "removeButton";
}

// Focuses the starter by the Tab reason, or, for edit and remove, opens the sheet from the piece
// page's button. Escape then closes the sheet. Every widget that gains the focus meanwhile is
// recorded, and the list must be exactly the one control the row names.
void TestScreenReader::closingSheetTakesTheFocusStraightBack()
{
    // No other control, the sidebar's mark above all, takes the focus on
    // the way: a screen reader would announce each.
    QFETCH(QString, what);
    QFETCH(QString, starter);
    QFETCH(QString, back);
    QVERIFY(m_bed->openWindow());
    if (!starter.isEmpty()) {
        QWidget *from = m_bed->find(starter);
        QVERIFY(from);
        from->setFocus(Qt::TabFocusReason);
    }
    QVERIFY(open(what));
    QPointer<QDialog> sheet = topSheet();
    QVERIFY(sheet && sheet->isAncestorOf(focused()));

    QList<QWidget *> taken;
    // Records each widget gaining the focus. A change to no widget, where now is null, is skipped.
    const QMetaObject::Connection record =
        connect(qApp, &QApplication::focusChanged, this, [&taken](QWidget *, QWidget *now) {
            if (now)
                taken.append(now);
        });
    press(Qt::Key_Escape);
    // The QPointer turns null when the sheet is deleted, which marks the close as done.
    QTRY_VERIFY(!sheet);
    // Flushes focus changes queued around the deletion before the recorder is disconnected.
    QCoreApplication::processEvents();
    disconnect(record);
    QWidget *expected = m_bed->find(back);
    QVERIFY(expected);
    QCOMPARE(focused(), expected);
    QStringList names;
    for (QWidget *w : std::as_const(taken))
        names.append(described(w));
    // A single-entry list: any control passing through the focus on the way would add a name and
    // fail.
    QCOMPARE(names, QStringList{back});
}

void TestScreenReader::controlsAreHeardAsWhatTheyAre_data()
{
    // The welcome page's buttons are made before the page places them, the
    // form's fields too: each is heard as what it is, with its name, its
    // value and the action that works it.
    QTest::addColumn<QString>("what");
    QTest::addColumn<QString>("control");
    QTest::addColumn<int>("role");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("value");
    // For a button: the section its press opens ("add": the add form).
    QTest::addColumn<QString>("opens");
    const int button = QAccessible::Button;
    const int text = QAccessible::EditableText;
    QTest::newRow("welcome, add") << "welcome"
                                  << "welcomeAdd" << button << "Add a piece" << QString() << "add";
    // The name counts the one piece init stored.
    QTest::newRow("welcome, open closet")
        << "welcome"
        << "welcomeOpenCloset" << button << "Open closet \u00b7 1 piece" << QString() << "closet";
    QTest::newRow("welcome, browse by tag")
        << "welcome"
        << "welcomeBrowseTags" << button << "Browse by tag" << QString() << "tags";
    QTest::newRow("welcome, pick a lens")
        << "welcome"
        << "welcomePickLens" << button << "Pick a lens" << QString() << "lenses";
    QTest::newRow("welcome, start a chat")
        << "welcome"
        << "welcomeStartChat" << button << "Start a chat" << QString() << "chat";
    QTest::newRow("add form, brand") << "add"
                                     << "brandField" << text << "Brand" << QString() << QString();
    QTest::newRow("add form, cost") << "add"
                                    << "costField" << text << "What it cost" << QString() << QString();
    QTest::newRow("add form, notes") << "add"
                                     << "notesField" << text << "Notes" << QString() << QString();
    QTest::newRow("edit sheet, brand") << "edit"
                                       << "brandField" << text << "Brand"
                                       << "Uniqlo" << QString();
    // The stored cost of 30 reads back in the field as the text "30".
    QTest::newRow("edit sheet, cost") << "edit"
                                      << "costField" << text << "What it cost"
                                      << "30" << QString();
    QTest::newRow("edit sheet, notes") << "edit"
                                       << "notesField" << text << "Notes"
                                       << "Hand wash" << QString();
}

// Finds the row's control, under the top sheet if one is open and otherwise under the main window,
// and checks its role and name. For editable text it also checks the full text. For a button it
// triggers the accessible press action and requires the sheet or section a click would open.
void TestScreenReader::controlsAreHeardAsWhatTheyAre()
{
    QFETCH(QString, what);
    QFETCH(QString, control);
    QFETCH(int, role);
    QFETCH(QString, name);
    QFETCH(QString, value);
    QFETCH(QString, opens);
    std::unique_ptr<ScriptedModelServer> server;
    if (what == QLatin1String("settings")) {
        server = std::make_unique<ScriptedModelServer>();
        QVERIFY(m_bed->useLocalModel(*server));
    }
    QVERIFY(m_bed->openWindow());
    if (what == QLatin1String("welcome"))
        content()->showWelcome();
    else
        QVERIFY(open(what));
    // A sheet may not be a child of the main window, so it becomes the search root whenever one is
    // open.
    QWidget *root = topSheet() ? static_cast<QWidget *>(topSheet()) : m_bed->window();
    QWidget *w = root->findChild<QWidget *>(control);
    QVERIFY(w);
    QTRY_VERIFY(w->isVisible());

    QAccessibleInterface *heard = QAccessible::queryAccessibleInterface(w);
    QVERIFY(heard);
    QCOMPARE(int(heard->role()), role);
    QCOMPARE(heard->text(QAccessible::Name), name);
    if (role == QAccessible::EditableText) {
        QAccessibleTextInterface *typed = heard->textInterface();
        QVERIFY(typed);
        // Reads the whole text, from character 0 to the count, through the accessible text
        // interface rather than the widget.
        QCOMPARE(typed->text(0, typed->characterCount()), value);
    }
    if (opens.isEmpty())
        return;
    // Pressed by its accessible action, it does what a click does.
    QAccessibleActionInterface *actions = heard->actionInterface();
    QVERIFY(actions);
    QVERIFY2(actions->actionNames().contains(QAccessibleActionInterface::pressAction()),
             qPrintable(actions->actionNames().join(QStringLiteral(", "))));
    actions->doAction(QAccessibleActionInterface::pressAction());
    if (opens == QLatin1String("add")) {
        QTRY_VERIFY(topSheet());
        QCOMPARE(topSheet()->objectName(), QStringLiteral("addSheet"));
    } else {
        QVERIFY(content()->section());
        // The current section's raw value must equal the row's word, for example "closet".
        QCOMPARE(appsection::rawValue(*content()->section()), opens);
    }
}

void TestScreenReader::aPickerIsHeardWithItsLabelAndValue_data()
{
    QTest::addColumn<QString>("what");
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("value");
    QTest::newRow("add form, material") << "add"
                                        << "materialMenu"
                                        << "Material"
                                        << "Cotton";
    QTest::newRow("edit sheet, material") << "edit"
                                          << "materialMenu"
                                          << "Material"
                                          << "Linen";
    QTest::newRow("settings, model") << "settings"
                                     << "modelPicker"
                                     << "Model"
                                     << "qwen";
}

// The settings row points the local backend at a scripted server before the window opens, so the
// model picker gets its list. The picker is checked closed; then opened through its accessible
// action, moved to another enabled row by arrow keys, and picked with Return; then checked again
// with the new choice.
void TestScreenReader::aPickerIsHeardWithItsLabelAndValue()
{
    // As a screen reader on this desktop reads Qt's combo box with a buddy
    // label: named by its choice, labelled by its field's label through a
    // relation; its closed list shows nothing, its chosen row selected, and
    // the list and the picker name each other.
    QFETCH(QString, what);
    QFETCH(QString, control);
    QFETCH(QString, label);
    QFETCH(QString, value);
    std::unique_ptr<ScriptedModelServer> server;
    if (what == QLatin1String("settings")) {
        server = std::make_unique<ScriptedModelServer>();
        QVERIFY(m_bed->useLocalModel(*server));
    }
    QVERIFY(m_bed->openWindow());
    QVERIFY(open(what));
    QWidget *root = topSheet() ? static_cast<QWidget *>(topSheet()) : m_bed->window();
    auto *picker = root->findChild<QComboBox *>(control);
    QVERIFY(picker);
    QTRY_VERIFY(picker->isVisible());
    QTRY_COMPARE(picker->currentText(), value);

    QAccessibleInterface *heard = QAccessible::queryAccessibleInterface(picker);
    QVERIFY(heard);
    QCOMPARE(heard->role(), QAccessible::ComboBox);
    // The checks sit in a lambda so they can run on both the first and the new choice. A failing
    // QCOMPARE only returns from the lambda, which is why the caller checks currentTestFailed.
    const auto heardWith = [&](const QString &choice) {
        QCOMPARE(heard->text(QAccessible::Name), choice);
        QCOMPARE(heard->text(QAccessible::Value), choice);
        const auto labels = heard->relations(QAccessible::Label);
        // Exactly one label relation, and that label must name the picker back as the one it
        // labels.
        QCOMPARE(labels.size(), 1);
        QCOMPARE(labels.first().first->text(QAccessible::Name), label);
        const auto labelled = labels.first().first->relations(QAccessible::Labelled);
        QCOMPARE(labelled.size(), 1);
        QCOMPARE(labelled.first().first, heard);

        QCOMPARE(heard->childCount(), 1);
        QAccessibleInterface *list = heard->child(0);
        QVERIFY(list);
        QCOMPARE(list->parent(), heard);
        QCOMPARE(heard->indexOfChild(list), 0);
        QStringList showing, selected;
        for (int i = 0; i < list->childCount(); ++i) {
            QAccessibleInterface *row = list->child(i);
            QVERIFY(row);
            QCOMPARE(row->parent(), list);
            if (!row->state().invisible)
                showing << row->text(QAccessible::Name);
            if (row->state().selected)
                selected << row->text(QAccessible::Name);
        }
        // While closed, no row reports itself visible, and exactly one row, the current choice,
        // reports itself selected.
        QCOMPARE(showing, QStringList());
        QCOMPARE(selected, QStringList{choice});
        QVERIFY(heard->state().collapsed && !heard->state().expanded);
    };
    heardWith(value);
    if (QTest::currentTestFailed())
        return;

    // The action opens the list as Space and Return do; a pick closes it.
    QAccessibleActionInterface *actions = heard->actionInterface();
    QVERIFY(actions);
    const QStringList keys = actions->keyBindingsForAction(QAccessibleActionInterface::showMenuAction());
    QVERIFY2(keys.contains(QStringLiteral("Space")) && keys.contains(QStringLiteral("Return")),
             qPrintable(keys.join(QStringLiteral(", "))));
    actions->doAction(QAccessibleActionInterface::showMenuAction());
    QTRY_VERIFY(picker->view()->isVisible());
    QVERIFY(heard->state().expanded);
    // Another choice, where there is one to pick (not a placeholder).
    int other = -1;
    for (int i = 0; i < picker->count() && other < 0; ++i) {
        if (i != picker->currentIndex() &&
            picker->model()->flags(picker->model()->index(i, 0)).testFlag(Qt::ItemIsEnabled))
            other = i;
    }
    // With nothing else to pick, the list is closed and the picker checked again as it stood.
    if (other < 0) {
        picker->hidePopup();
        QTRY_VERIFY(!picker->view()->isVisible());
        heardWith(value);
        return;
    }
    // Arrows move the view's current row one at a time toward the target, down if it lies after
    // the current index and up if before.
    const Qt::Key toward = other > picker->currentIndex() ? Qt::Key_Down : Qt::Key_Up;
    while (picker->view()->currentIndex().row() != other)
        QTest::keyClick(picker->view(), toward);
    QTest::keyClick(picker->view(), Qt::Key_Return);
    QTRY_VERIFY(!picker->view()->isVisible());
    QVERIFY(picker->currentText() != value);
    heardWith(picker->currentText());
}

void TestScreenReader::formLabelsAreHeardAsText_data()
{
    QTest::addColumn<QString>("what");
    QTest::newRow("add form") << "add";
    QTest::newRow("edit sheet") << "edit";
}

// Every field label in the sheet, and there must be more than five, must be heard as static text
// with a non-empty name. Its accessible parent must be its parent widget's. Failing labels are
// listed by their text.
void TestScreenReader::formLabelsAreHeardAsText()
{
    QFETCH(QString, what);
    QVERIFY(m_bed->openWindow());
    QDialog *sheet = qobject_cast<QDialog *>(open(what));
    QVERIFY(sheet);
    const QList<FieldLabel *> labels = sheet->findChildren<FieldLabel *>();
    QVERIFY(labels.size() > 5);
    QStringList faults;
    for (FieldLabel *label : labels) {
        QAccessibleInterface *heard = QAccessible::queryAccessibleInterface(label);
        if (!heard || heard->role() != QAccessible::StaticText || heard->text(QAccessible::Name).isEmpty() ||
            !heard->parent() || heard->parent()->object() != label->parentWidget())
            faults << label->text();
    }
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QStringLiteral(", "))));
}

void TestScreenReader::theWindowIsNamed()
{
    QVERIFY(m_bed->openWindow());
    QAccessibleInterface *heard = QAccessible::queryAccessibleInterface(m_bed->window());
    QVERIFY(heard);
    QCOMPARE(heard->role(), QAccessible::Window);
    // The window must be heard as a window named with the application's name.
    QCOMPARE(heard->text(QAccessible::Name), QStringLiteral("Threadwell"));
}

void TestScreenReader::aToastThatReportsAFailureIsAnAlert_data()
{
    QTest::addColumn<bool>("refused");
    QTest::addColumn<int>("role");
    QTest::addColumn<QString>("text");
    QTest::newRow("a tag the store refused")
        << true << int(QAccessible::AlertMessage) << "Couldn't save that tag. Try again.";
    QTest::newRow("a piece removed") << false << int(QAccessible::StaticText) << "Removed from your closet.";
}

// On the piece page, either a tag is added while saves are refused, or the piece is removed
// through its confirm alert. The toast must show the row's text, and its role must be alert for
// the failure and static text for the removal.
void TestScreenReader::aToastThatReportsAFailureIsAnAlert()
{
    // The focus moves on as a toast shows: a failure is told at once, so
    // the user does not believe the change was saved.
    QFETCH(bool, refused);
    QFETCH(int, role);
    QFETCH(QString, text);
    QVERIFY(m_bed->openWindow());
    QVERIFY(open(QStringLiteral("piece")));
    if (refused) {
        QVERIFY(m_bed->setSavesRefused(true));
        // Declares the store's warning expected. It is then not printed, and the test fails if the
        // warning never comes.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("store save failed")));
        QVERIFY(m_bed->click(QStringLiteral("addTagButton")));
        QTest::keyClicks(focused(), QStringLiteral("office"));
        press(Qt::Key_Return);
    } else {
        QVERIFY(m_bed->click(QStringLiteral("removeButton")));
        // The remove button opens a confirmation, and alertRemove confirms it.
        QVERIFY(m_bed->click(QStringLiteral("alertRemove")));
    }
    auto *toast = m_bed->find<ToastOverlay>(QStringLiteral("toast"));
    QVERIFY(toast);
    QTRY_VERIFY(toast->isVisible());
    QCOMPARE(toast->text(), text);
    QAccessibleInterface *heard = QAccessible::queryAccessibleInterface(toast);
    QVERIFY(heard);
    QCOMPARE(int(heard->role()), role);
    QCOMPARE(heard->text(QAccessible::Name), text);
}

void TestScreenReader::onlyTheFocusedObjectIsHeardFocused_data()
{
    QTest::addColumn<QString>("elsewhere");
    QTest::newRow("a sidebar row") << "sidebar";
    QTest::newRow("a sheet's field") << "sheet";
}

// The focused grid and its current tile report focus first. After the focus moves to a sidebar
// row, or into a newly opened add sheet, only that one widget may report focus anywhere in the
// window or sheet tree.
void TestScreenReader::onlyTheFocusedObjectIsHeardFocused()
{
    // The closet grid keeps a current tile while the focus is elsewhere;
    // only the control that has the focus reports it.
    QFETCH(QString, elsewhere);
    QVERIFY(m_bed->openWindow());
    QVERIFY(open(QStringLiteral("closet")));
    QWidget *grid = m_bed->find(QStringLiteral("closetGrid"));
    QVERIFY(grid);
    grid->setFocus(Qt::TabFocusReason);
    QTRY_COMPARE(focused(), grid);
    QAccessibleInterface *window = QAccessible::queryAccessibleInterface(m_bed->window());
    QStringList heard;
    collectFocused(window, heard);
    // The grid and its current tile, as a list and its item.
    QCOMPARE(heard.size(), 2);

    if (elsewhere == QLatin1String("sidebar")) {
        QWidget *row = m_bed->find(QStringLiteral("sidebarRow_tags"));
        QVERIFY(row);
        row->setFocus(Qt::TabFocusReason);
    } else {
        QVERIFY(open(QStringLiteral("add")));
    }
    QWidget *now = focused();
    QVERIFY(now && now != grid);
    heard.clear();
    collectFocused(window, heard);
    // A sheet outside the main window's widget tree has its own accessible tree, so it is walked
    // as well.
    if (QDialog *sheet = topSheet(); sheet && !m_bed->window()->isAncestorOf(sheet))
        collectFocused(QAccessible::queryAccessibleInterface(sheet), heard);
    QCOMPARE(heard, QStringList{described(now)});
}

void TestScreenReader::aFieldIsHeardFocusedWithoutItsFrameOrViewport_data()
{
    // A scroll area's viewport, and the frame round a multi-line field, pass
    // the focus on to their field. A screen reader that looks for the focused
    // object (Orca as it starts) met the frame first: an unnamed filler,
    // Notes unheard.
    QTest::addColumn<QString>("what");
    QTest::addColumn<QString>("field");
    QTest::newRow("add form, notes") << "add"
                                     << "notesField";
    QTest::newRow("edit sheet, notes") << "edit"
                                       << "notesField";
    QTest::newRow("chat, composer") << "chat"
                                    << "composerField";
    QTest::newRow("lens wizard, description") << "wizard"
                                              << "lensWizardPrompt";
}

// Tabs to the field, then gathers every focused object from the window's tree, and from the
// sheet's if it is separate. The joined list must be just the field's name: a focused frame or
// viewport would add an extra entry.
void TestScreenReader::aFieldIsHeardFocusedWithoutItsFrameOrViewport()
{
    QFETCH(QString, what);
    QFETCH(QString, field);
    QVERIFY(m_bed->openWindow());
    QWidget *scope = open(what);
    QVERIFY(scope);
    auto *target = scope->findChild<QWidget *>(field);
    QVERIFY(target);
    // Tab to it, as the reader's user does.
    for (int stops = 0; stops < 80 && focused() != target; ++stops)
        press(Qt::Key_Tab);
    QCOMPARE(focused(), target);

    QStringList heard;
    collectFocused(QAccessible::queryAccessibleInterface(m_bed->window()), heard);
    if (QDialog *sheet = topSheet(); sheet && !m_bed->window()->isAncestorOf(sheet))
        collectFocused(QAccessible::queryAccessibleInterface(sheet), heard);
    QCOMPARE(heard.join(QStringLiteral(", ")), field);
}

QTEST_MAIN(TestScreenReader)
#include "tst_screenreader.moc"
