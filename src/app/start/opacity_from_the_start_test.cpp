// The master opacity box and bar act on the document and format in front from the start: on a
// project not yet pressed on, and after a save, the number shown is the alpha the picture and
// its file take; with no project there is nothing to fade, and the bar stays at full.

#include "app/start/testing_window_seams.h"

#include "imaging/icons/icon_xp.h"
#include "imaging/icons/icon_xp_format.h"

#include <QLineEdit>
#include <QTest>

#include <set>

namespace {

class OpacityFromTheStart : public WindowSeams {
protected:
    QLineEdit* Box() const
    {
        auto* box = qobject_cast<QWidget*>(iconmain->FindComponent("opacity"))->findChild<QLineEdit*>();
        EXPECT_TRUE(box);
        return box;
    }
    void Type(const char* number) const
    {
        QLineEdit* box = Box();
        box->setFocus();
        box->selectAll();
        QTest::keyClicks(box, QLatin1String(number));
        QTest::keyClick(box, Qt::Key_Return);
    }
    static std::set<int> Alphas(const QImage& picture)
    {
        std::set<int> found;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                found.insert(qAlpha(picture.pixel(x, y)));
        return found;
    }
    QString SaveAs(const char* name) const
    {
        const QString file = dir.filePath(QLatin1String(name));
        SavedAs(file);
        return file;
    }
    static std::set<int> SavedAlphas(const QString& file)
    {
        TIconXP icon;
        icon.LoadFromFile(file);
        std::set<int> alphas;
        if (icon.Formats()->Count() < 1)
            return alphas;
        const TIconXPFormat* saved = icon.Formats()->GetItem(0);
        for (int i = 0; i < saved->Width() * saved->Height(); ++i)
            alphas.insert(int(saved->Pixels()[size_t(i)] >> 24));
        return alphas;
    }
};

TEST_F(OpacityFromTheStart, ANumberTypedBeforeAnyPressFadesThePictureAndItsFile)
{
    Fill(doc, qRgba(30, 90, 200, 255));
    Type("70");
    EXPECT_EQ(iconmain->EditText("opacity"), "70");
    EXPECT_EQ(Alphas(Picture(doc)), std::set<int>{179}) << "the box shows 70 over a picture it did not fade";
    const QString file = SaveAs("faded.ico");
    EXPECT_EQ(SavedAlphas(file), std::set<int>{179});

    // After the save, as before it, the box acts on the picture.
    Type("50");
    const std::set<int> after = Alphas(Picture(doc));
    EXPECT_EQ(after.size(), 1u);
    EXPECT_LT(*after.begin(), 179) << "the box did nothing after the save";
    ASSERT_TRUE(ClickComponentByName(iconmain, "ToolButton5")); // Undo
    EXPECT_EQ(Alphas(Picture(doc)), std::set<int>{179});
}

// The box speaks of the document in front: another one brought to the front shows its own full
// opacity, and the faded one keeps its alpha.
TEST_F(OpacityFromTheStart, TheBoxFollowsTheDocumentInFront)
{
    Fill(doc, qRgba(30, 90, 200, 255));
    Type("70");
    Tnewiconview* second = NewProject("iconsize32", "iconcolorxp");
    ASSERT_TRUE(second);
    EXPECT_EQ(iconmain->EditText("opacity"), "100");
    EXPECT_EQ(iconmain->TrackBarPosition("layer_a"), 255);
    ClickTitleBar(doc);
    ASSERT_EQ(iconmain->ActiveDocumentName, doc->objectName());
    EXPECT_EQ(iconmain->EditText("opacity"), "100");
    EXPECT_EQ(Alphas(Picture(doc)), std::set<int>{179});
    EXPECT_EQ(iconmain->TrackBarPosition("layer_a"), 255);
    Type("50");
    EXPECT_EQ(iconmain->TrackBarPosition("layer_a"), 128);
    // 50 keeps half of each alpha of the picture as it stands.
    EXPECT_EQ(Alphas(Picture(doc)), std::set<int>{90}) << "50 did not act on the picture as it stands";
}

// With no project the box shows no number and takes none; the bar stays full.
TEST_F(OpacityFromTheStart, WithNoProjectTheBoxShowsNothing)
{
    CloseAnsweringNo(doc);
    ASSERT_FALSE(Document(1));
    EXPECT_EQ(iconmain->EditText("opacity"), "");
    EXPECT_FALSE(iconmain->FindComponent("opacity")->property("Enabled").toBool());
    EXPECT_FALSE(iconmain->FindComponent("layer_a")->property("Enabled").toBool());
    Type("40");
    EXPECT_EQ(iconmain->TrackBarPosition("layer_a"), 255);
    EXPECT_EQ(iconmain->EditText("opacity"), "");
}

} // namespace
