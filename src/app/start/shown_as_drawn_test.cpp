// What the main window and the document show is what a save writes: a moved selection shows in
// the preview box and the format list as the file receives it. Every picture is read back from
// the file.

#include "app/start/testing_window_seams.h"

#include "document/testing_format_list.h"
#include "mainwindow/entercolor.h"

#include <QApplication>
#include <QTest>

namespace {

class ShownAsDrawn : public WindowSeams {
protected:
    void SetUp() override
    {
        WindowSeams::SetUp();
        InstallPatterns(dir.path());
    }
    // The colour-value dialog answered with text, as a person types it into the HTML box.
    static void TypeHtmlColour(const QString& text)
    {
        TDialogAnswererScope person([&](TDialogRequest& r) {
            auto* dialog = qobject_cast<Tentercolor*>(r.Dialog);
            if (!dialog)
                return false;
            dialog->FormShow(nullptr);
            dialog->FindComponent("Edit1")->setProperty("Text", text);
            dialog->suiButton1Click(nullptr);
            r.Result = mrOk;
            return true;
        });
        ASSERT_TRUE(ClickComponentByName(iconmain, "coloredit"));
        LetEventsRun();
    }
    // A pixel of the primary ("up") or secondary ("down") swatch, opaque.
    static QRgb Swatch(const char* which, int x, int y)
    {
        return *qobject_cast<TImage32*>(iconmain->FindComponent(which))->Bitmap()->PixelAddress(x, y) | 0xFF000000u;
    }
    // A drag of the right button along row of the canvas, from cell to cell; a click when from
    // is to.
    static void RightStroke(Tnewiconview* document, int row, int from, int to)
    {
        const int z = document->Zoom;
        const auto mouse = [&](QEvent::Type type, int cx, Qt::MouseButton button, Qt::MouseButtons held) {
            const QPointF at(cx * z + z / 2, row * z + z / 2);
            QMouseEvent e(type, at, document->iconview->mapToGlobal(at), button, held, Qt::NoModifier);
            QApplication::sendEvent(document->iconview, &e);
        };
        mouse(QEvent::MouseButtonPress, from, Qt::RightButton, Qt::RightButton);
        for (int cx = from + 1; cx <= to; ++cx)
            mouse(QEvent::MouseMove, cx, Qt::NoButton, Qt::RightButton);
        mouse(QEvent::MouseButtonRelease, to, Qt::RightButton, Qt::NoButton);
        LetEventsRun();
    }
    static std::string Edits(const char* target)
    {
        const QString t = QLatin1String(target);
        return (iconmain->EditText(t + "r") + "," + iconmain->EditText(t + "g") + "," + iconmain->EditText(t + "b")).toStdString();
    }
};

} // namespace

// Select All and a drag move the whole picture: the preview box and the format's entry in the
// list show it moved, as the file Save writes holds it, not the empty picture it was lifted from.
TEST_F(ShownAsDrawn, AMovedSelectionShowsAsSaveWritesIt)
{
    // A block of colour in the top-left corner, on nothing.
    QImage* image = GdipImageData(doc->CurrentImage());
    image->fill(0);
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 12; ++x)
            image->setPixel(x, y, qRgba(30, 140, 220, 255));
    doc->RebuildView();
    doc->UpdateThumbnails();
    LetEventsRun();
    ASSERT_TRUE(ClickComponentByName(iconmain, "Selectall1"));
    DragOverlay(doc, 3, 3, 11, 7);
    LetEventsRun();
    ASSERT_EQ(qAlpha(Picture(doc).pixel(3, 3)), 0) << "the picture was not lifted";

    // The preview box at 1:1, and the list's entry as the list draws it.
    const QImage box = iconmain->Picture("iconshow");
    ASSERT_EQ(box.size(), QSize(doc->CurrentWidth, doc->CurrentHeight));
    const QImage list = doc->MyListBox1->grab().toImage();
    const int w = doc->CurrentWidth, h = doc->CurrentHeight;
    const QPoint entry((doc->MyListBox1->width() - w) / 2 - 1, (72 - h) / 2 - 8);

    const QImage saved = SavedAs(dir.filePath("moved.ico"));
    ASSERT_EQ(saved.size(), QSize(w, h));
    ASSERT_EQ(saved.pixel(12, 8), qRgba(30, 140, 220, 255)) << "the move did not reach the file";
    int wrong = 0;
    std::string where;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Where the file holds the colour both show it; where it holds nothing neither does.
            const bool coloured = saved.pixel(x, y) == qRgba(30, 140, 220, 255);
            const bool inBox = (box.pixel(x, y) | 0xFF000000u) == qRgba(30, 140, 220, 255);
            const bool inList = (list.pixel(entry + QPoint(x, y)) | 0xFF000000u) == qRgba(30, 140, 220, 255);
            if (inBox != coloured || inList != coloured) {
                ++wrong;
                where += " " + std::to_string(x) + "," + std::to_string(y) + (inBox != coloured ? "(box)" : "(list)");
            }
        }
    EXPECT_EQ(wrong, 0) << "shown other than saved at:" << where;
}
