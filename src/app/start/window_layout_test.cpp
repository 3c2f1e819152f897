#include "app/start/testing_window_seams.h"

#include "framework/picture.h"
#include "import/loadimagedorv.h"
#include "skin/form.h"
#include "skin/title_bar.h"

#include <QImage>

namespace {

// The program's events run here, so it starts without the update check.
class WindowLayout : public WindowSeams {
protected:
    static QRect InWindow(QWidget* w) { return QRect(w->mapTo(w->window(), QPoint(0, 0)), w->size()); }
    // The title bar is as tall as its picture: nothing of the bar's first height is left under it.
    static void ExpectTitleBarFitsItsPicture(TForm* window)
    {
        auto* skin = qobject_cast<TsuiForm*>(window->FindComponent(QStringLiteral("suiForm1")));
        ASSERT_TRUE(skin && skin->TitleBar());
        EXPECT_EQ(skin->TitleBar()->Height(), skin->TitleBar()->Section(0)->Picture()->Height() - 3);
    }
};

} // namespace

// The builders as the main window opens them, in its skin: their title bars end with their
// pictures.
TEST_F(WindowLayout, TheBuildersHaveNoStripUnderTheirTitleBars)
{
    for (const char* opener : {"AnimationGIFBuilder1", "AnimationCursorBuilder1"}) {
        SCOPED_TRACE(opener);
        TForm* builder = WindowOpenedBy([opener] { ClickComponentByName(iconmain, opener); });
        ASSERT_TRUE(builder);
        ExpectTitleBarFitsItsPicture(builder);
        builder->Hide();
    }
}

// The import window as a picture opened from the main window shows it, in the main window's skin
// and at the size its callers give it: no strip under the title bar, the status bar whole below
// the buttons, every check box whole inside its box.
TEST_F(WindowLayout, TheImportWindowShowsEveryPartWhole)
{
    const QString picture = dir.filePath(QStringLiteral("red.png"));
    QImage red(60, 40, QImage::Format_ARGB32);
    red.fill(qRgb(200, 30, 30));
    ASSERT_TRUE(red.save(picture));
    auto* window = qobject_cast<Tloadimagedorv*>(OpenFile(picture));
    ASSERT_TRUE(window && !window->LibraryMode);
    ExpectTitleBarFitsItsPicture(window);

    auto* bar = qobject_cast<TControl*>(window->FindComponent(QStringLiteral("suiStatusBar1")));
    ASSERT_TRUE(bar && bar->isVisible());
    for (QObject* o : bar->parentWidget()->children()) {
        auto* c = qobject_cast<TControl*>(o);
        if (c && c != bar && c->isVisible()) {
            EXPECT_FALSE(InWindow(c).intersects(InWindow(bar))) << c->Name().toStdString();
        }
    }
    for (const char* box : {"suiTabControl1", "suiTabControl3"}) {
        auto* tabs = qobject_cast<TControl*>(window->FindComponent(QLatin1String(box)));
        ASSERT_TRUE(tabs);
        for (QObject* o : tabs->children())
            if (auto* c = qobject_cast<TControl*>(o); c && c->isVisible()) {
                EXPECT_TRUE(tabs->rect().contains(c->geometry())) << c->Name().toStdString() << " in " << box;
            }
    }
}
