/*
 * Unit-tests the shell's navigation model: Navigator's path of Route values and the pathChanged
 * signal it emits, Route equality and hashing, and the AppSection helpers that map sections to raw
 * text, titles and icons. The Navigator cases drive push, pop and setPath while a QSignalSpy
 * counts notifications, pinning down when a change is announced and when it stays silent. Route
 * cases run from a data table whose pairs are compared in both directions and, when equal, must
 * hash alike. The section cases require exact parsing and a fixed order from all() that
 * round-trips through fromRaw.
 */
#include "views/shell/appsection.h"
#include "views/shell/navigator.h"
#include "views/shell/route.h"

#include <QSignalSpy>
#include <QTest>

class TestNavigation : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void emptyingNotifiesOnlyWhenRoutesWereThere();
    void assigningAnEqualPathNotifiesNoOne();
    void pushAlwaysNotifiesAndKeepsDuplicates();
    void popDropsTheLastRouteAndStopsAtTheRoot();
    void routeEquality_data();
    void routeEquality();
    void sectionFromRawText_data();
    void sectionFromRawText();
    void sectionsInOrderWithTitlesAndIcons();
};

// Setting an empty path on an empty navigator must stay silent, while the same call after two
// pushes empties it and announces exactly one change: a notification is expected only when the
// path actually differs.
void TestNavigation::emptyingNotifiesOnlyWhenRoutesWereThere()
{
    Navigator nav;
    QSignalSpy spy(&nav, &Navigator::pathChanged);
    nav.setPath({});
    QCOMPARE(spy.count(), 0);

    nav.push(Route::garment(QUuid::createUuid()));
    nav.push(Route::garment(QUuid::createUuid()));
    // Clearing discards the two notifications from the pushes, so the count below covers only the
    // emptying.
    spy.clear();
    nav.setPath({});
    QCOMPARE(spy.count(), 1);
    QVERIFY(nav.isEmpty());
}

void TestNavigation::assigningAnEqualPathNotifiesNoOne()
{
    Navigator nav;
    const QUuid id = QUuid::createUuid();
    nav.setPath({Route::garment(id), Route::lensIntro(Lens::builtIns()[0], false)});
    // The spy is attached after the first assignment, so that assignment's own notification is not
    // counted.
    QSignalSpy spy(&nav, &Navigator::pathChanged);
    // A path built anew from equal routes is the same path.
    nav.setPath({Route::garment(id), Route::lensIntro(Lens::builtIns()[0], false)});
    QCOMPARE(spy.count(), 0);
    // Flipping only the lens route's autoRun flag makes the path unequal, so exactly one
    // notification follows.
    nav.setPath({Route::garment(id), Route::lensIntro(Lens::builtIns()[0], true)});
    QCOMPARE(spy.count(), 1);
}

// Unlike setPath, push is expected to notify on each call and to keep an identical route: two
// pushes of one route give two notifications and a path of length two.
void TestNavigation::pushAlwaysNotifiesAndKeepsDuplicates()
{
    Navigator nav;
    QSignalSpy spy(&nav, &Navigator::pathChanged);
    const Route route = Route::garment(QUuid::createUuid());
    nav.push(route);
    nav.push(route);
    QCOMPARE(spy.count(), 2);
    QCOMPARE(nav.path(), (Navigator::Path{route, route}));
}

void TestNavigation::popDropsTheLastRouteAndStopsAtTheRoot()
{
    Navigator nav;
    const Route first = Route::garment(QUuid::createUuid());
    nav.push(first);
    nav.push(Route::lensIntro(Lens::builtIns()[1], true));
    // The spy counts only pops: the first leaves [first], the second empties the path, and the
    // third on an empty path must neither fail nor notify, giving 2.
    QSignalSpy spy(&nav, &Navigator::pathChanged);
    nav.pop();
    QCOMPARE(nav.path(), Navigator::Path{first});
    nav.pop();
    nav.pop();
    QVERIFY(nav.isEmpty());
    QCOMPARE(spy.count(), 2);
}

// Each row pairs two routes with whether they must be equal, covering ids, the autoRun flag, the
// whole lens value, result content, and routes of different kinds that carry overlapping data.
void TestNavigation::routeEquality_data()
{
    QTest::addColumn<Route>("a");
    QTest::addColumn<Route>("b");
    QTest::addColumn<bool>("equal");

    const QUuid id = QUuid::createUuid();
    const Lens colorist = Lens::builtIns()[0];
    const Lens minimalist = Lens::builtIns()[1];
    LensResult result;
    result.title = QStringLiteral("Warm triad");
    result.pieces = {id};
    LensResult other = result;
    other.note = QStringLiteral("changed");
    // A copy of the first built-in lens with only its tagline changed, so the row below expects
    // lens equality to depend on that field and not just on which built-in it started from.
    Lens renamed = colorist;
    renamed.tagline = QStringLiteral("Another tagline");

    QTest::newRow("same piece") << Route::garment(id) << Route::garment(id) << true;
    QTest::newRow("other piece") << Route::garment(id) << Route::garment(QUuid::createUuid()) << false;
    QTest::newRow("same lens, same autoRun")
        << Route::lensIntro(colorist, true) << Route::lensIntro(colorist, true) << true;
    QTest::newRow("same lens, other autoRun")
        << Route::lensIntro(colorist, true) << Route::lensIntro(colorist, false) << false;
    QTest::newRow("other lens") << Route::lensIntro(colorist, false) << Route::lensIntro(minimalist, false)
                                << false;
    QTest::newRow("lens differing in one field")
        << Route::lensIntro(colorist, false) << Route::lensIntro(renamed, false) << false;
    QTest::newRow("same result") << Route::result(colorist, result) << Route::result(colorist, result)
                                 << true;
    QTest::newRow("result differing in its note")
        << Route::result(colorist, result) << Route::result(colorist, other) << false;
    QTest::newRow("garment against result") << Route::garment(id) << Route::result(colorist, result) << false;
    // A null id and a default Lens, so only the kind of route can tell these two apart.
    QTest::newRow("garment against lens page")
        << Route::garment(QUuid()) << Route::lensIntro(Lens(), false) << false;
    // Both routes hold the same lens; the kind of page, intro or result, must still separate them.
    QTest::newRow("lens page against result of the same lens")
        << Route::lensIntro(colorist, false) << Route::result(colorist, LensResult()) << false;
}

void TestNavigation::routeEquality()
{
    QFETCH(Route, a);
    QFETCH(Route, b);
    QFETCH(bool, equal);
    // Both directions are checked to catch an asymmetric operator==, and equal routes must hash
    // alike under the same seed 7 so they behave as keys in hashed containers.
    QCOMPARE(a == b, equal);
    QCOMPARE(b == a, equal);
    if (equal)
        QCOMPARE(qHash(a, 7), qHash(b, 7));
}

// Parsing accepts only exact raw values: capitalised text, surrounding blanks and a display title
// such as "Lenses" are all rejected.
void TestNavigation::sectionFromRawText_data()
{
    QTest::addColumn<QString>("raw");
    QTest::addColumn<int>("section"); // -1: none
    QTest::newRow("closet") << "closet" << int(AppSection::Closet);
    QTest::newRow("settings") << "settings" << int(AppSection::Settings);
    QTest::newRow("capitalised") << "Closet" << -1;
    QTest::newRow("empty") << "" << -1;
    QTest::newRow("padded") << " chat" << -1;
    QTest::newRow("title, not raw") << "Lenses" << -1;
}

void TestNavigation::sectionFromRawText()
{
    QFETCH(QString, raw);
    QFETCH(int, section);
    const std::optional<AppSection> parsed = appsection::fromRaw(raw);
    // A parsed value must be present exactly when the row expects a section, and only then are the
    // two values compared.
    QCOMPARE(parsed.has_value(), section >= 0);
    if (parsed)
        QCOMPARE(int(*parsed), section);
}

void TestNavigation::sectionsInOrderWithTitlesAndIcons()
{
    QStringList raws, titles, icons;
    // all() is walked in its own order, gathering each section's raw value, title and icon name;
    // each raw value must also parse back to the same section.
    for (AppSection s : appsection::all()) {
        raws << appsection::rawValue(s);
        titles << appsection::title(s);
        icons << appsection::icon(s);
        QCOMPARE(appsection::fromRaw(appsection::rawValue(s)), std::optional<AppSection>(s));
    }
    // These lists fix both the order of all() and the five sections it yields, kept in step across
    // raw values, titles and icons.
    QCOMPARE(raws, (QStringList{"closet", "tags", "lenses", "chat", "settings"}));
    QCOMPARE(titles, (QStringList{"Closet", "Tags", "Lenses", "Chat", "Settings"}));
    QCOMPARE(icons, (QStringList{"hanger", "tag", "magnifyingglass", "text.bubble", "gearshape"}));
}

QTEST_GUILESS_MAIN(TestNavigation)
#include "tst_navigation.moc"
