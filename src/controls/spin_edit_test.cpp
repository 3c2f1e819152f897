/*
 * Checks the spin edit and its spin button through their public calls and simulated input: how
 * values are formatted and parsed for each value type, clamping, key filtering, stepping by keys
 * and buttons, mouse auto-repeat, and building from a window definition. Each test makes its own
 * Window, so controls do not carry state between tests. LocaleScope pins the default locale for
 * tests whose expected texts depend on the decimal separator.
 */
#include "controls/spin_edit.h"

#include "controls/controls_classes.h"
#include "controls/controls_testing.h"
#include "framework/button.h"
#include "framework/exceptions.h"
#include "framework/timer.h"

#include <QLineEdit>
#include <QLocale>
#include <gtest/gtest.h>

using namespace ControlsTest;

namespace {

// The builders' spin edits: up-down buttons, whole numbers from 0.
TRxSpinEdit* BuilderSpin(Window& w, double maxValue)
{
    // Numbered arguments are left, top, width and height. This edit is 80 by 22 pixels.
    auto* s = w.Add<TRxSpinEdit>(10, 10, 80, 22);
    s->SetButtonKind(bkStandard);
    s->SetDecimal(0);
    s->SetMaxValue(maxValue);
    return s;
}

// Keystrokes are sent to the inner line edit, not to the spin edit, because that child is the
// widget that receives keyboard input.
QLineEdit* SpinEditEditOf(TRxSpinEdit* s) { return s->findChild<QLineEdit*>(); }

struct LocaleScope {
    // Default-constructed before the constructor body runs, so it captures the default locale in
    // force before the scope, which the destructor restores.
    QLocale saved;
    explicit LocaleScope(const QLocale& l) { QLocale::setDefault(l); }
    ~LocaleScope() { QLocale::setDefault(saved); }
};

} // namespace

TEST(RxSpinEdit, ValuesAreWrittenInTheFormOfTheValueType)
{
    // The C locale makes the decimal separator a point, which the expected texts below rely on.
    LocaleScope c(QLocale::c());
    Window w;
    auto* s = w.Add<TRxSpinEdit>(0, 0, 80, 22);
    EXPECT_EQ(s->Text(), "0");
    struct Case {
        TValueType type;
        int decimal;
        double min, max, value;
        const char* text;
    } cases[] = {
        {vtInteger, 2, 0, 0, 2.5, "2"},      {vtInteger, 2, 0, 0, 3.5, "4"},      {vtInteger, 2, 0, 0, -2.5, "-2"},
        {vtInteger, 2, 0, 0, -7, "-7"},      {vtInteger, 2, 0, 100, 250, "100"},  {vtInteger, 2, 10, 100, -3, "10"},
        {vtHex, 2, 0, 0, 255, "FF"},         {vtHex, 2, 0, 0, 0, "0"},            {vtFloat, 2, 0, 0, 1.5, "1.50"},
        {vtFloat, 2, 0, 0, 2.675, "2.68"},   {vtFloat, 0, 0, 0, 2.5, "3"},        {vtFloat, 3, 0, 0, -0.0001, "0.000"},
        {vtFloat, 2, 0, 0, 99.999, "100.00"}, {vtFloat, 2, -1, 1, 5, "1.00"},
    };
    // Settings carry over from case to case, so each case sets every property. A min and max both
    // 0 means no bounds: 250 with max 100 gives "100", but 2.5 with bounds 0 and 0 is not clamped.
    // Integer halves go to the even neighbour (2.5 to "2", 3.5 to "4"), while a float with 0
    // decimals turns 2.5 into "3". A tiny negative float prints as "0.000", without a sign.
    for (const Case& k : cases) {
        s->SetValueType(k.type);
        s->SetDecimal(k.decimal);
        s->SetMinValue(k.min);
        s->SetMaxValue(k.max);
        s->SetValue(k.value);
        EXPECT_EQ(s->Text(), QString::fromLatin1(k.text)) << k.value;
    }
}

TEST(RxSpinEdit, TextIsReadWithoutClampingAndFallsBackToTheLowerBound)
{
    LocaleScope c(QLocale::c());
    Window w;
    auto* s = w.Add<TRxSpinEdit>(0, 0, 80, 22);
    struct Case {
        TValueType type;
        double min, max;
        const char* text;
        double value;
    } cases[] = {
        {vtInteger, 0, 32767, "40000", 40000}, {vtInteger, 3.7, 10, "", 3},       {vtInteger, -3.7, 10, "x", -3},
        {vtInteger, 0, 0, " -12", -12},        {vtInteger, 0, 0, "99999999999", 0}, {vtInteger, 0, 0, "12 ", 0},
        {vtHex, 0, 0, "ff", 255},              {vtHex, 0, 0, "FFFFFFFF", -1},       {vtHex, 5, 9, "100000000", 5},
        {vtHex, 0, 0, "-1", 0},                {vtFloat, 1.5, 9, "", 1.5},          {vtFloat, 0, 0, "2.5e1", 25},
        {vtFloat, 0, 0, "1,5", 0},
    };
    // Reading text never clamps (40000 stays above max 32767). Empty, malformed or out-of-range
    // text gives the lower bound, cut to a whole number for integers (3.7 to 3). Leading spaces
    // are accepted but trailing ones are not. Hex "FFFFFFFF" reads as -1, "1,5" fails under the C
    // locale, and 2.5e1 reads as 25.
    for (const Case& k : cases) {
        s->SetValueType(k.type);
        s->SetMinValue(k.min);
        s->SetMaxValue(k.max);
        s->SetText(QString::fromLatin1(k.text));
        EXPECT_EQ(s->GetValue(), k.value) << k.text;
    }
    s->SetValueType(vtFloat);
    s->SetMinValue(0);
    s->SetMaxValue(0);
    s->SetText("-2.7");
    // The integer reading cuts toward zero, so -2.7 gives -2 rather than -3.
    EXPECT_EQ(s->GetValueAsInteger(), -2);
}

TEST(RxSpinEdit, ChangingTheValueTypeKeepsTheNumber)
{
    LocaleScope c(QLocale::c());
    Window w;
    auto* s = w.Add<TRxSpinEdit>(0, 0, 80, 22);
    s->SetValue(255);
    s->SetIncrement(2.5);
    // The stored number survives the type change, so 255 is shown as "FF" in hex and then as
    // "255.00" with the default two decimals.
    s->SetValueType(vtHex);
    EXPECT_EQ(s->Text(), "FF");
    s->SetValueType(vtFloat);
    EXPECT_EQ(s->Text(), "255.00");
    s->SetIncrement(0.4);
    s->SetValueType(vtInteger);
    EXPECT_EQ(s->Text(), "255");
    // A whole-number type steps by a whole number, at least 1.
    EXPECT_EQ(s->Increment(), 1);
}

TEST(RxSpinEdit, TypedNumberIsClampedWhenTheFocusLeaves)
{
    Window w;
    TRxSpinEdit* s = BuilderSpin(w, 32767);
    auto* other = w.Add<TRxSpinEdit>(10, 60, 80, 22);
    s->SetFocus();
    QApplication::processEvents();
    // The text is cleared first so the typed digits are not added to the initial "0".
    s->SetText(QString());
    Type(SpinEditEditOf(s), "40000");
    EXPECT_EQ(s->Text(), "40000");
    // While the focus stays, the typed 40000 is shown and read unclamped. Clamping to 32767
    // happens only once focus moves to the other edit.
    EXPECT_EQ(s->GetValue(), 40000);
    other->SetFocus();
    QApplication::processEvents();
    EXPECT_EQ(s->Text(), "32767");

    // Without bounds nothing is clamped, negative numbers included.
    other->SetText("-500");
    s->SetFocus();
    QApplication::processEvents();
    // The other edit has min and max both 0, so losing focus leaves its -500 as it is.
    EXPECT_EQ(other->Text(), "-500");
}

TEST(RxSpinEdit, KeysOutsideTheNumberFormBeepAndAreDropped)
{
    Window w;
    BeepCounter beeps;
    auto* s = w.Add<TRxSpinEdit>(0, 0, 80, 22);
    s->SetText(QString());
    s->SetFocus();
    Type(SpinEditEditOf(s), "1a2.-");
    // The digits and the minus sign are accepted. The 'a' and the point are dropped, giving the
    // two beeps.
    EXPECT_EQ(s->Text(), "12-");
    EXPECT_EQ(beeps.count, 2);

    s->SetValueType(vtHex);
    s->SetText(QString());
    Type(SpinEditEditOf(s), "fFg0");
    // Hex takes letters in either case, and only 'g' beeps.
    EXPECT_EQ(s->Text(), "fF0");
    EXPECT_EQ(beeps.count, 3);

    {
        LocaleScope german(QLocale(QLocale::German, QLocale::Germany));
        s->SetValueType(vtFloat);
        s->SetDecimal(2);
        s->SetValue(1.5);
        EXPECT_EQ(s->Text(), "1,50");
        EXPECT_EQ(s->GetValue(), 1.5);
        // With the German locale the separator is a comma. The text "1,50" already holds one, so a
        // second comma is refused, and the point is never a separator here.
        EXPECT_FALSE(s->IsValidChar(QLatin1Char(',')));
        EXPECT_FALSE(s->IsValidChar(QLatin1Char('.')));
        s->SetText("3");
        Type(SpinEditEditOf(s), "e,,");
        // One exponent letter and one comma are taken. The second comma is the only new beep, and
        // a later 'E' is refused because an exponent is already present.
        EXPECT_EQ(s->Text(), "3e,");
        EXPECT_FALSE(s->IsValidChar(QLatin1Char('E')));
        EXPECT_EQ(beeps.count, 4);
    }

    // Without the editor only non-printing keys other than backspace pass; arrows still step.
    s->SetValueType(vtInteger);
    s->SetEditorEnabled(false);
    s->SetText("10");
    Type(SpinEditEditOf(s), "5\b");
    Key(SpinEditEditOf(s), Qt::Key_Delete);
    Key(SpinEditEditOf(s), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(s->Text(), "10");
    // None of the four keys changes the text, and the beep count rises by two.
    EXPECT_EQ(beeps.count, 6);
    EXPECT_TRUE(s->IsValidChar(QChar(9)));
    Key(SpinEditEditOf(s), Qt::Key_Up);
    // With the editor disabled, the arrow key still steps the value from 10 to 11.
    EXPECT_EQ(s->Text(), "11");
}

TEST(RxSpinEdit, EnterPressesTheDefaultButtonAndInsertsNothing)
{
    Window w;
    auto* s = w.Add<TRxSpinEdit>(0, 0, 80, 22);
    auto* ok = w.Add<TButton>(100, 0, 75, 25);
    auto* cancel = w.Add<TButton>(100, 40, 75, 25);
    ok->SetDefault(true);
    cancel->SetCancel(true);
    QStringList log;
    ok->OnClick = [&](TObject*) { log << "ok"; };
    cancel->OnClick = [&](TObject*) { log << "cancel"; };
    s->SetFocus();
    s->SetText("7");
    Key(SpinEditEditOf(s), Qt::Key_Return, Qt::NoModifier, "\r");
    Key(SpinEditEditOf(s), Qt::Key_Escape, Qt::NoModifier, QString(QChar(27)));
    // Return clicks the default button and Escape clicks the cancel button. Neither key puts a
    // character into the edit.
    EXPECT_EQ(log, (QStringList{"ok", "cancel"}));
    EXPECT_EQ(s->Text(), "7");
}

TEST(RxSpinEdit, ArrowKeysStepAndReportOnce)
{
    Window w;
    BeepCounter beeps;
    TRxSpinEdit* s = BuilderSpin(w, 100);
    s->SetValue(10);
    int changes = 0, top = 0, bottom = 0;
    s->OnChange = [&](TObject*) { ++changes; };
    s->OnTopClick = [&](TObject*) { ++top; };
    s->OnBottomClick = [&](TObject*) { ++bottom; };
    s->SetFocus();
    Key(SpinEditEditOf(s), Qt::Key_Up);
    Key(SpinEditEditOf(s), Qt::Key_Up);
    Key(SpinEditEditOf(s), Qt::Key_Down);
    // With a step of 1: 10, then 11, 12, and back to 11. Each step fires one change event and one
    // top or bottom event.
    EXPECT_EQ(s->Text(), "11");
    EXPECT_EQ(changes, 3);
    EXPECT_EQ(top, 2);
    EXPECT_EQ(bottom, 1);
    EXPECT_TRUE(s->Modified());

    // At the bound the text stays, so no change is reported, but the step still is.
    s->SetValue(100);
    changes = 0;
    s->StepUp();
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(top, 3);

    // A read-only edit beeps and does not step.
    s->SetReadOnly(true);
    Key(SpinEditEditOf(s), Qt::Key_Down);
    EXPECT_EQ(s->Text(), "100");
    EXPECT_EQ(bottom, 1);
    EXPECT_EQ(beeps.count, 1);

    s->SetReadOnly(false);
    s->SetArrowKeys(false);
    Key(SpinEditEditOf(s), Qt::Key_Down);
    // With arrow keys turned off, Down neither steps nor changes the text.
    EXPECT_EQ(s->Text(), "100");
}

TEST(RxSpinEdit, ButtonsAreMadeForTheKindAndStep)
{
    Window w;
    auto* s = w.Add<TRxSpinEdit>(10, 10, 121, 21);
    ASSERT_NE(s->SpinButton(), nullptr);
    EXPECT_EQ(s->UpDown(), nullptr);
    // The square button: 3 pixels smaller than the edit, clipped by the sunken border.
    EXPECT_EQ(s->SpinButton()->Width(), 18);
    EXPECT_EQ(s->SpinButton()->Height(), 18);
    EXPECT_EQ(s->SpinButton()->FocusControl(), s);

    s->SetButtonKind(bkStandard);
    EXPECT_EQ(s->SpinButton(), nullptr);
    ASSERT_NE(s->UpDown(), nullptr);
    // Switching to bkStandard replaces the spin button with an up-down control of fixed width.
    // SetBounds cannot widen it.
    EXPECT_EQ(s->UpDown()->Width(), UpDownButtonWidth());
    EXPECT_LE(UpDownButtonWidth(), 15);
    s->UpDown()->SetBounds(0, 0, 40, 10);
    EXPECT_EQ(s->UpDown()->Width(), UpDownButtonWidth());

    auto* other = w.Add<TRxSpinEdit>(10, 60, 80, 22);
    other->SetFocus();
    s->SetValue(5);
    s->UpDown()->Step(btNext);
    s->UpDown()->Step(btNext);
    s->UpDown()->Step(btPrev);
    // 5 + 1 + 1 - 1 = 6. The up-down's own position returns to 0 after each step, and stepping
    // moves the focus back to this edit from the other one.
    EXPECT_EQ(s->Text(), "6");
    EXPECT_EQ(s->UpDown()->Position(), 0);
    EXPECT_TRUE(s->Focused());
}

TEST(RxSpinButton, HalvesFollowTheDiagonalAndRepeatWhileHeld)
{
    Window w;
    auto* b = w.Add<TRxSpinButton>(10, 10, 30, 20);
    // The halves are split by the diagonal from bottom-left to top-right of the 30 by 20 button.
    // At x=20 the diagonal is at y≈6.7, so y=12 is the bottom half and y=6 is the top half. At x=0
    // it is at y=20, so y=19 is still the top half.
    EXPECT_EQ(b->HalfAt(20, 12), TRxSpinButton::sbBottomDown);
    EXPECT_EQ(b->HalfAt(20, 6), TRxSpinButton::sbTopDown);
    EXPECT_EQ(b->HalfAt(3, 19), TRxSpinButton::sbBottomDown);
    EXPECT_EQ(b->HalfAt(0, 19), TRxSpinButton::sbTopDown);
    EXPECT_EQ(b->HalfAt(29, 0), TRxSpinButton::sbTopDown);

    QStringList log;
    b->OnTopClick = [&](TObject*) { log << "top"; };
    b->OnBottomClick = [&](TObject*) { log << "bottom"; };
    QTest::mousePress(b, Qt::LeftButton, Qt::NoModifier, QPoint(20, 12));
    // Pressing fires one click at once, before any repeat.
    EXPECT_EQ(log, QStringList{"bottom"});
    EXPECT_EQ(b->Down(), TRxSpinButton::sbBottomDown);
    // Dragging into the other half shows nothing pressed; back below the diagonal it is again.
    QTest::mouseMove(b, QPoint(10, 2));
    EXPECT_EQ(b->Down(), TRxSpinButton::sbNotDown);
    // While the pointer is over the other half, a repeat tick fires nothing.
    b->RepeatTick();
    EXPECT_EQ(log.size(), 1);
    QTest::mouseMove(b, QPoint(25, 18));
    EXPECT_EQ(b->Down(), TRxSpinButton::sbBottomDown);
    b->RepeatTick();
    b->RepeatTick();
    EXPECT_EQ(log, (QStringList{"bottom", "bottom", "bottom"}));
    QTest::mouseMove(b, QPoint(50, 18));
    EXPECT_EQ(b->Down(), TRxSpinButton::sbNotDown);
    QTest::mouseMove(b, QPoint(25, 18));
    QTest::mouseRelease(b, Qt::LeftButton, Qt::NoModifier, QPoint(25, 18));
    // Moving outside the button clears the pressed look, and release ends pressing, so the later
    // tick adds nothing.
    EXPECT_EQ(b->Down(), TRxSpinButton::sbNotDown);
    b->RepeatTick();
    EXPECT_EQ(log.size(), 3);

    // A handler that fails stops the repeating and its error goes on.
    QTest::mousePress(b, Qt::LeftButton, Qt::NoModifier, QPoint(2, 2));
    b->OnTopClick = [&](TObject*) { throw Exception("stop"); };
    // The press at (2,2) already logged "top". The handler that throws is installed after it, so
    // its exception comes out of the next repeat tick.
    EXPECT_THROW(b->RepeatTick(), Exception);
    QTest::mouseRelease(b, Qt::LeftButton, Qt::NoModifier, QPoint(2, 2));
    EXPECT_EQ(log, (QStringList{"bottom", "bottom", "bottom", "top"}));
}

TEST(RxSpinButton, RepeatsAfterAPauseWhileTheMouseIsHeld)
{
    Window w;
    auto* s = w.Add<TRxSpinEdit>(10, 10, 121, 21);
    TRxSpinButton* b = s->SpinButton();
    int clicks = 0;
    s->OnTopClick = [&](TObject*) { ++clicks; };
    QTest::mousePress(b, Qt::LeftButton, Qt::NoModifier, QPoint(3, 3));
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(s->Focused());
    // 400 ms, then every 100 ms.
    auto* timer = b->findChild<TTimer*>();
    ASSERT_TRUE(timer);
    EXPECT_TRUE(timer->Enabled());
    EXPECT_EQ(timer->Interval(), 400);
    // Waits in real time for the first delay and at least one repeat, after which the interval has
    // dropped to 100.
    ASSERT_TRUE(QTest::qWaitFor([&] { return clicks >= 3; }, 10000));
    EXPECT_EQ(timer->Interval(), 100);
    QTest::mouseRelease(b, Qt::LeftButton, Qt::NoModifier, QPoint(3, 3));
    // Released, it repeats no more.
    EXPECT_FALSE(timer->Enabled());
    // Each top click steps the value up by 1 from 0, so the value equals the click count.
    EXPECT_EQ(s->GetValue(), clicks);
}

TEST(RxSpinEdit, BuiltFromAWindowDefinition)
{
    // The control classes are registered first, ahead of loading the window definition.
    RegisterControlsClasses();
    TForm form;
    form.LoadDefinitionText(R"(object AnimatorForm: TForm
  Width = 300
  Height = 200
  object RepeatCnt: TRxSpinEdit
    Left = 8
    Top = 8
    Width = 64
    Height = 21
    ButtonKind = bkStandard
    Decimal = 0
    MaxValue = 30000.000000000000000000
    MaxLength = 5
    TabOrder = 0
  end
end
)");
    auto* s = qobject_cast<TRxSpinEdit*>(form.FindComponent("RepeatCnt"));
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->ButtonKind(), bkStandard);
    EXPECT_EQ(s->MaxValue(), 30000);
    EXPECT_EQ(s->MaxLength(), 5);
    EXPECT_EQ(s->Text(), "0");
    ASSERT_NE(s->UpDown(), nullptr);
    s->SetValue(123456);
    // The loaded MaxValue clamps the set value, so 123456 reads back as 30000.
    EXPECT_EQ(s->GetValueAsInteger(), 30000);
}
