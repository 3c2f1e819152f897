// Return with a grid focused presses the default button of the grid's window when the grid does
// not edit: the GIF builder's Color Select closes with the cell moved to by the arrows, as a click
// on OK closes it.

#include "app/start/testing_builders.h"

#include "animation/animator_form.h"
#include "animation/palette_form.h"
#include "framework/commands.h"
#include "framework/testing_user_input.h"
#include "imaging/gif/gif_image.h"

#include <QApplication>
#include <QImage>

namespace {

class GridReturn : public BuilderSession {
protected:
    // What Color Select was left with by the keys typed into its grid.
    TModalResult closedWith = mrNone;
    bool leftOpen = false;

    bool Answer(TDialogRequest& r) override
    {
        auto* colours = qobject_cast<TPaletteForm*>(r.Dialog);
        if (!colours)
            return BuilderSession::Answer(r);
        colours->Show();
        QApplication::setActiveWindow(colours);
        auto* grid = qobject_cast<TWinControl*>(colours->FindComponent(QStringLiteral("ColorGrid")));
        EXPECT_TRUE(grid);
        if (grid)
            grid->SetFocus();
        TypeKey(colours, Qt::Key_Right);
        TypeKey(colours, Qt::Key_Return);
        closedWith = colours->ModalResult();
        leftOpen = closedWith == mrNone;
        colours->Hide();
        r.Result = closedWith == mrNone ? mrCancel : closedWith;
        return true;
    }
};

} // namespace

TEST_F(GridReturn, ReturnInColorSelectsGridPressesOK)
{
    ASSERT_TRUE(ClickComponentByName(iconmain, "AnimationGIFBuilder1"));
    // A frame of four colours side by side: the GIF's table holds them in that order.
    QImage bands(32, 32, QImage::Format_ARGB32);
    const QRgb colours[] = {0xFFFF0000u, 0xFF00FF00u, 0xFF0000FFu, 0xFFFFFF00u};
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            bands.setPixel(x, y, colours[x / 8]);
    openFile = dir.filePath(QStringLiteral("bands.png"));
    ASSERT_TRUE(bands.save(openFile));
    ASSERT_TRUE(ClickComponentByName(AnimatorForm, "InsertBtn"));
    ASSERT_EQ(AnimatorForm->Image()->GetCount(), 1);
    const std::vector<uint32_t> table = AnimatorForm->GetPalette();
    ASSERT_GE(table.size(), 2u);
    const TColor before = AnimatorForm->Image()->GetBackgroundColor();

    AnimatorForm->BackColorButtonClick(AnimatorForm);
    EXPECT_FALSE(leftOpen) << "Return left Color Select open";
    EXPECT_EQ(closedWith, mrOk);
    // The cell right of the one it opened on gives the background colour.
    EXPECT_NE(AnimatorForm->Image()->GetBackgroundColor(), before);
}
