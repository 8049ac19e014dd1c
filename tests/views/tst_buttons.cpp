/*
 * Paints the kit's buttons on a Stage with a known background and checks the pixels read back
 * against colours built with over() and compared by near(), alongside what the widgets report.
 * Each test builds its own Stage, adds widgets to its column, shows it, then drives mouse and key
 * input through QTest. The tests cover each variant's fill, outline, padding, width, plain-text
 * label, icon buttons, tab order and when the focus ring shows. Reduced motion is set once before
 * any test, and press progress is read straight after each press and release.
 */
#include "paintcounter.h"
#include "testsupport.h"
#include "views/shared/filterchip.h"
#include "views/shared/focusring.h"
#include "views/shared/iconbutton.h"
#include "views/shared/theme.h"
#include "views/shared/twbutton.h"
#include "views/shared/twlineedit.h"

#include <QAccessible>
#include <QApplication>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>
#include <QVBoxLayout>

// Lets TWButtonVariant be a QTest data column, read back with QFETCH.
Q_DECLARE_METATYPE(TWButtonVariant)

namespace {

// A window with a known plain background, so painted pixels can be checked.
struct Stage
{
    QWidget window;
    QVBoxLayout *column;
    Stage()
    {
        // Without auto-fill the Window colour set below would not be painted, and pixels outside
        // the buttons would not be the known surface colour.
        window.setAutoFillBackground(true);
        QPalette pal = window.palette();
        pal.setColor(QPalette::Window, Theme::surface().color());
        window.setPalette(pal);
        // The layout's parent is the window, so widgets added to the column become the window's
        // children and are deleted with the Stage.
        column = new QVBoxLayout(&window);
    }
    // Shown with nothing focused, so no focus ring is in the picture.
    void show()
    {
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // The first focusable widget can take focus on show; clearing it keeps a ring out of every
        // grab that follows.
        if (QWidget *focused = QApplication::focusWidget())
            focused->clearFocus();
    }
    QColor pixel(QWidget *w, QPoint at)
    {
        // The whole window is grabbed, not the widget, so a translucent fill is read already
        // composited over the stage's background; mapTo turns the widget's point into window
        // coordinates.
        const QImage image = window.grab().toImage();
        return image.pixelColor(w->mapTo(&window, at));
    }
};

// Source-over blend of top, at its alpha times opacity, onto an opaque bottom; the result is
// opaque. White at alpha 0.5 over black gives a = 0.5 and a mid grey; with opacity 0.5, a = 0.25.
QColor over(const QColor &top, const QColor &bottom, qreal opacity = 1)
{
    const qreal a = top.alphaF() * opacity;
    return QColor::fromRgbF(float(top.redF() * a + bottom.redF() * (1 - a)),
                            float(top.greenF() * a + bottom.greenF() * (1 - a)),
                            float(top.blueF() * a + bottom.blueF() * (1 - a)));
}

// Alpha is ignored; each of red, green and blue may differ by up to tolerance, which absorbs the
// rounding of over()'s float result to 8-bit pixels.
bool near(const QColor &a, const QColor &b, int tolerance = 3)
{
    return qAbs(a.red() - b.red()) <= tolerance && qAbs(a.green() - b.green()) <= tolerance &&
           qAbs(a.blue() - b.blue()) <= tolerance;
}

// Two secondary buttons, "One" above "Two", on the stage shown and active.
std::pair<TWButton *, TWButton *> showTwoButtons(Stage &stage)
{
    auto *a = new TWButton(QStringLiteral("One"), TWButtonVariant::Secondary, 13, false);
    auto *b = new TWButton(QStringLiteral("Two"), TWButtonVariant::Secondary, 13, false);
    stage.column->addWidget(a);
    stage.column->addWidget(b);
    stage.show();
    // Key clicks sent to the window and the focus changes the tests make rely on it being the
    // active window.
    QApplication::setActiveWindow(&stage.window);
    return {a, b};
}

QString accessibleName(QWidget *w)
{
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(w);
    // An empty name when Qt gives no accessible interface.
    return iface ? iface->text(QAccessible::Name) : QString();
}

} // namespace

class TestButtons : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void variantFillInEachState_data();
    void variantFillInEachState();
    void outlineOnlyOnSecondaryAndDanger_data();
    void outlineOnlyOnSecondaryAndDanger();
    void paddingFollowsTheSize_data();
    void paddingFollowsTheSize();
    void fullButtonTakesTheOfferedWidth();
    void labelIsPlainText();
    void iconButtonTooltipAndName();
    void everyControlIsReachedByTab();
    void ringFollowsTheLastInput_data();
    void ringFollowsTheLastInput();
    void pressHidesTheRingUntilTheNextKey();
};

void TestButtons::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    Theme::setReducedMotion(true);
}

void TestButtons::variantFillInEachState_data()
{
    QTest::addColumn<TWButtonVariant>("variant");
    QTest::addColumn<bool>("dark");
    const QList<std::pair<const char *, TWButtonVariant>> variants{{"primary", TWButtonVariant::Primary},
                                                                   {"secondary", TWButtonVariant::Secondary},
                                                                   {"ghost", TWButtonVariant::Ghost},
                                                                   {"ink", TWButtonVariant::Ink},
                                                                   {"danger", TWButtonVariant::Danger}};
    // Two rows per variant, light and dark: ten rows, named like "primary light".
    for (const auto &[name, variant] : variants) {
        QTest::addRow("%s light", name) << variant << false;
        QTest::addRow("%s dark", name) << variant << true;
    }
}

void TestButtons::variantFillInEachState()
{
    QFETCH(TWButtonVariant, variant);
    QFETCH(bool, dark);
    // Appearance is global Theme state, so it is set back to light at the end for the rows and
    // tests that follow.
    Theme::setAppearance(dark ? AppAppearance::Dark : AppAppearance::Light);

    Stage stage;
    auto *button = new TWButton(QStringLiteral("Check again"), variant, 12.5, false);
    stage.column->addWidget(button);
    stage.show();
    QSignalSpy clicked(button, &QAbstractButton::clicked);
    const QColor page = Theme::surface().color();
    // In the left padding, clear of the label and the outline.
    const QPoint inside(6, button->height() / 2);

    // At rest the pixel is the unpressed fill over the page.
    QVERIFY(near(stage.pixel(button, inside), over(twbutton::colors(variant, false).fill, page)));

    QTest::mousePress(button, Qt::LeftButton, {}, button->rect().center());
    QVERIFY(button->isDown());
    // Pressed at once, with no animation to wait for: progress is already 1 and the pressed fill
    // shows.
    QCOMPARE(button->pressProgress(), 1.0);
    QVERIFY(near(stage.pixel(button, inside), over(twbutton::colors(variant, true).fill, page)));
    QTest::mouseRelease(button, Qt::LeftButton, {}, button->rect().center());
    QCOMPARE(clicked.count(), 1);
    // Release emits one click and returns the progress to 0.
    QCOMPARE(button->pressProgress(), 0.0);

    button->setEnabled(false);
    // Faded: the fill at the disabled opacity (the faint shadow under it
    // shows through a little).
    const QColor faded = stage.pixel(button, inside);
    // Tolerance 8 instead of 3 leaves room for the shadow; a failure prints the pixel's hex name.
    QVERIFY2(near(faded, over(twbutton::colors(variant, false).fill, page, Theme::disabledOpacity), 8),
             qPrintable(faded.name()));
    QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    // A click on the disabled button emits nothing, so the count stays at 1.
    QCOMPARE(clicked.count(), 1);
    QVERIFY(!button->isDown());

    Theme::setAppearance(AppAppearance::Light);
}

void TestButtons::outlineOnlyOnSecondaryAndDanger_data()
{
    QTest::addColumn<TWButtonVariant>("variant");
    QTest::addColumn<bool>("outlined");
    QTest::newRow("primary") << TWButtonVariant::Primary << false;
    QTest::newRow("secondary") << TWButtonVariant::Secondary << true;
    QTest::newRow("ghost") << TWButtonVariant::Ghost << false;
    QTest::newRow("ink") << TWButtonVariant::Ink << false;
    QTest::newRow("danger") << TWButtonVariant::Danger << true;
}

void TestButtons::outlineOnlyOnSecondaryAndDanger()
{
    QFETCH(TWButtonVariant, variant);
    QFETCH(bool, outlined);

    Stage stage;
    auto *button = new TWButton(QStringLiteral("Clear everything…"), variant, 12.5, false);
    stage.column->addWidget(button);
    stage.show();
    const QColor page = Theme::surface().color();

    // The top edge, halfway along: the outline's line or the plain fill.
    const TWButtonColors c = twbutton::colors(variant, false);
    // The border is blended over the already-blended fill; it is dereferenced only on the outlined
    // rows.
    const QColor fill = over(c.fill, page);
    // Row 0, the very top of the button.
    const QColor edge = stage.pixel(button, QPoint(button->width() / 2, 0));
    if (outlined)
        QVERIFY2(near(edge, over(*c.border, fill)), qPrintable(edge.name()));
    else
        QVERIFY2(near(edge, fill), qPrintable(edge.name()));
    // The outline stays on while pressed: the pressed picture differs from a
    // plain pressed fill along the edge just as the resting one does.
    QTest::mousePress(button, Qt::LeftButton, {}, button->rect().center());
    // One row in from the top, read while the button is held down.
    const QColor pressedEdge = stage.pixel(button, QPoint(button->width() / 2, 1));
    const QColor pressedFill = over(twbutton::colors(variant, true).fill, page);
    // Outlined variants must differ from the plain pressed fill by more than 2 on some channel;
    // the others must match it within 2.
    QCOMPARE(!near(pressedEdge, pressedFill, 2), outlined);
    QTest::mouseRelease(button, Qt::LeftButton, {}, button->rect().center());
}

void TestButtons::paddingFollowsTheSize_data()
{
    QTest::addColumn<qreal>("size");
    QTest::addColumn<qreal>("across");
    QTest::addColumn<qreal>("upDown");
    // The rows follow across = size + 4 and upDown = 0.72 × size: 10 gives 14 and 7.2, 12.5 gives
    // 16.5 and 9.0.
    QTest::newRow("10") << 10.0 << 14.0 << 7.2;
    QTest::newRow("12.5") << 12.5 << 16.5 << 9.0;
}

void TestButtons::paddingFollowsTheSize()
{
    QFETCH(qreal, size);
    QFETCH(qreal, across);
    QFETCH(qreal, upDown);

    const QString label = QStringLiteral("Test connection");
    TWButton button(label, TWButtonVariant::Secondary, size, false);
    const QFontMetricsF fm(Theme::font(size, QFont::Bold));
    // Measured in the bold theme font at the same size and rounded up: a label advance of 100.3
    // with across 14 gives ceil(128.3) = 129.
    QCOMPARE(button.sizeHint().width(), qCeil(fm.horizontalAdvance(label) + 2 * across));
    QCOMPARE(button.sizeHint().height(), qCeil(fm.height() + 2 * upDown));
}

void TestButtons::fullButtonTakesTheOfferedWidth()
{
    Stage stage;
    auto *hugging = new TWButton(QStringLiteral("Save"), TWButtonVariant::Primary, 13, false);
    auto *full = new TWButton(QStringLiteral("Save"), TWButtonVariant::Primary, 13, true);
    stage.column->addWidget(hugging);
    stage.column->addWidget(full);
    stage.window.resize(400, 200);
    stage.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&stage.window));

    // The non-full button keeps its hint width even in a 400-wide window.
    QCOMPARE(hugging->width(), hugging->sizeHint().width());
    const QMargins m = stage.column->contentsMargins();
    // The full one spans the column's inner width, 400 minus the layout's left and right margins.
    QCOMPARE(full->width(), 400 - m.left() - m.right());
    // The capsule reaches the far end.
    const QPoint nearRightEnd(full->width() - 6, full->height() / 2);
    // Primary's fill is expected to be the theme accent, 6 px in from the right end at mid height.
    QVERIFY(near(stage.pixel(full, nearRightEnd), Theme::accent().color()));
}

void TestButtons::labelIsPlainText()
{
    TWButton button(QStringLiteral("Sage & <b>olive</b>"), TWButtonVariant::Ghost, 13, false);
    // Markup and ampersand are kept as given, both as the label and as the heard name.
    QCOMPARE(button.label(), QStringLiteral("Sage & <b>olive</b>"));
    QCOMPARE(accessibleName(&button), QStringLiteral("Sage & <b>olive</b>"));
    // No mnemonic: an ampersand makes no Alt shortcut.
    QVERIFY(QKeySequence::mnemonic(button.text()).isEmpty());
}

void TestButtons::iconButtonTooltipAndName()
{
    Stage stage;
    const QString help = QStringLiteral("Show <hidden> & more");
    auto *filled = new IconButton(QStringLiteral("sparkles"), true, help);
    // An icon name with no symbol still makes a working 34 by 34 button.
    auto *plain = new IconButton(QStringLiteral("no.such.symbol"), false, QStringLiteral("Check again"));
    stage.column->addWidget(filled);
    stage.column->addWidget(plain);
    stage.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&stage.window));

    // The tooltip shows the help as written, markup-like or not.
    QCOMPARE(testsupport::shownToolTip(filled->toolTip()), help);
    // setHelp updates the tooltip; the help is set back afterwards to check the accessible name.
    filled->setHelp(QStringLiteral("Peach & clay"));
    QCOMPARE(testsupport::shownToolTip(filled->toolTip()), QStringLiteral("Peach & clay"));
    filled->setHelp(help);
    QCOMPARE(accessibleName(filled), help);
    QCOMPARE(filled->size(), QSize(34, 34));
    QCOMPARE(plain->size(), QSize(34, 34));

    // The filled disc is ink; the plain one the page's background colour.
    const QPoint offCentre(6, 17);
    QVERIFY(near(stage.pixel(filled, offCentre), Theme::ink().color()));
    QVERIFY(near(stage.pixel(plain, offCentre), Theme::background().color()));

    QSignalSpy clicked(filled, &QAbstractButton::clicked);
    QTest::mouseClick(filled, Qt::LeftButton);
    filled->setFocus();
    QTest::keyClick(filled, Qt::Key_Space);
    // One mouse click and one Space press on the focused button: two clicks.
    QCOMPARE(clicked.count(), 2);
}

void TestButtons::everyControlIsReachedByTab()
{
    Stage stage;
    auto *button = new TWButton(QStringLiteral("Add"), TWButtonVariant::Primary, 13, false);
    auto *icon = new IconButton(QStringLiteral("xmark"), false, QStringLiteral("Close"));
    auto *field = new TWLineEdit(QStringLiteral("Name"));
    auto *chip = new FilterChip(QStringLiteral("Tops"), false);
    for (QWidget *w : std::initializer_list<QWidget *>{button, icon, field, chip})
        stage.column->addWidget(w);
    stage.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&stage.window));
    QApplication::setActiveWindow(&stage.window);

    button->setFocus();
    // Starting on the first control, three Tabs must visit the rest in layout order.
    QList<QWidget *> reached{QApplication::focusWidget()};
    for (int i = 0; i < 3; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        reached << QApplication::focusWidget();
    }
    QCOMPARE(reached, (QList<QWidget *>{button, icon, field, chip}));

    QTest::keyClicks(field, QStringLiteral("Linen shirt"));
    QCOMPARE(field->text(), QStringLiteral("Linen shirt"));
    // The line edit's constructor text becomes its accessible name.
    QCOMPARE(accessibleName(field), QStringLiteral("Name"));
}

void TestButtons::ringFollowsTheLastInput_data()
{
    QTest::addColumn<bool>("key");
    QTest::addColumn<int>("reason");
    QTest::addColumn<bool>("shows");
    // Five reasons, each with a key row and a click row, plus one row for a mouse focus: eleven
    // rows.
    const QList<std::pair<const char *, Qt::FocusReason>> reasons{
        {"Tab", Qt::TabFocusReason},
        {"shortcut", Qt::ShortcutFocusReason},
        {"popup closing", Qt::PopupFocusReason},
        {"window coming back", Qt::ActiveWindowFocusReason},
        {"the program", Qt::OtherFocusReason}};
    // Whatever brought the focus, the last input decides.
    for (const auto &[name, reason] : reasons) {
        QTest::addRow("%s after a key", name) << true << int(reason) << true;
        QTest::addRow("%s after a click", name) << false << int(reason) << false;
    }
    QTest::newRow("a click") << false << int(Qt::MouseFocusReason) << false;
}

void TestButtons::ringFollowsTheLastInput()
{
    QFETCH(bool, key);
    QFETCH(int, reason);
    QFETCH(bool, shows);
    Stage stage;
    const auto [a, b] = showTwoButtons(stage);
    // Focus starts on the other button so that a is grabbed without focus and later gains it with
    // the row's reason.
    b->setFocus(Qt::OtherFocusReason);
    const QImage unfocused = a->grab().toImage();

    // A key no control takes, or a press on the window's bare ground.
    if (key)
        QTest::keyClick(&stage.window, Qt::Key_F13);
    else
        QTest::mouseClick(&stage.window, Qt::LeftButton, {}, QPoint(2, 2));
    // The ring is expected exactly when the last input before this focus change was a key.
    a->setFocus(Qt::FocusReason(reason));
    QCOMPARE(QApplication::focusWidget(), a);
    QCOMPARE(focusring::shows(a), shows);
    // The grab changes from the unfocused picture exactly when the ring shows.
    QCOMPARE(a->grab().toImage() != unfocused, shows);
}

void TestButtons::pressHidesTheRingUntilTheNextKey()
{
    Stage stage;
    const auto [a, b] = showTwoButtons(stage);
    const QImage unfocused = a->grab().toImage();
    testsupport::PaintCounter counter;
    a->installEventFilter(&counter);
    // A reference, so it reads the counter's running count of a's paint events.
    const int &paints = counter.paints;

    b->setFocus(Qt::OtherFocusReason);
    // Backtab moves focus back from b to a; being a key, it shows the ring.
    QTest::keyClick(b, Qt::Key_Backtab);
    QCOMPARE(QApplication::focusWidget(), a);
    QVERIFY(focusring::shows(a));
    QVERIFY(a->grab().toImage() != unfocused);

    // A press anywhere, the focus staying put: the ring goes at once.
    int before = paints;
    // The window margin at (2, 2) holds no control, so focus stays on a.
    QTest::mouseClick(&stage.window, Qt::LeftButton, {}, QPoint(2, 2));
    QCOMPARE(QApplication::focusWidget(), a);
    QVERIFY(!focusring::shows(a));
    // Waits until a has repainted, then the picture must be the unfocused one again.
    QTRY_VERIFY(paints > before);
    QCOMPARE(a->grab().toImage(), unfocused);

    // A modifier held for the next click is not the keyboard in use.
    QTest::keyClick(a, Qt::Key_Shift);
    QVERIFY(!focusring::shows(a));

    // Any other key brings it back, drawn without waiting for a repaint.
    before = paints;
    // F13, which no control takes, shows the ring again and leads to a repaint of a.
    QTest::keyClick(&stage.window, Qt::Key_F13);
    QVERIFY(focusring::shows(a));
    QTRY_VERIFY(paints > before);
    QVERIFY(a->grab().toImage() != unfocused);
}

QTEST_MAIN(TestButtons)
#include "tst_buttons.moc"
