#include "app/start/testing_window_seams.h"

#include "framework/bitmap.h"
#include "framework/grids.h"
#include "framework/image.h"
#include "framework/picture.h"
#include "framework/qimage_bridge.h"
#include "framework/testing_user_input.h"
#include "settings/icon_locations.h"
#include "settings/selecticon.h"
#include "settings/set_window_icon.h"
#include "settings/settings_testing.h"
#include "skin/controls/page_control.h"

namespace {

// Options > Customize Windows Icons with Windir naming a Windows folder of the test's own, whose
// System32\shell32.dll holds 50 icons, icon i of colour 0xFF000000 + i; the picker, when Modify
// shows it, takes icon pickIcon of a library of ten made the same way.
class WindowsIconCustomiser : public WindowSeams {
protected:
    void SetUp() override
    {
        qputenv("BRELNOVA_REGISTRY", (world.path() + "/registry.txt").toUtf8());
        settingstest::WriteLibrary(world.path() + "/Windows/System32/shell32.dll", 50);
        settingstest::WriteLibrary(library, 10);
        qputenv("Windir", (world.path() + "/Windows").toUtf8());
        IconLocations::SetWindowsDirectory(QString());
        WindowSeams::SetUp();
    }
    void TearDown() override
    {
        WindowSeams::TearDown();
        qunsetenv("Windir");
        qunsetenv("BRELNOVA_REGISTRY");
    }
    // Runs act in the customiser, shown as the menu shows it.
    void WithCustomiser(const std::function<void(Tset_window_icon*)>& act)
    {
        TDialogAnswererScope person([&](TDialogRequest& r) {
            if (r.Kind != TDialogRequest::dkForm)
                return false;
            if (r.Dialog == selecticon) {
                // The customiser under the picker paints again, as the screen has it do when the
                // picker comes up over it: the lists of every page it has shown with it.
                set_window_icon->grab();
                currentIcons << CentreOf(selecticon, "iconshow");
                r.Result = mrCancel;
                if (pickIcon > 0) {
                    selecticon->SetFileText(library);
                    auto* grid = qobject_cast<TDrawGrid*>(selecticon->FindComponent(QStringLiteral("suiDrawGrid1")));
                    bool can = true;
                    grid->OnSelectCell(grid, pickIcon - 1, 0, can);
                    ClickComponentByName(selecticon, "suiButton3");
                    r.Result = mrOk;
                }
                return true;
            }
            if (r.Dialog != set_window_icon)
                return false;
            set_window_icon->Show();
            act(set_window_icon);
            set_window_icon->Hide();
            r.Result = mrCancel;
            return true;
        });
        ASSERT_TRUE(ClickComponentByName(iconmain, "CustomizeWindowsIcons1"));
    }
    static void ShowPage(Tset_window_icon* window, int page)
    {
        qobject_cast<TsuiPageControl*>(window->FindComponent(QStringLiteral("suiPageControl1")))->SelectPage(page);
    }
    // A row chosen in a list, and the list painted as the user sees it.
    static void ChooseRow(Tset_window_icon* window, const char* list, int row)
    {
        auto* grid = qobject_cast<TDrawGrid*>(window->FindComponent(QLatin1String(list)));
        bool can = true;
        grid->OnSelectCell(grid, 0, row, can);
        grid->grab();
    }
    static bool Enabled(TForm* window, const char* name)
    {
        return qobject_cast<TControl*>(window->FindComponent(QLatin1String(name)))->Enabled();
    }
    static QRgb CentreOf(TForm* window, const char* name)
    {
        TGraphic* picture = qobject_cast<TImage*>(window->FindComponent(QLatin1String(name)))->Picture()->Graphic();
        auto* bitmap = dynamic_cast<TBitmap*>(picture);
        const QImage image = bitmap ? BitmapToQImage(*bitmap) : QImage();
        return image.isNull() ? 0 : image.pixel(image.width() / 2, image.height() / 2);
    }
    static QString MyComputer()
    {
        return IconLocations::ReadClassValue(IconLocations::MakeRecord(*IconLocations::DesktopRow(1)));
    }

    QTemporaryDir world;
    const QString library = world.path() + "/ten.icl";
    int pickIcon = 0;
    QList<QRgb> currentIcons;
};

} // namespace

// Undo gives the item back once and greys: a second press has nothing to do. A new change makes
// it ready again, and it still gives back what the item had before the first change.
TEST_F(WindowsIconCustomiser, UndoGreysOnceTheItemIsBack)
{
    // "My Computer" has an icon of its own when the customiser first opens.
    const QString before = world.path() + "/Windows/System32/shell32.dll,9";
    IconLocations::WriteClassValue(IconLocations::MakeRecord(*IconLocations::DesktopRow(1)), before);
    WithCustomiser([&](Tset_window_icon* window) {
        ShowPage(window, 3);
        ChooseRow(window, "suiDrawGrid2", 0);
        for (int icon : {3, 5}) {
            SCOPED_TRACE(icon);
            pickIcon = icon;
            ClickComponentByName(window, "suiButton16");
            EXPECT_EQ(MyComputer(), library + QStringLiteral(",%1").arg(icon - 1));
            EXPECT_TRUE(Enabled(window, "suiButton41"));
            ClickComponentByName(window, "suiButton41");
            EXPECT_EQ(MyComputer(), before);
            EXPECT_FALSE(Enabled(window, "suiButton41"));
            // Coming back to the row finds nothing to undo either.
            ChooseRow(window, "suiDrawGrid2", 1);
            ChooseRow(window, "suiDrawGrid2", 0);
            EXPECT_FALSE(Enabled(window, "suiButton41"));
        }
    });
}

// Modify on the Folders page shows the folder's own icon as the current one, not the icon of
// the list row changed last, which the list of its page under the Folders page still paints.
TEST_F(WindowsIconCustomiser, FoldersModifyShowsTheFoldersIconAsTheCurrentOne)
{
    const QString folder = world.path() + "/pictures/";
    QDir().mkpath(folder);
    WithCustomiser([&](Tset_window_icon* window) {
        ShowPage(window, 3);
        ChooseRow(window, "suiDrawGrid2", 0);
        pickIcon = 6;
        ClickComponentByName(window, "suiButton16");
        ChooseRow(window, "suiDrawGrid2", 0);
        pickIcon = 0;
        ShowPage(window, 1);
        window->FindComponent(QStringLiteral("Edit1"))->setProperty("Text", folder);
        ClickComponentByName(window, "suiButton7");
    });
    // The row's new icon, then a folder without an icon of its own: shell32's folder icon, 3.
    ASSERT_EQ(currentIcons.size(), 2);
    EXPECT_EQ(currentIcons[1], 0xFF000003u);
}

// The Folders page's box shows what is typed at once and reads the folder's icon once, when the
// typing pauses: the preview keeps the icon it showed until then, and then shows the folder's.
TEST_F(WindowsIconCustomiser, TheFoldersIconFollowsWhenTheTypingPauses)
{
    const QString folder = world.path() + "/pictures/";
    QDir().mkpath(folder);
    settingstest::WriteFile(folder + "Desktop.ini",
                            ("[.ShellClassInfo]\r\nIconFile = " + library + "\r\nIconIndex =7\r\n").toUtf8());
    WithCustomiser([&](Tset_window_icon* window) {
        QApplication::setActiveWindow(window);
        ShowPage(window, 1);
        const QRgb before = CentreOf(window, "Image4");
        ASSERT_NE(before, 0xFF000007u);
        auto* box = qobject_cast<QWidget*>(window->FindComponent(QStringLiteral("Edit1")));
        ClickAt(box, box->rect().center());
        TypeKey(window, Qt::Key_A, Qt::ControlModifier);
        for (QChar c : folder)
            QTest::keyClick(window->windowHandle(), c.toLatin1());
        EXPECT_EQ(box->property("Text").toString(), folder);
        EXPECT_EQ(CentreOf(window, "Image4"), before) << "the icon was read while typing";
        EXPECT_TRUE(QTest::qWaitFor([&] { return CentreOf(window, "Image4") == 0xFF000007u; }, 5000))
            << "the folder's icon did not follow the pause";
    });
}
