// One key, one effect, typed through the X server: an arrow key with a bar of the colour panel or
// the master opacity bar focused moves that bar, and Down after a click in the format list moves
// the list; none of them shifts the picture of the document as well.

#include "app/xtests/layout_probe.h"
#include "app/xtests/testing_user_session.h"

#include "framework/commands.h"
#include "framework/forms.h"
#include "framework/testing_user_input.h"
#include "framework/ini_file.h"
#include "imaging/icons/icon_test_files.h"
#include "imaging/icons/icon_xp.h"
#include "imaging/icons/icon_xp_format.h"
#include "mainwindow/command_routing.h"
#include "mainwindow/iconmain.h"
#include "settings/settings_testing.h"
#include "skin/controls/track_bar.h"

#include <QCoreApplication>
#include <QDir>
#include <QListWidget>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>

#include <set>
#include <vector>

namespace {

using FocusedControlKeys = UserSession;

// An image of side pixels, opaque in one quarter and transparent elsewhere: a shift by an arrow
// key moves the quarter.
icontest::Image Quarter(int side)
{
    icontest::Dib d;
    d.Width = d.Height = side;
    d.Pixel = [side](int x, int y) { return x < side / 2 && y < side / 2 ? 0xFF2040C0u : 0u; };
    return icontest::MakeImage(d);
}

// Each image of an icon file: its side, the rectangle its visible pixels cover and their alphas.
struct Image {
    int Side = 0;
    QRect Visible;
    std::set<int> Alphas;
};

std::vector<Image> ReadImages(const QString& file)
{
    std::vector<Image> images;
    TIconXP icon;
    try {
        icon.LoadFromFile(file);
    } catch (...) {
        return images;
    }
    for (int i = 0; i < icon.Formats()->Count(); ++i) {
        const TIconXPFormat* format = icon.Formats()->GetItem(i);
        Image image;
        image.Side = format->Width();
        for (int y = 0; y < format->Height(); ++y)
            for (int x = 0; x < format->Width(); ++x)
                if (const int alpha = int(format->Pixels()[size_t(y) * size_t(format->Width()) + size_t(x)] >> 24)) {
                    image.Visible |= QRect(x, y, 1, 1);
                    image.Alphas.insert(alpha);
                }
        images.push_back(image);
    }
    return images;
}

// Where a click takes the handle of a Qt slider, in its window's pixels.
QPoint HandleOf(QSlider* slider)
{
    QStyleOptionSlider option;
    option.initFrom(slider);
    option.orientation = slider->orientation();
    option.minimum = slider->minimum();
    option.maximum = slider->maximum();
    option.sliderPosition = slider->sliderPosition();
    option.sliderValue = slider->value();
    option.upsideDown = slider->invertedAppearance();
    option.subControls = QStyle::SC_All;
    return InWindow(slider, slider->style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, slider));
}

TEST_F(FocusedControlKeys, AnArrowKeyMovesTheFocusedBarOrListAndShiftsNothing)
{
    const QString a = session.Path(QStringLiteral("files/a.ico"));
    settingstest::WriteFile(a, icontest::MakeIco({Quarter(32), Quarter(16)}));
    const std::vector<Image> original = ReadImages(a);
    ASSERT_EQ(original.size(), 2u);

    struct Bar {
        const char* Name;
        const char* Component; // in the colour section of the configuration file
        QPoint Handle = {};
        int Position = 0;
        // Right, or Left for a bar at its end.
        const char* Key = "Right";
        int Moved = 0;
    };
    std::vector<Bar> bars = {{"colorbara", "a"}, {"colorbarr", "r"}, {"colorbarg", "g"}, {"colorbarb", "b"}};
    QPoint opacityHandle, firstFormat, transparentCell;
    Measure({a}, [&](InProcessProgram&) {
        TForm* document = ActiveDocumentWindow(*iconmain);
        ASSERT_TRUE(document);
        // Three quarters across the canvas: a transparent pixel of the picture. The colour picker
        // takes it as the real program will below, and the bars stand where that puts them.
        QWidget* canvas = Component(document, "iconview");
        ASSERT_TRUE(canvas);
        const QPoint cell(canvas->width() * 3 / 4, canvas->height() * 3 / 4);
        transparentCell = InWindow(canvas, QRect(cell, QSize(1, 1)));
        ASSERT_TRUE(ClickComponentByName(iconmain, "tool_9"));
        ClickAt(canvas, cell);
        QCoreApplication::processEvents();
        for (Bar& bar : bars) {
            auto* track = qobject_cast<TsuiTrackBar*>(Component(iconmain, bar.Name));
            ASSERT_TRUE(track && track->isVisible()) << bar.Name;
            bar.Handle = CentreInWindow(track->Slider());
            bar.Position = track->Position();
            if (bar.Position == track->Max())
                bar.Key = "Left";
            bar.Moved = bar.Position + (bar.Position == track->Max() ? -1 : 1);
        }
        QWidget* opacity = Component(iconmain, "layer_a");
        auto* slider = opacity ? opacity->findChild<QSlider*>() : nullptr;
        ASSERT_TRUE(slider && slider->isVisible());
        opacityHandle = HandleOf(slider);
        auto* list = Component(document, "MyListBox1")->findChild<QListWidget*>();
        ASSERT_TRUE(list && list->count() == 2);
        firstFormat = InWindow(list->viewport(), list->visualRect(list->model()->index(0, 0)));
    });
    StartProgram({a});
    const XWindowInfo main = Shown("Brelnova Studio");

    // A press on the canvas makes the picture the master opacity works on; the colour picker
    // takes the transparent colour the panel shows already.
    x.Key("c");
    Click(main, transparentCell);
    for (const Bar& bar : bars) {
        SCOPED_TRACE(bar.Name);
        Click(main, bar.Handle);
        x.Key(bar.Key);
    }
    Click(main, opacityHandle);
    x.Key("Left");
    Click(main, firstFormat);
    x.Key("Down");

    // What the keys did is what Save writes: into a.ico, which the file dialog offers.
    const QByteArray before = settingstest::ReadFile(a);
    x.Key("ctrl+s");
    ASSERT_TRUE(WaitFor([&] { return settingstest::ReadFile(a) != before || Shown("Save As").Id; }));
    if (const XWindowInfo saveAs = Shown("Save As"); saveAs.Id) {
        ASSERT_TRUE(InFront("Save As").Id);
        x.Key("Return");
        if (WaitFor([&] { return Shown("Confirm").Id != 0; }) && InFront("Confirm").Id)
            x.Key("y");
    }
    ASSERT_TRUE(WaitFor([&] { return settingstest::ReadFile(a) != before; })) << "a.ico was not saved";
    std::vector<Image> images;
    ASSERT_TRUE(WaitFor([&] {
        images = ReadImages(a);
        return images.size() == 2;
    }));
    int faded = 0;
    for (const Image& image : images) {
        SCOPED_TRACE(image.Side);
        for (const Image& was : original)
            if (was.Side == image.Side) {
                EXPECT_EQ(image.Visible, was.Visible) << "the picture was shifted";
            }
        // Left on the master opacity bar: 99%, one step down from 255, on the format in front.
        EXPECT_TRUE(image.Alphas == std::set<int>{255} || image.Alphas == std::set<int>{254});
        faded += image.Alphas == std::set<int>{254};
    }
    EXPECT_EQ(faded, 1) << "the master opacity bar did not move once";
    // Each bar of the colour panel moved one step: so did the colour edited.
    TIniFile ini(QDir(session.ProgramFolder()).filePath(QStringLiteral("data/rozazuvidodiro.ini")));
    for (const Bar& bar : bars)
        EXPECT_EQ(ini.ReadString(QStringLiteral("up_color"), QLatin1String(bar.Component), QString()),
                  QString::number(bar.Moved))
            << bar.Name;
}

} // namespace
