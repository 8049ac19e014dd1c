// Every text field of every form keeps what it shows, whole, however its
// text was changed: keys, a paste, a drop, an input method, or a screen
// reader's editable-text interface (which sets the text and presses no key).
#include "app/mainwindow.h"
#include "model/modelsettings.h"
#include "model/storecontext.h"
#include "views/closet/draftrow.h"
#include "views/closet/inboxview.h"
#include "views/lens/createlenswizard.h"
#include "views/settings/settingsview.h"
#include "views/shared/theme.h"
#include "views/shared/twlineedit.h"
#include "views/shared/twtextedit.h"
#include "views/shell/contentview.h"
#include "views/shell/navigator.h"
#include "views/shell/route.h"
#include "windowtestbed.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPointer>
#include <QSettings>
#include <QTest>

using testsupport::WindowTestBed;

namespace {

// Distinct words, so a piece lost or repeated anywhere shows.
QString words(qsizetype length)
{
    // Builds the text by appending tokens of "w", the counter zero-padded to five digits, and a
    // space, 7 code units each, until it is long enough, then cuts it to the exact length. For
    // example, words(12) gives "w00000 w00001 " (14), cut to "w00000 w0000". Digits, "w", "z" and
    // spaces never form "QQ", so the piece the changes add can be found unambiguously.
    QString text;
    for (int i = 0; text.size() < length; ++i)
        text += QStringLiteral("w%1 ").arg(i, 5, 10, QLatin1Char('0'));
    text.truncate(length);
    // When the cut lands just after a space the last unit becomes 'z', so the text never ends in
    // whitespace. For example, words(14) would end "w00001 " and returns "w00000 w00001z".
    if (text.endsWith(QLatin1Char(' ')))
        text.back() = QLatin1Char('z');
    return text;
}

// What a field shows, whole (a kit field holding a long text cut included).
QString shown(QWidget *field)
{
    // The kit types are tried before the standard ones, so a widget that is both is read through
    // wholeText() rather than text().
    if (auto *line = qobject_cast<TWLineEdit *>(field))
        return line->wholeText();
    if (auto *line = qobject_cast<QLineEdit *>(field))
        return line->text();
    if (auto *notes = qobject_cast<TWTextEdit *>(field))
        return notes->wholeText();
    if (auto *plain = qobject_cast<QPlainTextEdit *>(field))
        return plain->toPlainText();
    // No expected text can equal this marker, so an unknown or missing widget fails the comparison
    // instead of crashing.
    return QStringLiteral("<no field>");
}

// Untouched changes nothing, so its rows check that the starting text alone survives opening and
// saving. The three Reader ways edit only through the accessibility interface.
enum class Way { Untouched, Keys, Paste, Drop, InputMethod, ReaderSets, ReaderInserts, ReaderDeletes };

} // namespace

// Lets QTest::addColumn<Way> and QFETCH carry the enum. The macro specialises a template at global
// scope, so it sits outside the anonymous namespace.
Q_DECLARE_METATYPE(Way)

namespace {

// Each label names a test row. The data function crosses this list with every field and every
// start length.
const QList<std::pair<const char *, Way>> ways{
    {"untouched", Way::Untouched},
    {"keys", Way::Keys},
    {"paste", Way::Paste},
    {"drop", Way::Drop},
    {"input method", Way::InputMethod},
    {"screen reader sets", Way::ReaderSets},
    {"screen reader inserts", Way::ReaderInserts},
    {"screen reader deletes", Way::ReaderDeletes},
};

// Only these ways need QAccessible switched on before the form opens.
bool byReader(Way way)
{
    return way == Way::ReaderSets || way == Way::ReaderInserts || way == Way::ReaderDeletes;
}

// The field takes the focus first, so the keys land in it. In a QPlainTextEdit, End alone goes
// only to the end of the line, so Ctrl+End is needed to reach the end of the whole text.
void toEnd(QWidget *field)
{
    field->setFocus(Qt::TabFocusReason);
    if (qobject_cast<QPlainTextEdit *>(field))
        QTest::keyClick(field, Qt::Key_End, Qt::ControlModifier);
    else
        QTest::keyClick(field, Qt::Key_End);
}

// Drags a text in from elsewhere and drops it on the middle of the field.
bool dropText(QWidget *field, const QString &text)
{
    // A QPlainTextEdit takes drag events on its viewport, not on the widget itself, so the events
    // go there.
    QWidget *target = field;
    if (auto *plain = qobject_cast<QPlainTextEdit *>(field))
        target = plain->viewport();
    QMimeData mime;
    mime.setText(text);
    const QPoint at = target->rect().center();
    // Enter, move and drop follow the order of a real drag, all at the centre of the target. A
    // refused enter stops the drag, as it would for a user.
    QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    if (!enter.isAccepted())
        return false;
    QDragMoveEvent move(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &move);
    QDropEvent drop(QPointF(at), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    return drop.isAccepted();
}

// Changes the field's text the given way; the text it should then show
// (for a drop, the text with the dropped piece wherever it landed).
QString change(QWidget *field, Way way, const QString &before)
{
    // Every way except a drop and the reader's delete appends this same piece at the end.
    const QString added = QStringLiteral("QQ");
    switch (way) {
    case Way::Untouched:
        return before;
    case Way::Keys:
        toEnd(field);
        QTest::keyClicks(field, added);
        return before + added;
    case Way::Paste:
        QGuiApplication::clipboard()->setText(added);
        toEnd(field);
        QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
        return before + added;
    // Where the drop lands is up to the field, so the expected text is derived from what it shows.
    // The first "QQ" is removed and the rest must equal the old text. For example, with before
    // "w00000" shown as "w00QQ000", removing at 3 gives "w00000", so "w00QQ000" is expected.
    case Way::Drop: {
        if (!dropText(field, added))
            return QStringLiteral("<drop refused>");
        const QString now = shown(field);
        const qsizetype at = now.indexOf(added);
        return at >= 0 && QString(now).remove(at, added.size()) == before ? now
                                                                          : QStringLiteral("<dropped cut>");
    }
    case Way::InputMethod: {
        toEnd(field);
        // An event with an empty preedit and only a commit string inserts at the cursor, as an
        // input method does when it finishes a composition.
        QInputMethodEvent composed(QString(), {});
        composed.setCommitString(added);
        QApplication::sendEvent(field, &composed);
        return before + added;
    }
    case Way::ReaderSets:
    case Way::ReaderInserts:
    case Way::ReaderDeletes:
        break;
    }
    // These interfaces exist only while QAccessible is active, which the test turns on before the
    // form opens for the reader ways.
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(field);
    QAccessibleEditableTextInterface *edit = iface ? iface->editableTextInterface() : nullptr;
    QAccessibleTextInterface *text = iface ? iface->textInterface() : nullptr;
    if (!edit || !text)
        return QStringLiteral("<no editable text>");
    switch (way) {
    case Way::ReaderSets: {
        // As AT-SPI's SetTextContents does it.
        const QString set = QStringLiteral("Slate polo shirt ") + before;
        edit->replaceText(0, text->characterCount(), set);
        return set;
    }
    case Way::ReaderInserts:
        edit->insertText(0, added);
        return added + before;
    default:
        // Only ReaderDeletes reaches the default branch. It removes the first three code units, so
        // "w00000 w0000" is expected to become "000 w0000".
        edit->deleteText(0, 3);
        return before.mid(3);
    }
}

// Compares two long texts without printing them whole.
bool sameText(const QString &actual, const QString &expected)
{
    if (actual == expected)
        return true;
    // Walks to the first index where the texts differ, then logs 40 units of each starting 10
    // before it. For example, a difference at 25 prints mid(15, 40) of both.
    qsizetype at = 0;
    while (at < actual.size() && at < expected.size() && actual.at(at) == expected.at(at))
        ++at;
    qInfo("%lld code units where %lld were expected, first different at %lld: \"%s\" for \"%s\"",
          qlonglong(actual.size()), qlonglong(expected.size()), qlonglong(at),
          qPrintable(actual.mid(std::max<qsizetype>(0, at - 10), 40)),
          qPrintable(expected.mid(std::max<qsizetype>(0, at - 10), 40)));
    return false;
}

} // namespace

// Each data row opens one form with a starting text, checks the form shows it whole, changes it
// one way, and checks both what is shown and what is saved.
class TestFieldEdits : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void whatIsSavedIsWhatTheFieldShows_data();
    void whatIsSavedIsWhatTheFieldShows();

private:
    // Opens the form the field is on, holding `start` as the app puts it
    // there; the field, or null.
    QWidget *open(const QString &field, const QString &start);
    // Takes the form's way to keep what was typed; what was kept.
    QString save(const QString &field, QWidget *widget);

    // A new bed is made for each row by open(). m_piece is set only for edit-sheet and inbox rows.
    // m_sheet is a QPointer, so it turns null when the dialog is destroyed, which save() waits
    // for.
    std::unique_ptr<WindowTestBed> m_bed;
    GarmentPtr m_piece;
    QPointer<QDialog> m_sheet;
};

void TestFieldEdits::initTestCase()
{
    Theme::setReducedMotion(true);
}

void TestFieldEdits::cleanup()
{
    // The clipboard is cleared so one row's paste cannot feed the next row. Accessibility is
    // switched off so only reader rows run with it.
    m_bed.reset();
    m_piece.reset();
    QGuiApplication::clipboard()->clear();
    QAccessible::setActive(false);
}

void TestFieldEdits::whatIsSavedIsWhatTheFieldShows_data()
{
    // 9 fields × 8 ways × 3 starts give 216 rows.
    QTest::addColumn<QString>("field");
    QTest::addColumn<Way>("way");
    QTest::addColumn<QString>("start");
    const QStringList fields{
        QStringLiteral("add form's description"),
        QStringLiteral("edit sheet's description"),
        QStringLiteral("edit sheet's brand"),
        QStringLiteral("edit sheet's notes"),
        QStringLiteral("inbox draft's name"),
        QStringLiteral("settings' server address"),
        QStringLiteral("settings' key"),
        QStringLiteral("settings' model"),
        QStringLiteral("lens wizard's description"),
    };
    const QList<std::pair<const char *, QString>> starts{
        {"short", words(12)}, {"300 characters", words(300)}, {"40,000 characters", words(40000)}};
    for (const QString &field : fields)
        for (const auto &[wayLabel, way] : ways)
            for (const auto &[startLabel, start] : starts)
                QTest::addRow("%s, %s, %s", qPrintable(field), wayLabel, startLabel) << field << way << start;
}

QWidget *TestFieldEdits::open(const QString &field, const QString &start)
{
    m_bed = std::make_unique<WindowTestBed>();
    if (!m_bed->isValid())
        return nullptr;
    // Settings are stored before the content opens, so the fields read them as at start-up. Only
    // the address row puts the start text in the base URL.
    if (field.startsWith(QLatin1String("settings"))) {
        ModelSettings &settings = m_bed->settings();
        settings.setBackend(StylistBackend::Local);
        // Never a reachable address: nothing leaves this machine.
        settings.setBaseURL(field.endsWith(QLatin1String("address")) ? start
                                                                     : QStringLiteral("http://127.0.0.1:9"));
        if (field.endsWith(QLatin1String("key")))
            settings.setApiKey(start);
        if (field.endsWith(QLatin1String("model")))
            settings.setModel(start);
        ContentView *content = m_bed->openContent(QSize(1100, 1000));
        if (!content)
            return nullptr;
        content->setSection(AppSection::Settings);
        const QString name = field.endsWith(QLatin1String("address")) ? QStringLiteral("serverAddress")
                             : field.endsWith(QLatin1String("key"))   ? QStringLiteral("serverKey")
                                                                      : QStringLiteral("modelName");
        auto *widget = m_bed->find<QLineEdit>(name);
        return widget && widget->isVisible() ? widget : nullptr;
    }
    // These forms open empty. The start text goes in by a paste, so it reaches the field as a user
    // gives it. The clipboard is cleared afterwards so the Paste way sets its own piece.
    if (field.startsWith(QLatin1String("add form")) || field.startsWith(QLatin1String("lens"))) {
        if (!m_bed->openWindow())
            return nullptr;
        QWidget *name = nullptr;
        if (field.startsWith(QLatin1String("lens"))) {
            m_bed->content()->setSection(AppSection::Lenses);
            if (!m_bed->click(QStringLiteral("createLensCard")))
                return nullptr;
            m_sheet = m_bed->content()->sheet();
            name =
                m_sheet ? m_sheet->findChild<QPlainTextEdit *>(QStringLiteral("lensWizardPrompt")) : nullptr;
        } else {
            QTest::keySequence(m_bed->window(), QKeySequence(Qt::CTRL | Qt::Key_N));
            m_sheet = m_bed->content()->sheet();
            name = m_sheet ? m_sheet->findChild<QLineEdit *>(QStringLiteral("nameField")) : nullptr;
        }
        if (!name)
            return nullptr;
        // What a user gives the empty form first: the text pasted in.
        QGuiApplication::clipboard()->setText(start);
        name->setFocus(Qt::TabFocusReason);
        QTest::keyClick(name, Qt::Key_V, Qt::ControlModifier);
        QGuiApplication::clipboard()->clear();
        // The focus leaves and comes back, as when the user reads on.
        QTest::keyClick(name, Qt::Key_Tab);
        return name;
    }
    // A piece is stored with the start text in the field under test. Inbox rows store it with
    // "review" and the others with "ready".
    Garment::Row row = WindowTestBed::pieceRow(
        QStringLiteral("Slate polo"), GarmentCategory::Tops, {QStringLiteral("#6f8a4e")}, 1,
        field.startsWith(QLatin1String("inbox")) ? QStringLiteral("review") : QStringLiteral("ready"));
    if (field.endsWith(QLatin1String("description")) || field.startsWith(QLatin1String("inbox")))
        row.name = start;
    else if (field.endsWith(QLatin1String("brand")))
        row.brand = start;
    else
        row.notes = start;
    m_piece = m_bed->addPiece(row);
    if (!m_piece || !m_bed->openWindow())
        return nullptr;
    if (field.startsWith(QLatin1String("inbox"))) {
        // Ctrl+Shift+N opens the inbox sheet. The draft row is found by the stored piece's id.
        QTest::keySequence(m_bed->window(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_N));
        auto *inbox = qobject_cast<InboxView *>(m_bed->content()->sheet());
        DraftRow *draft = inbox ? inbox->rowFor(m_piece->id()) : nullptr;
        m_sheet = inbox;
        return draft ? draft->findChild<QLineEdit *>(QStringLiteral("draftName")) : nullptr;
    }
    // The piece's page is pushed first, since its edit button opens the edit sheet.
    m_bed->content()->navigator()->push(Route::garment(m_piece->id()));
    if (!m_bed->click(QStringLiteral("editButton")))
        return nullptr;
    m_sheet = m_bed->content()->sheet();
    if (!m_sheet)
        return nullptr;
    const QString name = field.endsWith(QLatin1String("description")) ? QStringLiteral("nameField")
                         : field.endsWith(QLatin1String("brand"))     ? QStringLiteral("brandField")
                                                                      : QStringLiteral("notesField");
    return m_sheet->findChild<QWidget *>(name);
}

QString TestFieldEdits::save(const QString &field, QWidget *widget)
{
    if (field.startsWith(QLatin1String("settings"))) {
        // Kept as the settings are read at the next start.
        const ModelSettings &settings = m_bed->settings();
        // Settings have no Save: what the fields hold is read straight from ModelSettings.
        return field.endsWith(QLatin1String("address")) ? settings.baseURL()
               : field.endsWith(QLatin1String("key"))   ? settings.apiKey()
                                                        : settings.model();
    }
    if (field.startsWith(QLatin1String("lens"))) {
        // The wizard makes the lens from what its steps hold.
        auto *wizard = qobject_cast<CreateLensWizard *>(m_sheet.data());
        // The wizard is not finished. Its state holds the prompt text it would use.
        return wizard ? wizard->state().prompt : QStringLiteral("<no wizard>");
    }
    if (field.startsWith(QLatin1String("inbox"))) {
        // Leaving the row keeps its name; then Add all adds it.
        widget->setFocus(Qt::TabFocusReason);
        QTest::keyClick(widget, Qt::Key_Tab);
        if (!m_bed->click(QStringLiteral("inboxAddAll")))
            return QStringLiteral("<no Add all>");
    } else if (!m_sheet || !m_bed->click(QStringLiteral("saveButton")))
        return QStringLiteral("<no Save>");
    // Waits until the sheet is destroyed, so whatever it writes on closing has run before the
    // store is read.
    if (!QTest::qWaitFor([this] { return !m_sheet; }))
        return QStringLiteral("<sheet stayed>");
    if (field.startsWith(QLatin1String("add form"))) {
        const QList<GarmentPtr> pieces = m_bed->store().garments();
        // The store was empty, so the new piece must be its only one.
        return pieces.size() == 1 ? pieces.first()->name() : QStringLiteral("<no piece>");
    }
    // Reopening the store from its file reads what was written to disk, not the copy in memory.
    const auto stored = StoreContext::open(m_bed->store().filePath());
    const GarmentPtr piece = stored ? stored->garment(m_piece->id()) : nullptr;
    if (!piece)
        return QStringLiteral("<not stored>");
    if (field.endsWith(QLatin1String("description")) || field.startsWith(QLatin1String("inbox")))
        return piece->name();
    return field.endsWith(QLatin1String("brand")) ? piece->brand() : piece->notes();
}

void TestFieldEdits::whatIsSavedIsWhatTheFieldShows()
{
    QFETCH(QString, field);
    QFETCH(Way, way);
    QFETCH(QString, start);
    // A screen reader edits only while it listens, and then the fields know it.
    if (byReader(way))
        QAccessible::setActive(true);
    QWidget *widget = open(field, start);
    QVERIFY(widget);
    // This check holds for every way, so a change made by opening the form fails here, before any
    // edit.
    QVERIFY(sameText(shown(widget), start));

    // The expected text comes back from change(), so a drop's landing place is taken into account.
    const QString expected = change(widget, way, start);
    QVERIFY(sameText(shown(widget), expected));
    QVERIFY(sameText(save(field, widget), expected));
}

QTEST_MAIN(TestFieldEdits)
#include "tst_fieldedits.moc"
