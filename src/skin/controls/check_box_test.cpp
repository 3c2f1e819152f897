/*
 * Tests the skinned check box and radio button against built-in and file themes: which frame is
 * drawn per state, the auto-size sums, when OnClick fires from code, clicks and a loaded
 * definition, how radio buttons of one parent and GroupIndex exclude each other, how Tab and the
 * arrows move through a group, Space and the accelerator, and drawing after a theme is freed or
 * its pictures cannot be read. Pixel tests compare a screenshot of the control with the theme's
 * own frame, and keyboard tests type keys into a shown, active window.
 */
#include "skin/controls/check_box.h"

#include "framework/bitmap.h"
#include "framework/dialogs.h"
#include "framework/forms.h"
#include "framework/testing_user_input.h"
#include "framework/panel.h"
#include "skin/controls/button.h"
#include "skin/controls/skin_controls.h"
#include "skin/skin_builder_testing.h"
#include "skin/skin_testing.h"
#include "skin/theme_pictures.h"

#include <QFile>
#include <QFontMetrics>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

using namespace SkinTest;

namespace {

// Masks off alpha so the value compares with a screenshot pixel.
QRgb CheckBoxFramePx(TsuiUIStyle style, int item, int frame, int x, int y)
{
    TBitmap b;
    LoadBuiltinThemeFrame(style, item, &b, 4, frame);
    return b.PixelArgb(x, y) & 0xFFFFFF;
}

} // namespace

// The picture shows frame 1 to 4 for checked, unchecked, checked disabled and unchecked
// disabled, in every style.
TEST(SuiCheckBox, FrameByStateInEveryStyle)
{
    TForm form;
    for (TsuiUIStyle style : {MacOS, WinXP, DeepBlue, Protein, BlueGlass}) {
        auto* box = new TsuiCheckBox(&form);
        box->SetParent(&form);
        box->SetUIStyle(style);
        box->SetCaption(QStringLiteral("Grid"));
        TBitmap pic;
        LoadBuiltinThemeFrame(style, ThemeItem::CheckBoxImage, &pic, 4, 1);
        const int top = (box->ClientHeight() - pic.Height()) / 2;
        // Samples the centre of the picture; Paint draws it at x 1, so the same point in the frame
        // is at cx - 1, cy - top.
        const int cx = 1 + pic.Width() / 2, cy = top + pic.Height() / 2;
        struct Case {
            bool checked, enabled;
            int frame;
        };
        // Enabled is set before Checked, and the four cases cover each frame once.
        for (const Case c : {Case{true, true, 1}, Case{false, true, 2}, Case{true, false, 3}, Case{false, false, 4}}) {
            box->SetEnabled(c.enabled);
            box->SetChecked(c.checked);
            const QImage shot = Shot(box);
            EXPECT_EQ(Px(shot, cx, cy), CheckBoxFramePx(style, ThemeItem::CheckBoxImage, c.frame, cx - 1, cy - top))
                << int(style) << " frame " << c.frame;
        }
        // Deleted each round so the next style starts from a fresh control.
        delete box;
    }
}

TEST(SuiCheckBox, AutoSizeFromPictureAndFont)
{
    TForm form;
    auto* box = new TsuiCheckBox(&form);
    box->SetParent(&form);
    box->SetCaption(QStringLiteral("Show grid"));
    const QFontMetrics fm(box->Font()->ToQFont());
    // DeepBlue's picture is 13 x 13.
    EXPECT_EQ(box->Height(), std::max(fm.height() + 2, 13) + 4);
    EXPECT_EQ(box->Width(), 13 + fm.horizontalAdvance(QStringLiteral("Show grid")) + 8);
    // MacOS has 15 x 17 frames.
    box->SetUIStyle(MacOS);
    EXPECT_EQ(box->Height(), std::max(fm.height() + 2, 17) + 4);
    // With AutoSize off the set bounds survive a style change.
    box->SetAutoSize(false);
    box->SetBounds(0, 0, 120, 30);
    box->SetUIStyle(WinXP);
    EXPECT_EQ(box->Width(), 120);
}

TEST(SuiCheckBox, CheckedFromCodeFiresOnceAndNotWhileLoading)
{
    RegisterSkinControlClasses();
    TForm form;
    auto* box = new TsuiCheckBox(&form);
    box->SetParent(&form);
    int clicks = 0;
    box->OnClick = [&](TObject*) { ++clicks; };
    box->SetChecked(true);
    EXPECT_EQ(clicks, 1);
    box->SetChecked(true);
    EXPECT_EQ(clicks, 1);
    // cbGrayed is not cbChecked, so it clears the box and counts as a change.
    box->SetState(cbGrayed);
    EXPECT_FALSE(box->Checked());
    EXPECT_EQ(clicks, 2);

    // Clicking a checked box unchecks it and fires.
    box->SetChecked(true);
    clicks = 0;
    // Point 3, 3 lands on the picture; the one OnClick comes from the change of Checked, not from
    // the click itself.
    Click(box, {3, 3});
    EXPECT_FALSE(box->Checked());
    EXPECT_EQ(clicks, 1);
}

class TCheckWindow : public TForm {
    Q_OBJECT
public:
    explicit TCheckWindow(QWidget* owner = nullptr) : TForm(owner) {}
    int Clicks = 0;
    // Invokable so the definition's OnClick = BoxClick can bind to it by name.
    Q_INVOKABLE void BoxClick(TObject*) { ++Clicks; }
};

TEST(SuiCheckBox, StoredCheckedFiresNothing)
{
    RegisterSkinControlClasses();
    TCheckWindow w;
    w.LoadDefinitionText(R"(object W: TCheckWindow
  object Box: TsuiCheckBox
    Caption = 'Box'
    Checked = True
    OnClick = BoxClick
  end
  object Radio: TsuiRadioButton
    Caption = 'Radio'
    Checked = True
    OnClick = BoxClick
  end
end
)");
    // Checked = True read from the definition fires neither control's handler.
    EXPECT_EQ(w.Clicks, 0);
    auto* box = qobject_cast<TsuiCheckBox*>(w.FindComponent(QStringLiteral("Box")));
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->Checked());
    // After loading, a change from code fires as usual.
    box->SetChecked(false);
    EXPECT_EQ(w.Clicks, 1);
}

// Radio buttons of one parent and GroupIndex exclude each other; OnClick fires on the checked
// one only; other parents and groups keep their state.
TEST(SuiRadioButton, GroupsByParentAndGroupIndex)
{
    TForm form;
    auto* panelA = new TPanel(&form);
    panelA->SetParent(&form);
    auto* panelB = new TPanel(&form);
    panelB->SetParent(&form);
    auto radio = [](TWinControl* parent, int group) {
        auto* r = new TsuiRadioButton(parent);
        r->SetParent(parent);
        r->SetGroupIndex(group);
        return r;
    };
    TsuiRadioButton* a1 = radio(panelA, 0);
    TsuiRadioButton* a2 = radio(panelA, 0);
    TsuiRadioButton* a3 = radio(panelA, 0);
    TsuiRadioButton* g1 = radio(panelA, 1);
    TsuiRadioButton* b1 = radio(panelB, 0);
    QStringList log;
    int n = 0;
    for (TsuiRadioButton* r : {a1, a2, a3, g1, b1}) {
        r->SetName(QStringLiteral("r%1").arg(n++));
        r->OnClick = [&log](TObject* s) { log << static_cast<TControl*>(s)->Name(); };
    }
    // Each group gets a checked button first and a2 then clears a1; the log is emptied before the
    // step under test.
    g1->SetChecked(true);
    b1->SetChecked(true);
    a1->SetChecked(true);
    a2->SetChecked(true);
    log.clear();
    a3->SetChecked(true);
    // Only a3 logs: the buttons it clears fire nothing, and g1 (other GroupIndex) and b1 (other
    // panel) stay checked.
    EXPECT_EQ(log, QStringList{"r2"});
    EXPECT_FALSE(a1->Checked());
    EXPECT_FALSE(a2->Checked());
    EXPECT_TRUE(g1->Checked());
    EXPECT_TRUE(b1->Checked());

    // Unchecking from code and clicking a checked radio button fire nothing.
    log.clear();
    // Unchecking from code fires nothing; clicking the checked a3 changes nothing, since Toggle
    // only checks.
    g1->SetChecked(false);
    Click(a3, {3, 3});
    EXPECT_TRUE(a3->Checked());
    EXPECT_TRUE(log.isEmpty());
    // Clicking a1 checks it, logs r0 and clears a3.
    Click(a1, {3, 3});
    EXPECT_EQ(log, QStringList{"r0"});
    EXPECT_FALSE(a3->Checked());
}

// A group of radio buttons is one stop of Tab, at its checked button (its first while none is),
// and the arrows move round the group past a disabled button, checking where they land; keys
// typed into the window as a person types them.
TEST(SuiRadioButton, TabStopsAtTheCheckedButtonAndArrowsMoveRoundTheGroup)
{
    RegisterSkinControlClasses();
    TForm form;
    form.LoadDefinitionText(R"(object F: TForm
  ClientWidth = 300
  ClientHeight = 200
  object Name: TsuiEdit
    Left = 8
    Top = 8
    Width = 80
    Height = 21
  end
  object Sizes: TPanel
    Left = 8
    Top = 40
    Width = 120
    Height = 150
    object s16: TsuiRadioButton
      Top = 0
      Caption = '16'
    end
    object s32: TsuiRadioButton
      Top = 20
      Caption = '32'
    end
    object s48: TsuiRadioButton
      Top = 40
      Caption = '48'
      Checked = True
    end
    object s64: TsuiRadioButton
      Top = 60
      Caption = '64'
    end
    object s72: TsuiRadioButton
      Top = 80
      Caption = '72'
      Enabled = False
    end
    object k1: TsuiRadioButton
      Top = 100
      Caption = 'Mono'
      GroupIndex = 1
    end
    object k2: TsuiRadioButton
      Top = 120
      Caption = 'XP'
      GroupIndex = 1
    end
  end
  object OK: TsuiButton
    Left = 150
    Top = 160
    Caption = 'OK'
  end
end
)");
    QStringList log;
    for (const char* name : {"s16", "s32", "s48", "s64", "s72", "k1", "k2"})
        qobject_cast<TControl*>(form.FindComponent(name))->OnClick = [&log](TObject* s) {
            log << static_cast<TControl*>(s)->Name();
        };
    ShowActive(&form);
    auto focused = [] {
        QWidget* w = QApplication::focusWidget();
        auto* c = qobject_cast<TControl*>(w);
        // When the focused widget is not a control, such as a widget inside one, its parent's
        // object name is used.
        return c ? c->Name() : w && w->parentWidget() ? w->parentWidget()->objectName() : QString();
    };
    auto checked = [&] {
        QStringList on;
        for (const char* name : {"s16", "s32", "s48", "s64", "s72", "k1", "k2"})
            if (form.FindComponent(name)->property("Checked").toBool())
                on << name;
        return on;
    };
    ASSERT_EQ(focused(), "Name");

    struct Step {
        Qt::Key key;
        Qt::KeyboardModifiers mods;
        const char* focus;
        QStringList checked;
    };
    // Tab lands on s48 because it is checked, then on k1, first of group 1 while none is checked;
    // Down from s64 wraps to s16 past the disabled s72, Up from s16 skips it back to s64, and
    // Right in group 1 checks k2 without touching s64.
    const Step steps[] = {
        {Qt::Key_Tab, Qt::NoModifier, "s48", {"s48"}},
        {Qt::Key_Tab, Qt::NoModifier, "k1", {"s48"}},
        {Qt::Key_Tab, Qt::NoModifier, "OK", {"s48"}},
        {Qt::Key_Backtab, Qt::ShiftModifier, "k1", {"s48"}},
        {Qt::Key_Backtab, Qt::ShiftModifier, "s48", {"s48"}},
        {Qt::Key_Down, Qt::NoModifier, "s64", {"s64"}},
        {Qt::Key_Down, Qt::NoModifier, "s16", {"s16"}},
        {Qt::Key_Up, Qt::NoModifier, "s64", {"s64"}},
        {Qt::Key_Left, Qt::NoModifier, "s48", {"s48"}},
        {Qt::Key_Right, Qt::NoModifier, "s64", {"s64"}},
        {Qt::Key_Tab, Qt::NoModifier, "k1", {"s64"}},
        {Qt::Key_Right, Qt::NoModifier, "k2", {"s64", "k2"}},
        {Qt::Key_Backtab, Qt::ShiftModifier, "s64", {"s64", "k2"}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(QKeySequence(step.key | step.mods).toString().toStdString() + " to " + step.focus);
        // Keys reach the window as typed, so Tab handling, focus policy and KeyDown all take part.
        TypeKey(&form, step.key, step.mods);
        EXPECT_EQ(focused(), step.focus);
        EXPECT_EQ(checked(), step.checked);
    }
    // Tab and Shift+Tab never check; each arrow logs once, for the button it checks.
    EXPECT_EQ(log, (QStringList{"s64", "s16", "s64", "s48", "s64", "k2"}));
}

TEST(SuiCheckBox, SpaceTogglesCheckBoxButNotRadio)
{
    TForm form;
    form.SetBounds(0, 0, 200, 100);
    auto* box = new TsuiCheckBox(&form);
    box->SetParent(&form);
    auto* radio = new TsuiRadioButton(&form);
    radio->SetParent(&form);
    radio->SetTop(30);
    ShowActive(&form);
    box->SetFocus();
    // Space acts on key up; the same key on the radio button leaves it unchecked.
    KeyClick(box, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
    EXPECT_TRUE(box->Checked());
    KeyClick(box, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
    EXPECT_FALSE(box->Checked());
    radio->SetFocus();
    KeyClick(radio, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
    EXPECT_FALSE(radio->Checked());

    // The accelerator focuses and clicks.
    radio->SetCaption(QStringLiteral("&Mono"));
    box->SetFocus();
    // Alt+M matches the &M of the radio caption while the check box has focus; the radio takes the
    // focus, being a Tab stop, and is clicked.
    KeyClick(box, Qt::Key_M, Qt::AltModifier);
    EXPECT_TRUE(radio->Checked());
    EXPECT_TRUE(radio->Focused());
}

TEST(SuiCheckBox, FreedFileThemeGoesBackToDeepBlue)
{
    TForm form;
    auto* box = new TsuiCheckBox(&form);
    box->SetParent(&form);
    auto* theme = new TsuiFileTheme(&form);
    box->SetUIStyle(FromThemeFile);
    box->SetFileTheme(theme);
    // Deleting the registered theme reaches the box's Notification.
    delete theme;
    EXPECT_EQ(box->FileTheme(), nullptr);
    EXPECT_EQ(box->UIStyle(), DeepBlue);
}

// A skin file whose pictures are not bitmaps: the controls stay drawable, the button with the
// blank picture its paint falls back on.
TEST(SuiCheckBox, UnreadableSkinPicturesLeaveControlsDrawable)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("broken.sui"));
    {
        SkinBuilder b;
        // Both pictures are present in the skin file but hold bytes no bitmap reader accepts.
        b.Add("CheckBoxImage", 0, QByteArray("BMnot a bitmap at all"));
        b.Add("ButtonImage", 0, QByteArray("garbage"));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(b.Build());
    }
    // An error escaping a paint would be shown in a box.
    QStringList shown;
    // Every dialog is answered and its text recorded, so an error from a paint shows up in shown
    // instead of blocking.
    TDialogAnswererScope answer([&](TDialogRequest& r) {
        shown << r.Text;
        return true;
    });
    TForm form;
    auto* theme = new TsuiFileTheme(&form);
    theme->SetThemeFile(path);
    ASSERT_TRUE(theme->IsLoaded());
    auto* box = new TsuiCheckBox(&form);
    box->SetParent(&form);
    box->SetCaption(QStringLiteral("Grid"));
    box->SetUIStyle(FromThemeFile);
    box->SetFileTheme(theme);
    const QImage shot = Shot(box);
    EXPECT_FALSE(shot.isNull());
    // The unreadable picture comes out empty, so the height is font height + 2 + 4 with nothing
    // from the picture.
    EXPECT_EQ(box->Height(), QFontMetrics(box->Font()->ToQFont()).height() + 2 + 4);

    auto* button = new TsuiButton(&form);
    button->SetParent(&form);
    button->SetUIStyle(FromThemeFile);
    button->SetFileTheme(theme);
    button->SetCaption(QStringLiteral("OK"));
    EXPECT_FALSE(Shot(button).isNull());
    // Neither paint raised a dialog.
    EXPECT_TRUE(shown.isEmpty()) << shown.join(QLatin1Char('\n')).toStdString();
}

#include "check_box_test.moc"
