/*
 * Checks ColourSlotsModel, the logic behind the slot row, with no widgets at all. The actions
 * table builds a model from a list for each row. It may open a slot's picker and move the wheel,
 * then applies one action named by a string and compares the resulting list and open slot. The
 * other two tables check which of the three slots shows a colour, an add or nothing, whether
 * removes and Make main show, and which palette swatch matches a colour regardless of case.
 */
#include "model/paletteoption.h"
#include "views/shared/colourslotsmodel.h"

#include <QTest>

namespace {

// Finds a palette entry by name; an unknown name aborts the run with qFatal rather than going on
// with a wrong swatch.
PaletteOption swatch(const QString &name)
{
    for (const PaletteOption &option : PaletteOption::all()) {
        if (option.name == name)
            return option;
    }
    qFatal("no swatch named %s", qPrintable(name));
}

// Plain colours used where only their place in the list matters.
const QString A = QStringLiteral("#111111");
const QString B = QStringLiteral("#222222");
const QString C = QStringLiteral("#333333");
const QString D = QStringLiteral("#444444");

} // namespace

class TestColourSlotsModel : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void actions_data();
    void actions();
    void slotsFollowTheListLength_data();
    void slotsFollowTheListLength();
    void swatchIsRingedAndNamedIgnoringCase_data();
    void swatchIsRingedAndNamedIgnoringCase();
};

void TestColourSlotsModel::actions_data()
{
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<int>("openFirst"); // a slot clicked before the action, -1 for none
    QTest::addColumn<QString>("wheel"); // a colour the wheel is moved to; "invalid"; empty: untouched
    QTest::addColumn<QString>("action");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("option");
    QTest::addColumn<QStringList>("after");
    QTest::addColumn<int>("openAfter");

    const QString olive = QStringLiteral("#6f8a4e");
    const QString cream = QStringLiteral("#e8dbbf");

    // A new main colour is #6f8a4e and a new accent #e8dbbf; add works only at the next free
    // index, so 2 on a one-colour list, or 3 on a full one, changes nothing and opens nothing.
    QTest::newRow("add the main colour to an empty list and open its picker")
        << QStringList{} << -1 << ""
        << "add" << 0 << "" << QStringList{olive} << 0;
    QTest::newRow("add an accent and open its picker") << QStringList{A} << -1 << ""
                                                       << "add" << 1 << "" << QStringList{A, cream} << 1;
    QTest::newRow("add the third colour") << QStringList{A, B} << -1 << ""
                                          << "add" << 2 << "" << QStringList{A, B, cream} << 2;
    QTest::newRow("never a fourth colour") << QStringList{A, B, C} << -1 << ""
                                           << "add" << 3 << "" << QStringList{A, B, C} << -1;
    QTest::newRow("add leaves no gap") << QStringList{A} << -1 << ""
                                       << "add" << 2 << "" << QStringList{A} << -1;

    // Remove shifts later colours up, which pulls a fourth colour into the third slot, and an
    // index past the end is ignored.
    QTest::newRow("removing the main colour makes the accent main")
        << QStringList{A, B} << -1 << ""
        << "remove" << 0 << "" << QStringList{B} << -1;
    QTest::newRow("remove the middle accent") << QStringList{A, B, C} << -1 << ""
                                              << "remove" << 1 << "" << QStringList{A, C} << -1;
    QTest::newRow("remove moves a fourth colour up into the slots")
        << QStringList{A, B, C, D} << -1 << ""
        << "remove" << 0 << "" << QStringList{B, C, D} << -1;
    QTest::newRow("remove keeps the open picker") << QStringList{A, B, C} << 2 << ""
                                                  << "remove" << 1 << "" << QStringList{A, C} << 2;
    QTest::newRow("remove past the end changes nothing") << QStringList{A, B} << -1 << ""
                                                         << "remove" << 2 << "" << QStringList{A, B} << -1;

    // Pick stores the palette option's own lower-case text and closes the picker; for a slot past
    // the end it only closes.
    QTest::newRow("pick stores the palette's text and closes")
        << QStringList{A, B} << 1 << ""
        << "pick" << 1 << "Ink" << QStringList{A, "#2a2620"} << -1;
    QTest::newRow("pick over an upper-case colour stores lower case")
        << QStringList{"#6F8A4E"} << 0 << ""
        << "pick" << 0 << "Olive" << QStringList{olive} << -1;
    QTest::newRow("pick for an empty slot only closes") << QStringList{A} << 0 << ""
                                                        << "pick" << 1 << "Ink" << QStringList{A} << -1;

    // With the wheel untouched, useWheel writes the slot's own colour back in lower case; an
    // invalid wheel colour closes without writing.
    QTest::newRow("use the wheel untouched writes the slot back in lower case")
        << QStringList{"#6F8A4E", B} << 0 << ""
        << "wheel" << 0 << "" << QStringList{olive, B} << -1;
    QTest::newRow("use the wheel's new colour") << QStringList{A, B} << 1 << "#AbCdEf"
                                                << "wheel" << 1 << "" << QStringList{A, "#abcdef"} << -1;
    QTest::newRow("a wheel colour with no text leaves the list and closes")
        << QStringList{A, B} << 1 << "invalid"
        << "wheel" << 1 << "" << QStringList{A, B} << -1;

    // Make main swaps the index with slot 0 only, so A, B, C becomes C, B, A and a fourth colour
    // stays where it is.
    QTest::newRow("make the third colour main") << QStringList{A, B, C} << 2 << ""
                                                << "main" << 2 << "" << QStringList{C, B, A} << -1;
    QTest::newRow("make the accent of two main") << QStringList{A, B} << 1 << ""
                                                 << "main" << 1 << "" << QStringList{B, A} << -1;
    QTest::newRow("make main leaves colours past the third alone")
        << QStringList{A, B, C, D} << 2 << ""
        << "main" << 2 << "" << QStringList{C, B, A, D} << -1;
    QTest::newRow("the main colour made main changes nothing")
        << QStringList{A, B} << 0 << ""
        << "main" << 0 << "" << QStringList{A, B} << -1;
}

void TestColourSlotsModel::actions()
{
    QFETCH(QStringList, before);
    QFETCH(int, openFirst);
    QFETCH(QString, wheel);
    QFETCH(QString, action);
    QFETCH(int, index);
    QFETCH(QString, option);
    QFETCH(QStringList, after);
    QFETCH(int, openAfter);

    ColourSlotsModel model(before);
    if (openFirst >= 0) {
        model.showPicker(openFirst);
        QCOMPARE(model.open(), std::optional<int>(openFirst));
    }
    // The string invalid passes a default QColor, which is invalid; an empty string leaves the
    // wheel as the model set it.
    if (wheel == QLatin1String("invalid"))
        model.setWheel(QColor());
    else if (!wheel.isEmpty())
        model.setWheel(QColor(wheel));

    // An unknown action name fails the row instead of letting it pass having done nothing.
    if (action == QLatin1String("add"))
        model.add(index);
    else if (action == QLatin1String("remove"))
        model.remove(index);
    else if (action == QLatin1String("pick"))
        model.pick(swatch(option), index);
    else if (action == QLatin1String("wheel"))
        model.useWheel(index);
    else if (action == QLatin1String("main"))
        model.makeMain(index);
    else
        QFAIL("unknown action");

    QCOMPARE(model.colors(), after);
    // An openAfter of -1 stands for no open picker, that is nullopt.
    QCOMPARE(model.open(), openAfter < 0 ? std::nullopt : std::optional<int>(openAfter));
}

void TestColourSlotsModel::slotsFollowTheListLength_data()
{
    using K = ColourSlotsModel::SlotKind;
    QTest::addColumn<QStringList>("colors");
    QTest::addColumn<QList<int>>("kinds");
    QTest::addColumn<bool>("removable");

    // Kinds are stored as ints so a plain QList<int> can be a test column.
    const auto kinds = [](K a, K b, K c) { return QList<int>{int(a), int(b), int(c)}; };
    QTest::newRow("empty: only the add capsule")
        << QStringList{} << kinds(K::Add, K::Nothing, K::Nothing) << false;
    QTest::newRow("one: main slot, add, no remove")
        << QStringList{A} << kinds(K::Filled, K::Add, K::Nothing) << false;
    QTest::newRow("two") << QStringList{A, B} << kinds(K::Filled, K::Filled, K::Add) << true;
    QTest::newRow("three: no add") << QStringList{A, B, C} << kinds(K::Filled, K::Filled, K::Filled) << true;
    QTest::newRow("four: first three, no add")
        << QStringList{A, B, C, D} << kinds(K::Filled, K::Filled, K::Filled) << true;
}

void TestColourSlotsModel::slotsFollowTheListLength()
{
    QFETCH(QStringList, colors);
    QFETCH(QList<int>, kinds);
    QFETCH(bool, removable);

    const ColourSlotsModel model(colors);
    // Each row lists one kind per slot index, up to slotCount.
    for (int i = 0; i < ColourSlotsModel::slotCount; ++i)
        QCOMPARE(int(model.slotKind(i)), kinds.at(i));
    QCOMPARE(model.showsRemove(), removable);
    // In every row slot 0 offers no Make main, whatever the list holds.
    QVERIFY(!model.showsMakeMain(0));
}

void TestColourSlotsModel::swatchIsRingedAndNamedIgnoringCase_data()
{
    QTest::addColumn<QString>("colour");
    QTest::addColumn<QString>("ringed"); // the swatch ringed, empty for none
    QTest::addColumn<QString>("name");

    QTest::newRow("lower case swatch") << "#e8dbbf"
                                       << "Cream"
                                       << "Cream";
    QTest::newRow("upper case swatch") << "#E8DBBF"
                                       << "Cream"
                                       << "Cream";
    // #6a8bac matches no swatch, so nothing is ringed and the name falls back to the colour's
    // family, Denim.
    QTest::newRow("no swatch: family label") << "#6a8bac"
                                             << ""
                                             << "Denim";
}

void TestColourSlotsModel::swatchIsRingedAndNamedIgnoringCase()
{
    QFETCH(QString, colour);
    QFETCH(QString, ringed);
    QFETCH(QString, name);

    const ColourSlotsModel model({colour});
    QStringList chosen;
    for (const PaletteOption &option : PaletteOption::all()) {
        if (model.isChosen(option, 0))
            chosen << option.name;
        // Each row has a single colour, so slot 1 is empty and no option may count as chosen
        // there.
        QVERIFY(!model.isChosen(option, 1));
    }
    QCOMPARE(chosen, ringed.isEmpty() ? QStringList{} : QStringList{ringed});
    QCOMPARE(model.colourNameAt(0), name);
}

// Only a QCoreApplication is created, since the model needs no widgets.
QTEST_GUILESS_MAIN(TestColourSlotsModel)
#include "tst_colourslotsmodel.moc"
