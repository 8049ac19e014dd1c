#include "views/shared/fieldlabel.h"
#include "views/shared/filterchip.h"
#include "views/shared/glassbutton.h"
#include "views/shared/iconbutton.h"
#include "views/shared/popoveraccessible.h"
#include "views/shared/textblock.h"
#include "views/shared/theme.h"
#include "views/shared/themedpicker.h"
#include "views/shared/twbutton.h"
#include "views/shared/twfield.h"
#include "views/shared/twlineedit.h"
#include "views/shared/twtextedit.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>
#include <QVBoxLayout>
#include <memory>

// What a screen reader hears of each kit control. Qt makes a control's
// interface the first time it is asked and keeps it; while a screen reader
// listens that is as soon as the control raises an event, often in its
// constructor as its name is set. Pages make many controls without a parent
// and place them later: the control must be heard as what it is, not as
// the window it was until then.
class TestKitAccessible : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void aControlMadeWithoutAParentIsHeardAsWhatItIs_data();
    void aControlMadeWithoutAParentIsHeardAsWhatItIs();
    void aPickerIsHeardByItsChoiceAndLabelledByItsField();
    void aWidgetGoingAwayIsGivenNoInterface_data();
    void aWidgetGoingAwayIsGivenNoInterface();
};

namespace {

// A control of the kind the row names, made without a parent and set up
// the way the pages set theirs up.
QWidget *make(const QString &kind)
{
    if (kind == QLatin1String("glass button")) {
        // As the welcome page makes its first card button: no label yet.
        auto *button = new GlassButton(QString(), Theme::accent());
        button->setLabel(QStringLiteral("Add a piece"));
        return button;
    }
    if (kind == QLatin1String("kit button"))
        return new TWButton(QStringLiteral("Save"), TWButtonVariant::Primary, 14, false);
    if (kind == QLatin1String("icon button"))
        return new IconButton(QStringLiteral("xmark"), false, QStringLiteral("Close"));
    if (kind == QLatin1String("filter chip"))
        return new FilterChip(QStringLiteral("Tops"), false);
    if (kind == QLatin1String("field")) {
        auto *field = new TWLineEdit(QStringLiteral("Type or pick"));
        field->setAccessibleName(QStringLiteral("Brand"));
        field->setText(QStringLiteral("Uniqlo"));
        return field;
    }
    if (kind == QLatin1String("settings field")) {
        auto *field = new TWField(QStringLiteral("http://"));
        field->setAccessibleName(QStringLiteral("Address"));
        field->setText(QStringLiteral("http://127.0.0.1:1234"));
        return field;
    }
    if (kind == QLatin1String("text editor")) {
        auto *notes = new TWTextEdit;
        notes->setAccessibleName(QStringLiteral("Notes"));
        notes->setPlainText(QStringLiteral("Hand wash"));
        return notes;
    }
    if (kind == QLatin1String("picker")) {
        auto *picker = new ThemedPicker(ThemedPicker::Metrics{}, nullptr);
        picker->setAccessibleName(QStringLiteral("Material"));
        picker->addItems({QStringLiteral("Cotton"), QStringLiteral("Linen")});
        picker->setCurrentIndex(1);
        return picker;
    }
    if (kind == QLatin1String("field label"))
        return new FieldLabel(QStringLiteral("What it cost"), QStringLiteral("optional"));
    if (kind == QLatin1String("text block"))
        return new TextBlock(QStringLiteral("Pick the main colour."), Theme::font(Theme::Text::body),
                             Theme::text());
    return nullptr;
}

// A child that asks for its parent's interface in its destructor.
class AskingChild : public QWidget
{
public:
    using QWidget::QWidget;
    ~AskingChild() override { QAccessible::queryAccessibleInterface(parentWidget()); }
};

// Asks for a widget's parent's interface as the focus leaves the widget, as
// the bridge does. A filter, not an override: a widget in its destructor is
// no longer of its own class, but its events still reach its filters.
class ParentAsker : public QObject
{
public:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::FocusOut && watched->parent())
            QAccessible::queryAccessibleInterface(watched->parent());
        return false;
    }
};

} // namespace

void TestKitAccessible::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    Theme::setReducedMotion(true);
    // As the application does before its window is made.
    PopoverAccessible::install();
}

void TestKitAccessible::aControlMadeWithoutAParentIsHeardAsWhatItIs_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("role");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("value");
    // The action a screen reader, voice control or switch access uses on it;
    // empty for a control that only shows or takes text.
    QTest::addColumn<QString>("action");
    const QString press = QAccessibleActionInterface::pressAction();
    const QString toggle = QAccessibleActionInterface::toggleAction();
    const int button = QAccessible::Button;
    const int text = QAccessible::EditableText;
    QTest::newRow("glass button") << "glass button" << button << "Add a piece" << QString() << press;
    QTest::newRow("kit button") << "kit button" << button << "Save" << QString() << press;
    QTest::newRow("icon button") << "icon button" << button << "Close" << QString() << press;
    QTest::newRow("filter chip") << "filter chip" << int(QAccessible::CheckBox) << "Tops" << QString()
                                 << toggle;
    QTest::newRow("field") << "field" << text << "Brand"
                           << "Uniqlo" << QString();
    QTest::newRow("settings field") << "settings field" << text << "Address"
                                    << "http://127.0.0.1:1234" << QString();
    QTest::newRow("text editor") << "text editor" << text << "Notes"
                                 << "Hand wash" << QString();
    // Heard by its choice, as Qt's combo box is; its field is its label.
    QTest::newRow("picker") << "picker" << int(QAccessible::ComboBox) << "Linen"
                            << "Linen" << QAccessibleActionInterface::showMenuAction();
    QTest::newRow("field label") << "field label" << int(QAccessible::StaticText) << "What it cost"
                                 << QString() << QString();
    QTest::newRow("text block") << "text block" << int(QAccessible::StaticText) << "Pick the main colour."
                                << QString() << QString();
}

void TestKitAccessible::aControlMadeWithoutAParentIsHeardAsWhatItIs()
{
    QFETCH(QString, kind);
    QFETCH(int, role);
    QFETCH(QString, name);
    QFETCH(QString, value);
    QFETCH(QString, action);

    QWidget window;
    auto *column = new QVBoxLayout(&window);
    QWidget *control = make(kind);
    QVERIFY(control);
    QVERIFY(control->isWindow());
    // Asked about while it is still on its own, as the bridge asks about
    // every object whose name or state changes.
    QVERIFY(QAccessible::queryAccessibleInterface(control));
    column->addWidget(control);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QVERIFY(!control->isWindow());

    QAccessibleInterface *heard = QAccessible::queryAccessibleInterface(control);
    QVERIFY(heard);
    QCOMPARE(int(heard->role()), role);
    QCOMPARE(heard->text(QAccessible::Name), name);
    QCOMPARE(heard->parent(), QAccessible::queryAccessibleInterface(&window));
    if (role == QAccessible::EditableText) {
        QVERIFY(heard->state().editable);
        QAccessibleTextInterface *typed = heard->textInterface();
        QVERIFY(typed);
        QCOMPARE(typed->text(0, typed->characterCount()), value);
    } else if (!value.isEmpty()) {
        QCOMPARE(heard->text(QAccessible::Value), value);
    }

    QAccessibleActionInterface *actions = heard->actionInterface();
    const QStringList names = actions ? actions->actionNames() : QStringList();
    if (action.isEmpty())
        return;
    QVERIFY2(names.contains(action), qPrintable(names.join(QStringLiteral(", "))));
    if (auto *pressable = qobject_cast<QAbstractButton *>(control)) {
        QSignalSpy clicked(pressable, &QAbstractButton::clicked);
        actions->doAction(action);
        QCOMPARE(clicked.size(), 1);
    } else if (auto *picker = qobject_cast<QComboBox *>(control)) {
        actions->doAction(action);
        QTRY_VERIFY(picker->view()->isVisible());
        QVERIFY(heard->state().expanded);
        actions->doAction(action);
        QTRY_VERIFY(!picker->view()->isVisible());
    }
}

void TestKitAccessible::aPickerIsHeardByItsChoiceAndLabelledByItsField()
{
    // As a screen reader on this desktop reads Qt's combo box with a buddy
    // label: named by the choice it shows, labelled through a relation by
    // the label that names it back. With no label beside it, the field it
    // picks for is its description.
    QWidget window;
    auto *column = new QVBoxLayout(&window);
    auto *label = new FieldLabel(QStringLiteral("Model"));
    auto *picker = new ThemedPicker(&window);
    label->setBuddy(picker);
    picker->setAccessibleName(QStringLiteral("Model"));
    picker->addPlaceholder(QStringLiteral("Choose\u2026"));
    picker->addItems({QStringLiteral("gemma3"), QStringLiteral("qwen2.5:7b")});
    auto *alone = new ThemedPicker(&window);
    alone->setAccessibleName(QStringLiteral("Category"));
    alone->addItems({QStringLiteral("Tops"), QStringLiteral("Shoes")});
    column->addWidget(label);
    column->addWidget(picker);
    column->addWidget(alone);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    QAccessibleInterface *heard = QAccessible::queryAccessibleInterface(picker);
    QVERIFY(heard);
    QCOMPARE(heard->text(QAccessible::Name), QStringLiteral("Choose\u2026"));
    picker->setCurrentIndex(2);
    QCOMPARE(heard->text(QAccessible::Name), QStringLiteral("qwen2.5:7b"));
    QCOMPARE(heard->text(QAccessible::Value), QStringLiteral("qwen2.5:7b"));
    QCOMPARE(heard->text(QAccessible::Description), QString());
    const auto labels = heard->relations(QAccessible::Label);
    QCOMPARE(labels.size(), 1);
    QCOMPARE(labels.first().first, QAccessible::queryAccessibleInterface(label));
    QCOMPARE(labels.first().first->text(QAccessible::Name), QStringLiteral("Model"));
    const auto labelled = labels.first().first->relations(QAccessible::Labelled);
    QCOMPARE(labelled.size(), 1);
    QCOMPARE(labelled.first().first, heard);

    QAccessibleInterface *plain = QAccessible::queryAccessibleInterface(alone);
    QVERIFY(plain);
    QCOMPARE(plain->text(QAccessible::Name), QStringLiteral("Tops"));
    QCOMPARE(plain->text(QAccessible::Description), QStringLiteral("Category"));
    QVERIFY(plain->relations(QAccessible::Label).isEmpty());
}

void TestKitAccessible::aWidgetGoingAwayIsGivenNoInterface_data()
{
    QTest::addColumn<bool>("inDestructor");
    QTest::newRow("a child's destructor") << true;
    QTest::newRow("a child's focus leaving") << false;
}

void TestKitAccessible::aWidgetGoingAwayIsGivenNoInterface()
{
    // Qt keeps an interface until its object's destroyed(); a widget sends
    // that before deleting its children, so an interface made for it as a
    // child goes would outlive it and be handed to the next widget made at
    // its address.
    QFETCH(bool, inDestructor);
    ParentAsker asker;
    QWidget window;
    window.resize(200, 200);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    for (int i = 0; i < 50; ++i) {
        auto *going = new QWidget(&window);
        QWidget *child = inDestructor ? new AskingChild(going) : new QWidget(going);
        if (!inDestructor)
            child->installEventFilter(&asker);
        child->setFocusPolicy(Qt::StrongFocus);
        going->show();
        child->setFocus();
        QCOMPARE(QApplication::focusWidget(), child);
        delete going;

        auto *next = new QWidget(&window);
        QAccessibleInterface *heard = QAccessible::queryAccessibleInterface(next);
        QVERIFY(heard);
        QVERIFY(heard->isValid());
        QCOMPARE(heard->object(), next);
        delete next;
    }
}

QTEST_MAIN(TestKitAccessible)
#include "tst_kitaccessible.moc"
