// A sheet of every skinned control of this library in the five built-in styles and the default
// skin file, side by side. Set BRELNOVA_SHEET to a PNG path to keep the picture and look at it.

#include "framework/bitmap.h"
#include "framework/forms.h"
#include "framework/picture.h"
#include "skin/controls/button.h"
#include "skin/controls/check_box.h"
#include "skin/controls/group_box.h"
#include "skin/controls/panel.h"
#include "skin/controls/status_bar.h"
#include "skin/menus.h"
#include "skin/skin_testing.h"
#include "skin/theme_lookup.h"
#include "skin/title_bar.h"

#include <QAction>
#include <QMenu>
#include <QPainter>
#include <gtest/gtest.h>
#include <memory>

using namespace SkinTest;

namespace {

// Fills a 16 by 16 24-bit bitmap: inside a circle of radius 6 around (8, 8), the left half gets
// one colour and the right half another, and everything outside the circle gets a third.
void Glyph(TBitmap& bmp)
{
    bmp.SetPixelFormat(pf24bit);
    bmp.SetSize(16, 16);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            const int dx = x - 8, dy = y - 8;
            const bool in = dx * dx + dy * dy < 36;
            bmp.SetPixelArgb(x, y, !in ? 0xFFFF00FFu : (x < 8 ? 0xFF2E7D32u : 0xFFF9A825u));
        }
}

template <class T>
T* SheetPlace(TWinControl* parent, int x, int y, int w, int h)
{
    auto* c = new T(parent);
    c->SetParent(parent);
    c->SetBounds(x, y, w, h);
    return c;
}

// One column of the sheet: a window holding every control in one style.
QImage SheetSpecimen(TsuiUIStyle style, TsuiFileTheme* file, const QString& name)
{
    TForm form;
    form.SetBounds(0, 0, 340, 540);
    form.SetColor(ThemeColor(file, style, ThemeItem::FormBackgroundColor));
    // Applies the style and then the file theme to any control and returns it, so creating and
    // skinning fit in one expression.
    auto skin = [&](auto* c) {
        c->SetUIStyle(style);
        c->SetFileTheme(file);
        return c;
    };

    auto* bar = new TsuiTitleBar(&form);
    bar->SetParent(&form);
    skin(bar);
    // The caption is longer than the title bar can show, so the sheet shows how it is cut.
    bar->SetCaption(QStringLiteral("Brelnova Studio - ") + name + QStringLiteral(" - a caption too long to fit"));

    // All rows below start 6 pixels under the title bar.
    const int top = bar->Height() + 6;
    const char* captions[] = {"OK", "Hover", "Pressed", "Off"};
    TsuiButton* buttons[4];
    for (int i = 0; i < 4; ++i) {
        buttons[i] = skin(SheetPlace<TsuiButton>(&form, 6 + i * 82, top, 78, 27));
        buttons[i]->SetCaption(QString::fromLatin1(captions[i]));
    }
    // Button 1 gets the mouse, button 2 gets the mouse and a press at (5, 5), and button 3 is
    // disabled, so the row shows normal, hover, pressed and disabled states.
    Enter(buttons[1]);
    Enter(buttons[2]);
    Press(buttons[2], {5, 5});
    buttons[3]->SetEnabled(false);

    TBitmap glyph;
    Glyph(glyph);
    auto* withGlyph = skin(SheetPlace<TsuiButton>(&form, 6, top + 32, 100, 27));
    withGlyph->SetCaption(QStringLiteral("&Open"));
    withGlyph->SetGlyph(&glyph);
    auto* focused = skin(SheetPlace<TsuiButton>(&form, 110, top + 32, 80, 27));
    focused->SetCaption(QStringLiteral("Focused"));
    skin(SheetPlace<TsuiArrowButton>(&form, 196, top + 32, 16, 13));
    auto* down = skin(SheetPlace<TsuiArrowButton>(&form, 196, top + 45, 16, 13));
    down->SetArrow(suiDown);
    auto* speed = SheetPlace<TsuiToolBarSpeedButton>(&form, 220, top + 36, 18, 18);
    speed->SetColor(ThemeColor(file, style, ThemeItem::FormBackgroundColor));
    speed->SetGlyph(&glyph);
    auto* speedHot = SheetPlace<TsuiToolBarSpeedButton>(&form, 242, top + 36, 18, 18);
    speedHot->SetColor(ThemeColor(file, style, ThemeItem::FormBackgroundColor));
    speedHot->SetGlyph(&glyph);
    // Both speed buttons carry the same glyph, and only the second has the mouse, so normal and
    // hot states sit side by side.
    Enter(speedHot);

    struct Box {
        const char* caption;
        bool checked, enabled;
    };
    const Box boxes[] = {{"Checked", true, true}, {"Clear", false, true}, {"Off, set", true, false}, {"Off", false, false}};
    for (int i = 0; i < 4; ++i) {
        // The check boxes form a two by two grid with columns 110 apart and rows 20 apart, and the
        // radios repeat the same layout 44 pixels lower.
        auto* check = skin(SheetPlace<TsuiCheckBox>(&form, 6 + (i % 2) * 110, top + 66 + (i / 2) * 20, 100, 17));
        check->SetCaption(QString::fromLatin1(boxes[i].caption));
        check->SetChecked(boxes[i].checked);
        check->SetEnabled(boxes[i].enabled);
        check->SetColor(form.Color());
        auto* radio = skin(SheetPlace<TsuiRadioButton>(&form, 6 + (i % 2) * 110, top + 110 + (i / 2) * 20, 100, 17));
        radio->SetCaption(QString::fromLatin1(boxes[i].caption));
        radio->SetGroupIndex(i);
        radio->SetChecked(boxes[i].checked);
        radio->SetEnabled(boxes[i].enabled);
        radio->SetColor(form.Color());
    }

    auto* panel = skin(SheetPlace<TsuiPanel>(&form, 6, top + 156, 150, 90));
    panel->SetCaption(QStringLiteral("Layers"));
    auto* inner = skin(SheetPlace<TsuiCheckBox>(panel, 6, 28, 100, 17));
    inner->SetCaption(QStringLiteral("Show grid"));
    inner->SetColor(clWhite);
    auto* collapsed = skin(SheetPlace<TsuiPanel>(&form, 6, top + 252, 150, 90));
    collapsed->SetCaption(QStringLiteral("Collapsed"));
    collapsed->Push();

    auto* group = skin(SheetPlace<TsuiGroupBox>(&form, 166, top + 156, 165, 90));
    group->SetGroupCaption(QStringLiteral("Size"));
    auto* groupCheck = skin(SheetPlace<TsuiCheckBox>(group, 8, 24, 100, 17));
    groupCheck->SetCaption(QStringLiteral("Keep ratio"));
    groupCheck->SetChecked(true);
    skin(group); // pushes the style into the check box

    auto* image = SheetPlace<TsuiImagePanel>(&form, 166, top + 252, 165, 40);
    TPicture tile;
    // An 8 by 8 tile with diagonal stripes: cells where (x + y) % 8 is below 4 take the first
    // colour, and the rest take the second.
    TBitmap tileBmp(8, 8, pf24bit);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            tileBmp.SetPixelArgb(x, y, (x + y) % 8 < 4 ? 0xFFB0C4DEu : 0xFFE6EEF7u);
    tile.SetGraphic(&tileBmp);
    image->SetPicture(&tile);
    image->SetDrawStyle(suiTile);
    image->SetCaption(QStringLiteral("Tiled picture"));

    auto* status = new TsuiStatusBar(&form);
    status->SetParent(&form);
    skin(status);
    status->Panels()->Add()->SetText(QStringLiteral("Ready"));
    status->Panels()->Items(0)->SetWidth(120);
    status->Panels()->Add()->SetText(QStringLiteral("32 x 32"));

    // The form is shown, a button is focused and events are processed before the grab, so focus
    // and hover states are painted.
    ShowActive(&form);
    focused->SetFocus();
    QApplication::processEvents();
    QImage shot = form.grab().toImage().convertToFormat(QImage::Format_RGB32);

    // The menu of the style, with one item under the mouse, pasted into the free corner.
    TsuiPopupMenu menu;
    menu.SetUIStyle(style);
    menu.SetFileTheme(file);
    auto add = [&](TMenuItem* parent, const char* caption) {
        auto* item = new TMenuItem(parent);
        item->SetCaption(QString::fromLatin1(caption));
        parent->Add(item);
        return item;
    };
    TMenuItem* copy = add(menu.Items(), "&Copy");
    copy->SetShortCut(ShortCut('C', TShiftState(ssCtrl)));
    add(menu.Items(), "&Paste")->SetEnabled(false);
    add(menu.Items(), "-");
    add(menu.Items(), "Show &grid")->SetChecked(true);
    add(add(menu.Items(), "Rotate"), "90 degrees");
    add(menu.Items(), "&Default item")->SetDefault(true);
    // Popping the menu up creates the QMenu so it can be grabbed. Copy is then made the active
    // action to show the highlight, and the menu is hidden after the grab.
    menu.Popup(0, 0);
    QMenu* qmenu = menu.PopupQMenu();
    qmenu->setActiveAction(copy->Action());
    QApplication::processEvents();
    const QImage menuShot = qmenu->grab().toImage();
    qmenu->hide();
    QPainter p(&shot);
    // The menu is pasted at x 166 unless it is too wide, in which case it moves left so its right
    // edge stays at 336, inside the 340-wide form.
    p.drawImage(QPoint(std::min(166, 336 - menuShot.width()), top + 300), menuShot);
    p.end();
    return shot;
}

} // namespace

TEST(SkinSheet, EveryControlInEveryStyle)
{
    TForm owner;
    auto* file = new TsuiFileTheme(&owner);
    // The sixth column uses this skin file from the test data, so the test stops if it fails to
    // load.
    file->SetThemeFile(QStringLiteral(BRELNOVA_TESTDATA "/../assets/suk/ziroz.sui"));
    ASSERT_TRUE(file->IsLoaded());

    struct Column {
        TsuiUIStyle style;
        TsuiFileTheme* file;
        const char* name;
    };
    // Five built-in styles have no file theme, and the last column uses the loaded file under
    // FromThemeFile.
    const Column columns[] = {{MacOS, nullptr, "MacOS"},       {WinXP, nullptr, "WinXP"},
                              {DeepBlue, nullptr, "DeepBlue"}, {Protein, nullptr, "Protein"},
                              {BlueGlass, nullptr, "BlueGlass"}, {FromThemeFile, file, "ziroz.sui"}};
    std::vector<QImage> shots;
    for (const Column& c : columns)
        shots.push_back(SheetSpecimen(c.style, c.file, QString::fromLatin1(c.name)));

    // Every column looks different from every other one in its title bar and its buttons.
    for (size_t a = 0; a < shots.size(); ++a)
        for (size_t b = a + 1; b < shots.size(); ++b) {
            int differ = 0;
            // Compares the top 80 rows and 330 columns, which hold the title bar and the first
            // button rows. Each pair of columns must differ in more than 2000 pixels.
            for (int y = 0; y < 80; ++y)
                for (int x = 0; x < 330; ++x)
                    differ += shots[a].pixel(x, y) != shots[b].pixel(x, y);
            EXPECT_GT(differ, 2000) << columns[a].name << " vs " << columns[b].name;
        }

    // Setting this environment variable to a PNG path turns on saving, and leaving it unset or
    // empty saves nothing.
    const QByteArray out = qgetenv("BRELNOVA_SHEET");
    if (!out.isEmpty()) {
        // Columns are placed 350 pixels apart on a white sheet 540 pixels high, matching the 340
        // by 540 specimen form.
        QImage sheet(int(shots.size()) * 350, 540, QImage::Format_RGB32);
        sheet.fill(Qt::white);
        QPainter p(&sheet);
        for (size_t i = 0; i < shots.size(); ++i)
            p.drawImage(int(i) * 350, 0, shots[i]);
        p.end();
        EXPECT_TRUE(sheet.save(QString::fromLocal8Bit(out)));
        // Each column at twice its size beside it, for a close look.
        for (size_t i = 0; i < shots.size(); ++i)
            shots[i].scaled(shots[i].size() * 2).save(QString::fromLocal8Bit(out).replace(QStringLiteral(".png"), QStringLiteral("-%1.png").arg(i)));
    }
}
