// Every kind of kit button keeps the base's rules: Space, Return and Enter
// press the focused button down on the key's press and click it on the
// release, a choice as much as an action (Return is the sheet's only where
// the focused control has no action of its own); the ring shows after a key
// and never after a click.
#include "views/chat/rowbutton.h"
#include "views/chat/textlinkbutton.h"
#include "views/closet/addtagbutton.h"
#include "views/closet/categorytile.h"
#include "views/lens/toneswatch.h"
#include "views/settings/chiplink.h"
#include "views/shared/filterchip.h"
#include "views/shared/glassbutton.h"
#include "views/shared/glasschip.h"
#include "views/shared/iconbutton.h"
#include "views/shared/keyrule.h"
#include "views/shared/removebutton.h"
#include "views/shared/sheet.h"
#include "views/shared/swatchbutton.h"
#include "views/shared/theme.h"
#include "views/shared/twbutton.h"
#include "views/shared/twlineedit.h"
#include "views/shell/backbutton.h"

#include <QApplication>
#include <QKeyEvent>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>
#include <QVBoxLayout>

namespace {

// A real sheet that counts its default action: what Return and Enter run
// when the focused control leaves them.
class Stage : public Sheet
{
public:
    Stage()
    {
        setAutoFillBackground(true);
        QPalette pal = palette();
        pal.setColor(QPalette::Window, Theme::surface().color());
        setPalette(pal);
        column = new QVBoxLayout(this);
        field = new TWLineEdit(QStringLiteral("Name"), this);
        column->addWidget(field);
    }
    QVBoxLayout *column;
    TWLineEdit *field;
    int defaultActions = 0;

    void defaultAction() override { ++defaultActions; }
};

QAbstractButton *make(const QString &kind, QWidget *parent)
{
    if (kind == QStringLiteral("TWButton"))
        return new TWButton(QStringLiteral("Save"), TWButtonVariant::Secondary, 13, false, parent);
    if (kind == QStringLiteral("GlassButton"))
        return new GlassButton(QStringLiteral("Open"), parent);
    if (kind == QStringLiteral("IconButton"))
        return new IconButton(QStringLiteral("plus"), false, QStringLiteral("Add"), parent);
    if (kind == QStringLiteral("RemoveButton"))
        return new RemoveButton(RemoveButton::Look::Quiet, parent);
    if (kind == QStringLiteral("BackButton"))
        return new BackButton(parent);
    if (kind == QStringLiteral("AddTagButton"))
        return new itemdetailparts::AddTagButton(parent);
    if (kind == QStringLiteral("TextLinkButton"))
        return new cardparts::TextLinkButton(QStringLiteral("Edit"), Theme::Text::body, Theme::accent(),
                                             parent);
    if (kind == QStringLiteral("RowButton")) {
        auto *row = new cardparts::RowButton(parent);
        row->setMinimumSize(120, 40);
        return row;
    }
    if (kind == QStringLiteral("GlassChip"))
        return new GlassChip(QStringLiteral("What goes with linen?"), parent);
    if (kind == QStringLiteral("SwatchButton"))
        return new SwatchButton(QStringLiteral("#627a45"), 24, 1, Theme::hairline(), parent);
    if (kind == QStringLiteral("ChipLink"))
        return new ChipLink(StepChipSpec{QStringLiteral("Settings"), std::nullopt, [] {}}, false, parent);
    if (kind == QStringLiteral("FilterChip"))
        return new FilterChip(QStringLiteral("Tops"), false, parent);
    if (kind == QStringLiteral("ToneSwatch"))
        return new ToneSwatch(Tone::Sage, parent);
    if (kind == QStringLiteral("CategoryTile"))
        return new CategoryTile(GarmentCategory::Tops, parent);
    return nullptr;
}

// A button of `kind` under the field of a shown stage; null when the stage
// never became the active window.
QAbstractButton *staged(Stage &sheet, const QString &kind)
{
    QAbstractButton *button = make(kind, &sheet);
    sheet.column->addWidget(button);
    sheet.show();
    return QTest::qWaitForWindowActive(&sheet) ? button : nullptr;
}

const QStringList actions = {
    QStringLiteral("TWButton"),       QStringLiteral("GlassButton"), QStringLiteral("IconButton"),
    QStringLiteral("RemoveButton"),   QStringLiteral("BackButton"),  QStringLiteral("AddTagButton"),
    QStringLiteral("TextLinkButton"), QStringLiteral("RowButton"),   QStringLiteral("GlassChip"),
    QStringLiteral("SwatchButton"),   QStringLiteral("ChipLink")};
const QStringList choices = {QStringLiteral("FilterChip"), QStringLiteral("ToneSwatch"),
                             QStringLiteral("CategoryTile")};

void send(QWidget *to, QEvent::Type type, int key, Qt::KeyboardModifiers modifiers = {},
          bool autoRepeat = false)
{
    QKeyEvent event(type, key, modifiers, QString(), autoRepeat);
    QApplication::sendEvent(to, &event);
}

} // namespace

class TestKitButtons : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void keysPressOnTheRelease_data();
    void keysPressOnTheRelease();
    void returnStartedElsewherePressesNothing_data();
    void returnStartedElsewherePressesNothing();
    void ringOnlyAfterAKey_data();
    void ringOnlyAfterAKey();

private:
    void kinds(bool withChoices);
};

void TestKitButtons::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    Theme::setReducedMotion(true);
    // As the application does: a held key's repeats reach no button.
    keyrule::install();
}

void TestKitButtons::kinds(bool withChoices)
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("choice");
    for (const QString &kind : actions)
        QTest::newRow(qPrintable(kind)) << kind << false;
    if (withChoices) {
        for (const QString &kind : choices)
            QTest::newRow(qPrintable(kind)) << kind << true;
    }
}

void TestKitButtons::keysPressOnTheRelease_data()
{
    kinds(true);
}

void TestKitButtons::keysPressOnTheRelease()
{
    QFETCH(QString, kind);
    Stage sheet;
    QAbstractButton *button = staged(sheet, kind);
    QVERIFY(button);
    QCOMPARE(button->focusPolicy(), Qt::TabFocus);
    button->setFocus(Qt::TabFocusReason);
    QCOMPARE(QApplication::focusWidget(), button);
    QSignalSpy clicks(button, &QAbstractButton::clicked);

    const QList<std::pair<int, Qt::KeyboardModifiers>> keys{{Qt::Key_Space, Qt::NoModifier},
                                                            {Qt::Key_Return, Qt::NoModifier},
                                                            {Qt::Key_Enter, Qt::KeypadModifier}};
    int expected = 0;
    for (const auto &[key, modifiers] : keys) {
        // Down on the press; a key held down repeats its press, not the click.
        send(button, QEvent::KeyPress, key, modifiers);
        send(button, QEvent::KeyPress, key, modifiers, true);
        send(button, QEvent::KeyPress, key, modifiers, true);
        QCOMPARE(clicks.size(), expected);
        QVERIFY(button->isDown());
        send(button, QEvent::KeyRelease, key, modifiers);
        QCOMPARE(clicks.size(), ++expected);
        QVERIFY(!button->isDown());
    }
    // Each is its own action, a choice's too: none is the sheet's.
    QCOMPARE(sheet.defaultActions, 0);
}

void TestKitButtons::returnStartedElsewherePressesNothing_data()
{
    kinds(false);
}

void TestKitButtons::returnStartedElsewherePressesNothing()
{
    QFETCH(QString, kind);
    Stage sheet;
    QAbstractButton *button = staged(sheet, kind);
    QVERIFY(button);
    sheet.field->setFocus(Qt::TabFocusReason);
    QSignalSpy clicks(button, &QAbstractButton::clicked);

    // Return goes down in the field (the sheet's default action), and the
    // focus moves to the button before the key comes up.
    send(sheet.field, QEvent::KeyPress, Qt::Key_Return);
    QCOMPARE(sheet.defaultActions, 1);
    button->setFocus(Qt::OtherFocusReason);
    send(button, QEvent::KeyRelease, Qt::Key_Return);
    QCOMPARE(clicks.size(), 0);

    // Ctrl+Return is never the button's, nor the sheet's default action.
    send(button, QEvent::KeyPress, Qt::Key_Return, Qt::ControlModifier);
    send(button, QEvent::KeyRelease, Qt::Key_Return, Qt::ControlModifier);
    QCOMPARE(clicks.size(), 0);
    QCOMPARE(sheet.defaultActions, 1);
}

void TestKitButtons::ringOnlyAfterAKey_data()
{
    kinds(true);
}

void TestKitButtons::ringOnlyAfterAKey()
{
    QFETCH(QString, kind);
    Stage sheet;
    QAbstractButton *button = staged(sheet, kind);
    QVERIFY(button);
    sheet.field->setFocus(Qt::OtherFocusReason);
    const QImage unfocused = button->grab().toImage();

    // Reached by the keyboard: the ring shows.
    QTest::keyClick(&sheet, Qt::Key_F13);
    button->setFocus(Qt::TabFocusReason);
    QCOMPARE(QApplication::focusWidget(), button);
    QVERIFY(button->grab().toImage() != unfocused);

    // A press on the sheet's bare ground, the focus staying put: no ring.
    QTest::mouseClick(&sheet, Qt::LeftButton, {}, QPoint(1, sheet.height() - 1));
    QCOMPARE(QApplication::focusWidget(), button);
    QCOMPARE(button->grab().toImage(), unfocused);

    // A click on the button itself leaves the focus where it was.
    sheet.field->setFocus(Qt::OtherFocusReason);
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(QApplication::focusWidget(), sheet.field);
}

QTEST_MAIN(TestKitButtons)
#include "tst_kitbuttons.moc"
