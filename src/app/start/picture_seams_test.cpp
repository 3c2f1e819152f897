// The picture of a document as it leaves the document and as the canvas shows it: what floats
// over the canvas (a text, a paste, a moved selection) goes with the picture wherever it is
// handed, a format without an alpha channel shows what its file will hold, a dialog cancelled
// leaves the undo history as it found it, and the document's tile follows what lands.

#include "app/start/testing_window_seams.h"

#include "animation/animator_form.h"
#include "animation/editani.h"
#include "document/copyimageokok.h"
#include "document/document_files.h"
#include "document/iconset.h"
#include "document/picture_view.h"
#include "document/replace_colors.h"
#include "document/usericonset.h"
#include "framework/bitmap.h"
#include "framework/image.h"
#include "imaging/bitmap/image32.h"
#include "imaging/gif/gif_image.h"
#include "imaging/icons/ani_file.h"
#include "mainwindow/list_form.h"
#include "skin/form.h"
#include "skin/title_bar.h"

#include <QApplication>
#include <QFile>
#include <QMouseEvent>
#include <functional>
#include <ostream>

namespace {

// One picture laid over another as the eye sees it (non-premultiplied source over).
QRgb Over(QRgb top, QRgb under)
{
    const int ta = qAlpha(top), ua = qAlpha(under);
    const int a = ta + ua * (255 - ta) / 255;
    if (a == 0)
        return 0;
    auto channel = [&](int t, int u) { return (t * ta + u * ua * (255 - ta) / 255) / a; };
    return qRgba(channel(qRed(top), qRed(under)), channel(qGreen(top), qGreen(under)),
                 channel(qBlue(top), qBlue(under)), a);
}

QImage Composed(QImage under, const QImage& top, QPoint at)
{
    under = under.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < top.height(); ++y)
        for (int x = 0; x < top.width(); ++x) {
            const int ux = x + at.x(), uy = y + at.y();
            if (ux >= 0 && uy >= 0 && ux < under.width() && uy < under.height())
                under.setPixel(ux, uy, Over(top.pixel(x, y), under.pixel(ux, uy)));
        }
    return under;
}

QImage OverWhite(const QImage& picture)
{
    QImage white(picture.size(), QImage::Format_ARGB32);
    white.fill(0xFFFFFFFFu);
    return Composed(white, picture, QPoint(0, 0));
}

// The number of pixels whose channels differ by more than the tolerance (every pixel when the
// sizes differ).
int Differing(const QImage& a, const QImage& b, int tolerance)
{
    if (a.size() != b.size())
        return std::max(1, a.width() * a.height());
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            if (std::abs(qAlpha(p) - qAlpha(q)) > tolerance || std::abs(qRed(p) - qRed(q)) > tolerance ||
                std::abs(qGreen(p) - qGreen(q)) > tolerance || std::abs(qBlue(p) - qBlue(q)) > tolerance)
                ++n;
        }
    return n;
}

// The title bar's close box of a dialog, as a click on it runs it.
const char* const kCloseBox = "close box";

void ClickCloseBox(TForm* dialog)
{
    auto* frame = qobject_cast<TsuiForm*>(dialog->FindComponent(QStringLiteral("suiForm1")));
    ASSERT_TRUE(frame && frame->TitleBar());
    TsuiTitleBarCollection* buttons = frame->TitleBar()->Buttons();
    for (int i = 0; i < buttons->Count(); ++i)
        if (auto* button = frame->TitleBar()->Button(i); button->ButtonType() == suiClose && button->Visible()) {
            button->DoAction();
            return;
        }
    ADD_FAILURE() << "no close box";
}

// The one image of an .ico file as its file holds it: 32-bit images with their alpha, the others
// opaque where the mask is clear and transparent where it is set.
QImage IconFileImage(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QImage();
    const QByteArray bytes = file.readAll();
    const auto* p = reinterpret_cast<const uint8_t*>(bytes.constData());
    auto le16 = [p](qsizetype at) { return int(p[at] | p[at + 1] << 8); };
    auto le32 = [p](qsizetype at) { return int(p[at] | p[at + 1] << 8 | p[at + 2] << 16 | uint32_t(p[at + 3]) << 24); };
    if (bytes.size() < 62 || le16(4) != 1)
        return QImage();
    const int at = le32(18);
    if (at < 22 || bytes.size() < at + 40)
        return QImage();
    const int w = le32(at + 4), h = le32(at + 8) / 2, bits = le16(at + 14);
    const int colours = bits <= 8 ? (le32(at + 32) != 0 ? le32(at + 32) : 1 << bits) : 0;
    const qsizetype table = at + 40, pixels = table + 4 * colours;
    const qsizetype row = (qsizetype(w) * bits + 31) / 32 * 4, maskRow = (w + 31) / 32 * 4;
    const qsizetype mask = pixels + row * h;
    if (w < 1 || h < 1 || bytes.size() < mask + maskRow * h)
        return QImage();
    QImage image(w, h, QImage::Format_ARGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const uint8_t* line = p + pixels + (h - 1 - y) * row;
            const bool clear = (p[mask + (h - 1 - y) * maskRow + x / 8] >> (7 - x % 8)) & 1;
            QRgb colour;
            if (bits >= 24) {
                const uint8_t* px = line + x * bits / 8;
                colour = qRgba(px[2], px[1], px[0], bits == 32 ? px[3] : 255);
            } else {
                const int index = (line[x * bits / 8] >> (8 - bits - x * bits % 8)) & ((1 << bits) - 1);
                const uint8_t* e = p + table + 4 * index;
                colour = qRgb(e[2], e[1], e[0]);
            }
            image.setPixel(x, y, (bits == 32 ? qAlpha(colour) == 0 : clear) ? 0u : colour);
        }
    return image;
}

class PictureSeams : public WindowSeams {
protected:
    QString saveFile;          // what a save dialog chooses
    QImage printed;            // the picture the print page showed
    std::function<void(TForm*)> inDialog; // what the person does in a modal dialog of the document
    std::unique_ptr<TDialogAnswererScope> person;

    void SetUp() override
    {
        WindowSeams::SetUp();
        person = std::make_unique<TDialogAnswererScope>([this](TDialogRequest& r) {
            if (r.Kind == TDialogRequest::dkSave) {
                static_cast<TOpenDialog*>(r.Dialog)->SetFileName(saveFile);
                r.Result = 1;
                return true;
            }
            if (auto* page = qobject_cast<TListForm*>(r.Dialog)) {
                printed = PictureOfImage(qobject_cast<TImage*>(page->FindComponent("QRImage1")));
                r.Result = mrOk;
                return true;
            }
            if (r.Kind == TDialogRequest::dkForm && inDialog && r.Dialog) {
                auto* form = qobject_cast<TForm*>(r.Dialog);
                form->setWindowModality(Qt::ApplicationModal);
                form->Show();
                inDialog(form);
                form->Hide();
                form->setWindowModality(Qt::NonModal);
                r.Result = mrOk;
                return true;
            }
            // OK to the 48-pixel picture going to the cursor builder as a frame.
            const bool insert = r.Text.startsWith(QLatin1String("Current icon is not 32*32"));
            r.Result = r.Kind == TDialogRequest::dkMessageDlg ? TModalResult{insert ? mrOk : mrYes} : IDOK;
            return true;
        });
    }
    void TearDown() override
    {
        person.reset();
        WindowSeams::TearDown();
    }

    // The current format: transparent with an opaque block at cells 2..9, a state of its own.
    static void Prepare(Tnewiconview* d)
    {
        QImage* picture = GdipImageData(d->CurrentImage());
        picture->fill(0);
        for (int y = 2; y < 10; ++y)
            for (int x = 2; x < 10; ++x)
                picture->setPixel(x, y, qRgba(30, 120, 200, 255));
        d->RecordStep();
        d->RebuildView();
        d->UpdateThumbnails();
    }
    // The overlay's first paint puts pasted and text pixels at the canvas's corner.
    static void LetOverlayPlace(Tnewiconview* d)
    {
        LetEventsRun();
        Canvas(d);
        LetEventsRun();
    }
    // The canvas without the marquee.
    static QImage CanvasShown(Tnewiconview* d)
    {
        const bool overlay = d->PaintBox1->isVisible();
        d->PaintBox1->Hide();
        const QImage shown = Canvas(d);
        d->PaintBox1->setVisible(overlay);
        return shown;
    }
    // Text typed with the Text tool at the opacity given, placed with OK and left floating.
    static void FloatText(Tnewiconview* d, const QString& opacity = QStringLiteral("255"))
    {
        ASSERT_TRUE(ClickComponentByName(iconmain, "Text1"));
        ASSERT_TRUE(iconset);
        iconset->Timer1Timer(nullptr);
        iconset->FindComponent(QStringLiteral("Edit1"))->setProperty("Text", "Ab");
        iconset->FindComponent(QStringLiteral("ap1"))->setProperty("Text", opacity);
        iconset->FindComponent(QStringLiteral("ap2"))->setProperty("Text", opacity);
        iconset->Edit1Change(nullptr);
        ASSERT_TRUE(ClickComponentByName(iconset, "suiButton1"));
        LetOverlayPlace(d);
    }
    // Edit > Paste, 1:1, of what the editor's clipboard holds.
    static void Paste(Tnewiconview* d)
    {
        ASSERT_TRUE(ClickComponentByName(iconmain, "ToolButton10"));
        ASSERT_TRUE(copyimageokok);
        ASSERT_TRUE(ClickComponentByName(copyimageokok, "suiButton1"));
        LetOverlayPlace(d);
    }
    // The block's corner copied with the Selection tool and pasted at the canvas's corner.
    static void FloatPaste(Tnewiconview* d)
    {
        ASSERT_TRUE(ClickComponentByName(iconmain, "Selection1"));
        DragOverlay(d, 1, 1, 4, 4);
        ASSERT_TRUE(ClickComponentByName(iconmain, "ToolButton9"));
        Paste(d);
    }
    // The block's corner selected and dragged away, still held.
    static void FloatMovedSelection(Tnewiconview* d)
    {
        ASSERT_TRUE(ClickComponentByName(iconmain, "Selection1"));
        DragOverlay(d, 1, 1, 4, 4);
        DragOverlay(d, 2, 2, 20, 24);
    }
    // The format with what floats over it, where the canvas shows it.
    static QImage Shown(Tnewiconview* d)
    {
        return Composed(Picture(d), *GdipImageData(d->Piece.Picture()),
                        QPoint(d->Piece.Cells().Left, d->Piece.Cells().Top));
    }
    // The last frame of a GIF file, as the program's reader decodes it.
    static QImage LastGifFrame(const QString& path)
    {
        TGIFImage gif;
        gif.LoadFromFile(path);
        if (gif.GetCount() < 1)
            return QImage();
        return gif.GetFrame(gif.GetCount() - 1)->GetBitmap()->ToImage().convertToFormat(QImage::Format_ARGB32);
    }
    // The last frame of an animated cursor file, a 32-bit icon of w x h.
    static QImage LastAniFrame(const QString& path, int w, int h)
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return QImage();
        const TAniCursor ani = ReadAniCursor(file.readAll());
        QImage frame(w, h, QImage::Format_ARGB32);
        if (ani.Frames.empty() || !CopyXPIconPixels(ani.Frames.back(), w, h, frame))
            return QImage();
        return frame;
    }
    // The history of the current format as Undo and Redo reach it.
    struct THistory {
        int States = 0, Undone = 0;
        bool UndoEnabled = false, RedoEnabled = false;
        friend bool operator==(const THistory&, const THistory&) = default;
        friend void PrintTo(const THistory& h, std::ostream* out)
        {
            *out << h.States << " states, " << h.Undone << " undone, Undo " << h.UndoEnabled << ", Redo " << h.RedoEnabled;
        }
    };
    static THistory History(Tnewiconview* d)
    {
        const int f = d->CurrentFormat();
        return {d->FormatTable.UndoStateCount(f), d->UndoneCount[size_t(f)],
                iconmain->FindComponent(QStringLiteral("ToolButton5"))->property("Enabled").toBool(),
                iconmain->FindComponent(QStringLiteral("ToolButton6"))->property("Enabled").toBool()};
    }
    // Every picture Undo and Redo reach from the one shown: back to the oldest, then forward to
    // the newest; the one shown at the start is shown again at the end.
    static std::vector<QImage> HistoryPictures(Tnewiconview* d)
    {
        auto enabled = [](const char* button) {
            return iconmain->FindComponent(QLatin1String(button))->property("Enabled").toBool();
        };
        std::vector<QImage> pictures;
        int back = 0;
        for (; enabled("ToolButton5"); ++back) {
            ClickComponentByName(iconmain, "ToolButton5");
            pictures.push_back(Picture(d));
        }
        int forward = 0;
        for (; enabled("ToolButton6"); ++forward) {
            ClickComponentByName(iconmain, "ToolButton6");
            pictures.push_back(Picture(d));
        }
        for (int n = back; n < forward; ++n)
            ClickComponentByName(iconmain, "ToolButton5");
        return pictures;
    }
};

} // namespace

// Text typed with the Text tool and left floating, handed to the GIF builder and saved there: the
// GIF holds the text over white, as the canvas showed it (no white square), and the document
// keeps the text where it was shown, as its own Save does, a step that Undo takes back.
TEST_F(PictureSeams, TheGifBuilderSavesTheFloatingTextTheCanvasShowed)
{
    // The new project as the program starts it, nothing recorded yet.
    const QImage prepared = Picture(doc);
    FloatText(doc);
    ASSERT_TRUE(doc->HasFloatingPixels());
    const QImage shown = Shown(doc), canvas = CanvasShown(doc);
    ASSERT_NE(shown, Picture(doc));

    ASSERT_TRUE(ClickComponentByName(iconmain, "NewGIFProjectFromCurrentImage1"));
    ASSERT_TRUE(AnimatorForm && AnimatorForm->Image()->GetCount() == 1);
    saveFile = dir.filePath("text.gif");
    ASSERT_TRUE(ClickComponentByName(AnimatorForm, "saveasbtn"));
    const QImage gif = LastGifFrame(saveFile);
    ASSERT_EQ(gif.size(), shown.size());
    EXPECT_EQ(Differing(gif, OverWhite(shown), 16), 0);
    // The text stays on the canvas where it was, now part of the picture, and Undo takes it back.
    EXPECT_FALSE(doc->HasFloatingPixels());
    EXPECT_EQ(Differing(Picture(doc), shown, 2), 0);
    EXPECT_EQ(Differing(CanvasShown(doc), canvas, 2), 0);
    ASSERT_TRUE(ClickComponentByName(iconmain, "ToolButton5"));
    EXPECT_TRUE(Picture(doc) == prepared);
}

// Every road by which the current picture leaves the document takes what floats over it: a
// text, a paste and a moved selection, each handed to the GIF and animated cursor builders, a new
// icon project, the PNG export, the popup's Copy and the print page.
TEST_F(PictureSeams, EveryRoadOutTakesWhatFloatsWithThePicture)
{
    const struct {
        const char* Name;
        std::function<void(Tnewiconview*)> Float;
    } floats[] = {
        {"text", [](Tnewiconview* d) { FloatText(d); }},
        {"paste", [](Tnewiconview* d) { FloatPaste(d); }},
        {"moved selection", [](Tnewiconview* d) { FloatMovedSelection(d); }},
    };
    int saved = 0;
    const struct {
        const char* Name;
        std::function<QImage()> HandOver; // the picture that left
        bool OnWhite;                     // transparency shown as white
    } roads[] = {
        {"New GIF Project From Current Image",
         [&] {
             ClickComponentByName(iconmain, "NewGIFProjectFromCurrentImage1");
             saveFile = dir.filePath(QStringLiteral("road%1.gif").arg(++saved));
             ClickComponentByName(AnimatorForm, "saveasbtn");
             return LastGifFrame(saveFile);
         },
         true},
        {"New ANI Project From Current Image",
         [&] {
             ClickComponentByName(iconmain, "NewANIProjectFromCurrentImage1");
             // The first save asks for the file; the later ones write it again.
             saveFile = dir.filePath("road.ani");
             ClickComponentByName(editani, "SaveBtn");
             return LastAniFrame(saveFile, 48, 48);
         },
         false},
        {"New Icon Project From Current Image",
         [&] {
             ClickComponentByName(doc, "NewIconProjectFromThisImage1");
             Tnewiconview* project = Document(iconmain->ActiveDocumentNumber);
             const QImage picture = project ? Picture(project) : QImage();
             CloseAnsweringNo(project);
             ClickTitleBar(doc);
             LetEventsRun();
             return picture;
         },
         false},
        {"Export > PNG",
         [&] {
             saveFile = dir.filePath(QStringLiteral("road%1.png").arg(++saved));
             ClickComponentByName(iconmain, "Png1");
             return QImage(saveFile).convertToFormat(QImage::Format_ARGB32);
         },
         false},
        {"the popup's Copy",
         [&] {
             ClickComponentByName(doc, "Copy1");
             return GdipImageData(iconmain->SelectionBuffer)->copy();
         },
         false},
        {"Print with Preview",
         [&] {
             printed = QImage();
             ClickComponentByName(iconmain, "PrintwithPreview1");
             return printed.convertToFormat(QImage::Format_ARGB32);
         },
         true},
    };
    for (const auto& road : roads)
        for (const auto& floating : floats) {
            SCOPED_TRACE(std::string(road.Name) + ", " + floating.Name);
            ASSERT_EQ(iconmain->ActiveDocumentName, "iconview1");
            Prepare(doc);
            const QImage prepared = Picture(doc);
            floating.Float(doc);
            ASSERT_TRUE(doc->HasFloatingPixels());
            const QImage shown = Shown(doc);
            const QImage left = road.HandOver();
            EXPECT_EQ(Differing(left, road.OnWhite ? OverWhite(shown) : shown, road.OnWhite ? 16 : 2), 0);
            EXPECT_FALSE(doc->HasFloatingPixels());
            // What landed is one step.
            ASSERT_TRUE(ClickComponentByName(iconmain, "ToolButton5"));
            EXPECT_TRUE(Picture(doc) == prepared);
        }
}

// A paste that a tool change drops lands in the document's tile and the preview at once.
TEST_F(PictureSeams, APasteDroppedByAToolChangeShowsInTheTile)
{
    const QRgb red = qRgb(220, 20, 20);
    Tnewiconview* second = ProjectFromActiveDocument();
    ASSERT_TRUE(second);
    Fill(second, red);
    ASSERT_TRUE(ClickComponentByName(second, "Copy1"));
    ClickTitleBar(doc);
    LetEventsRun();
    ASSERT_EQ(iconmain->ActiveDocumentName, "iconview1");
    ASSERT_NE(CentreOf("icon1"), red);

    Paste(doc);
    ASSERT_TRUE(doc->HasFloatingPixels());
    ASSERT_TRUE(ClickComponentByName(iconmain, "Pencil1"));
    ASSERT_FALSE(doc->HasFloatingPixels());
    EXPECT_EQ(CentreOf("icon1"), red);
    EXPECT_EQ(CentreOf("iconshow"), red);
}

// On a format without an alpha channel, what floats shows as it will land, and what lands is what
// the saved file holds: text of opacity 110 and a paste of an "XP" picture with soft edges, on a
// "16.8M" and a "256" format, show the same on the canvas before and after the drop, and the
// format's pixels are those of its icon file.
TEST_F(PictureSeams, AFormatWithoutAlphaShowsWhatItsFileWillHold)
{
    // The "XP" picture: a colour fading in from transparent on the left.
    QImage* soft = GdipImageData(doc->CurrentImage());
    for (int y = 0; y < soft->height(); ++y)
        for (int x = 0; x < soft->width(); ++x)
            soft->setPixel(x, y, qRgba(200 - 3 * y, 40 + 4 * x, 90, std::min(255, 6 * x)));
    doc->RebuildView();
    const struct {
        const char* Name;
        std::function<void(Tnewiconview*)> Float;
    } floats[] = {
        {"text of opacity 110", [](Tnewiconview* d) { FloatText(d, QStringLiteral("110")); }},
        {"paste from an XP format",
         [this](Tnewiconview* d) {
             ClickTitleBar(doc);
             LetEventsRun();
             ASSERT_TRUE(ClickComponentByName(iconmain, "Selectall1"));
             ASSERT_TRUE(ClickComponentByName(iconmain, "ToolButton9"));
             ClickTitleBar(d);
             LetEventsRun();
             Paste(d);
         }},
    };
    int saved = 0;
    for (const char* kind : {"iconcolor24", "iconcolor256"})
        for (const auto& floating : floats) {
            SCOPED_TRACE(std::string(kind) + ", " + floating.Name);
            Tnewiconview* project = NewProject("iconsize32", kind);
            ASSERT_TRUE(project);
            Prepare(project);
            floating.Float(project);
            ASSERT_EQ(iconmain->ActiveDocumentName, project->objectName());
            ASSERT_TRUE(project->HasFloatingPixels());
            const QImage floatingShown = CanvasShown(project);

            ASSERT_TRUE(ClickComponentByName(iconmain, "Pencil1"));
            ASSERT_FALSE(project->HasFloatingPixels());
            EXPECT_EQ(Differing(CanvasShown(project), floatingShown, 1), 0);

            saveFile = dir.filePath(QStringLiteral("kind%1.ico").arg(++saved));
            ASSERT_TRUE(ClickComponentByName(iconmain, "Saveas1"));
            const QImage file = IconFileImage(saveFile);
            QImage held = Picture(project);
            for (int y = 0; y < held.height(); ++y)
                for (int x = 0; x < held.width(); ++x)
                    if (qAlpha(held.pixel(x, y)) == 0)
                        held.setPixel(x, y, 0);
            EXPECT_EQ(Differing(file, held, 0), 0);
            CloseAnsweringNo(project);
        }
}

// On a 32-bit format a paste shows at once in the tile and the preview box, and shows on the
// canvas exactly as it lands: half-transparent pixels over half-transparent ones, the same to the
// last level of every colour.
TEST_F(PictureSeams, AFloatingPasteShowsEverywhereAsItWillLand)
{
    // The 48 x 48 picture: a colour fading in from transparent on the left, copied whole.
    QImage* soft = GdipImageData(doc->CurrentImage());
    for (int y = 0; y < soft->height(); ++y)
        for (int x = 0; x < soft->width(); ++x)
            soft->setPixel(x, y, qRgba(200 - 3 * y, 40 + 4 * x, 91 + x, std::min(255, 5 * x + 3)));
    doc->RebuildView();
    ASSERT_TRUE(ClickComponentByName(iconmain, "Selectall1"));
    ASSERT_TRUE(ClickComponentByName(iconmain, "ToolButton9"));
    // Under it, half-transparent stripes.
    QImage* under = GdipImageData(doc->CurrentImage());
    for (int y = 0; y < under->height(); ++y)
        for (int x = 0; x < under->width(); ++x)
            under->setPixel(x, y, qRgba(20 + 4 * y, 180 - 3 * x, 60 + 2 * y, y % 2 ? 128 : 77));
    doc->RebuildView();
    doc->UpdateThumbnails();
    const QRgb tileBefore = CentreOf("icon1"), previewBefore = CentreOf("iconshow");

    Paste(doc);
    ASSERT_TRUE(doc->HasFloatingPixels());
    EXPECT_NE(CentreOf("icon1"), tileBefore) << "the tile does not show the paste";
    EXPECT_NE(CentreOf("iconshow"), previewBefore) << "the preview box does not show the paste";
    const QRgb tileFloating = CentreOf("icon1"), previewFloating = CentreOf("iconshow");
    const QImage floatingShown = CanvasShown(doc);

    ASSERT_TRUE(ClickComponentByName(iconmain, "Pencil1"));
    ASSERT_FALSE(doc->HasFloatingPixels());
    EXPECT_EQ(Differing(CanvasShown(doc), floatingShown, 0), 0) << "the paste landed otherwise than it floated";
    EXPECT_EQ(CentreOf("icon1"), tileFloating);
    EXPECT_EQ(CentreOf("iconshow"), previewFloating);
    saveFile = dir.filePath(QStringLiteral("landed.ico"));
    ASSERT_TRUE(ClickComponentByName(iconmain, "Saveas1"));
    EXPECT_EQ(Differing(IconFileImage(saveFile), Picture(doc), 0), 0);
}

// Shifts and a quarter turn made in the rotate dialog and cancelled (with Cancel or with its title
// bar's close box), and colours replaced and taken back in the replace-colours dialog, leave the
// undo history exactly as it was before the dialog opened (a redo tail included); the same done
// and kept is one step.
TEST_F(PictureSeams, ADialogThatChangesNothingLeavesTheUndoHistoryAsItFoundIt)
{
    const QRgb primary = qRgba(iconmain->EditText("upr").toInt(), iconmain->EditText("upg").toInt(),
                               iconmain->EditText("upb").toInt(), iconmain->EditText("upa").toInt());
    const struct {
        const char* Name;
        const char* Opener;
        std::function<void(TForm*)> Work; // changes the picture in the dialog
        const char* Cancel;               // the button that takes the work back, then closes
        const char* Keep;                 // the button that keeps it
    } dialogs[] = {
        {"rotate: shifts and a quarter turn", "ArbitraryRotation1",
         [](TForm* d) {
             for (const char* shift : {"suiButton1", "suiButton3", "suiButton3"})
                 ClickComponentByName(d, QLatin1String(shift));
             ClickComponentByName(d, "ok90");
         },
         "suiButton5", "suiButton6"},
        {"rotate: shifts closed with the close box", "ArbitraryRotation1",
         [](TForm* d) {
             for (const char* shift : {"suiButton2", "suiButton4"})
                 ClickComponentByName(d, QLatin1String(shift));
         },
         kCloseBox, "suiButton6"},
        {"replace colours: Apply, then Undo", "ReplaceColors1",
         [](TForm* d) { ClickComponentByName(d, "suiButton1"); }, "suiButton2", "suiButton3"},
    };
    for (const auto& dialog : dialogs) {
        SCOPED_TRACE(dialog.Name);
        // Two steps, the second undone: a history with a redo tail.
        Prepare(doc);
        QImage* picture = GdipImageData(doc->CurrentImage());
        picture->setPixel(12, 3, primary);
        picture->setPixel(30, 20, primary);
        doc->RebuildView();
        ASSERT_TRUE(ClickComponentByName(iconmain, "ShiftRight1"));
        ASSERT_TRUE(ClickComponentByName(iconmain, "ShiftDown1"));
        ASSERT_TRUE(ClickComponentByName(iconmain, "ToolButton5"));
        const THistory history = History(doc);
        ASSERT_EQ(history.Undone, 1);
        const QImage before = Picture(doc);
        const std::vector<QImage> reached = HistoryPictures(doc);

        bool changed = false;
        inDialog = [&](TForm* d) {
            dialog.Work(d);
            changed = Picture(doc) != before;
            if (dialog.Cancel == kCloseBox)
                ClickCloseBox(d);
            else
                ClickComponentByName(d, QLatin1String(dialog.Cancel));
            if (d->isVisible())
                ClickComponentByName(d, "suiButton3");
        };
        ASSERT_TRUE(ClickComponentByName(iconmain, QLatin1String(dialog.Opener)));
        EXPECT_TRUE(changed);
        EXPECT_TRUE(Picture(doc) == before);
        EXPECT_EQ(History(doc), history);
        EXPECT_TRUE(HistoryPictures(doc) == reached);

        // Kept, the work is one step after the picture the dialog began with.
        inDialog = [&](TForm* d) {
            dialog.Work(d);
            ClickComponentByName(d, QLatin1String(dialog.Keep));
        };
        ASSERT_TRUE(ClickComponentByName(iconmain, QLatin1String(dialog.Opener)));
        const QImage kept = Picture(doc);
        EXPECT_TRUE(kept != before);
        EXPECT_EQ(History(doc).States, history.States - history.Undone + 1);
        EXPECT_EQ(History(doc).Undone, 0);
        ASSERT_TRUE(ClickComponentByName(iconmain, "ToolButton5"));
        EXPECT_TRUE(Picture(doc) == before);
        inDialog = nullptr;
    }
}
