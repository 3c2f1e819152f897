// Every picture that comes in passes one gate, whatever the door: File > Open and Import, the
// builders' "+", the GIF builder's and the import window's Paste of another program's picture,
// and the files one window hands another. What a picture claims is weighed there before anything
// is reserved for it, a refusal names the user's file or the picture on the clipboard (never a
// scratch file), and nothing of a refused picture is left on disk or in the window. An honest
// picture comes in whole, its transparent pixels transparent, on every door.

#include "app/start/testing_window_seams.h"

#include "animation/animation_skin.h"
#include "animation/animator_form.h"
#include "animation/editani.h"
#include "animation/testing_icons.h"
#include "document/scratch_folder.h"
#include "framework/label.h"
#include "imaging/gif/gif_image.h"
#include "imaging/toolkit/imaging_files.h"
#include "import/import_windows.h"
#include "import/loadimagedorv.h"
#include "platform/program_paths.h"
#include "testsupport/peak_memory.h"
#include "testsupport/testdata.h"

#include <QClipboard>
#include <QDirIterator>
#include <QGuiApplication>
#include <QImageReader>
#include <QMimeData>
#include <QtEndian>
#include <malloc.h>

namespace {

// Another program's picture: the bytes of its file in their type, as xclip offers them.
void OfferFromAnotherProgram(const char* type, const QByteArray& bytes)
{
    auto* data = new QMimeData;
    data->setData(QLatin1String(type), bytes);
    QGuiApplication::clipboard()->setMimeData(data);
}

// Every file under the folders, with its size.
QMap<QString, qint64> FilesIn(const QStringList& folders)
{
    QMap<QString, qint64> files;
    for (const QString& folder : folders)
        for (QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories); it.hasNext();) {
            it.next();
            files.insert(it.filePath(), it.fileInfo().size());
        }
    return files;
}

// An icon file whose one image is the packed bitmap of a BMP file (its bytes after the file
// header).
QByteArray IconHolding(const QByteArray& bmp)
{
    const QByteArray dib = bmp.mid(14);
    QByteArray icon(22, '\0');
    auto* p = reinterpret_cast<uchar*>(icon.data());
    qToLittleEndian<quint16>(1, p + 2);
    qToLittleEndian<quint16>(1, p + 4);
    qToLittleEndian<quint16>(1, p + 6 + 4);
    qToLittleEndian<quint16>(8, p + 6 + 6);
    qToLittleEndian<quint32>(quint32(dib.size()), p + 6 + 8);
    qToLittleEndian<quint32>(22, p + 6 + 12);
    return icon + dib;
}

class OneGate : public WindowSeams {
protected:
    QStringList told;
    QString openFile;

    void SetUp() override
    {
        WindowSeams::SetUp();
        // Threads started on the way would each reserve a heap of their own: they share the one,
        // so that the peak of address space shows what a reader reserves.
        mallopt(M_ARENA_MAX, 1);
        person_ = std::make_unique<TDialogAnswererScope>([this](TDialogRequest& r) {
            if (r.Kind == TDialogRequest::dkOpen || r.Kind == TDialogRequest::dkSave) {
                static_cast<TOpenDialog*>(r.Dialog)->SetFileName(openFile);
                r.Result = 1;
                return true;
            }
            // No to "Save changes ...?", OK to anything else; what is said is kept.
            const bool question = r.Text.startsWith(QLatin1String("Save changes"));
            if (!question)
                told << r.Text;
            if (r.Kind == TDialogRequest::dkMessageBox)
                r.Result = question ? IDNO : IDOK;
            else
                r.Result = question ? mrNo : mrOk;
            return true;
        });
        ASSERT_TRUE(ClickComponentByName(iconmain, "AnimationGIFBuilder1"));
        ASSERT_TRUE(ClickComponentByName(iconmain, "AnimationCursorBuilder1"));
        ASSERT_TRUE(AnimatorForm && editani);
    }
    void TearDown() override
    {
        person_.reset();
        QGuiApplication::clipboard()->clear();
        WindowSeams::TearDown();
    }

    // The folders the program writes in: its own (the scratch folder within it) and the drives'.
    QStringList ProgramFolders() const { return {dir.path(), LocalPath(QStringLiteral("c:\\"))}; }

    QString File(const QString& name, const QByteArray& bytes) { return WriteTestFile(dir.filePath(name), bytes); }

    // The GIF builder's "+" of a file, as a person chooses it in its dialog.
    void InsertIntoGifBuilder(const QString& file)
    {
        openFile = file;
        ASSERT_TRUE(ClickComponentByName(AnimatorForm, "InsertBtn"));
        LetEventsRun();
    }
    QString ScreenShown() const
    {
        auto text = [](const char* name) { return FindPart<TLabel>(AnimatorForm, QLatin1String(name))->Caption(); };
        return text("ScreenW") + QLatin1String(" x ") + text("ScreenH");
    }

private:
    std::unique_ptr<TDialogAnswererScope> person_;
};

} // namespace

// A bitmap whose header claims 8192 x 8192 pixels packed in a few bytes (RLE8 in 1,111, RLE4 in
// 151) is refused at once on every door, in the words File > Open has for it: nothing inserted,
// no window left for it, no file written, and nothing near what the claim would take reserved.
TEST_F(OneGate, APackedBitmapClaimingMoreThanAPictureMayHaveIsRefusedOnEveryDoor)
{
    const QString clipboard = QStringLiteral("the picture on the clipboard");
    for (const char* name : {"bmp-rle8-claims-8192.bmp", "bmp-rle4-claims-8192.bmp"}) {
        const QByteArray bytes = ReadTestData(QStringLiteral("open/") + QLatin1String(name));
        const QString file = File(QLatin1String(name), bytes);
        const QString icon = File(QStringLiteral("holding.ico"), IconHolding(bytes));
        const QString claims =
            QStringLiteral("it claims 8192 x 8192 pixels in %1 bytes, more than a picture this program opens may have.")
                .arg(bytes.size());
        const QString handedOver = ScratchPath(QStringLiteral("gif.bmp"));
        ASSERT_TRUE(QFile::copy(file, handedOver));

        // An import window showing a picture of its own, which a refused Paste leaves as it was.
        QImage small(16, 16, QImage::Format_RGB32);
        small.fill(qRgb(20, 200, 40));
        const QString smallFile = dir.filePath(QStringLiteral("small.bmp"));
        ASSERT_TRUE(small.save(smallFile, "BMP"));
        openFile = smallFile;
        QPointer<Tloadimagedorv> import = qobject_cast<Tloadimagedorv*>(WindowOpenedBy([] { ClickComponentByName(iconmain, "ToolButton2"); }));
        ASSERT_TRUE(import);

        const struct {
            const char* door;
            std::function<void()> enter;
            QString said;
        } doors[] = {
            {"File > Open", [&] { openFile = file; ClickComponentByName(iconmain, "ToolButton2"); },
             QStringLiteral("Unable to open %1: %2").arg(file, claims)},
            {"File > Import", [&] { openFile = file; ClickComponentByName(iconmain, "Import1"); },
             QStringLiteral("Unable to open %1: %2").arg(file, claims)},
            {"the GIF builder's +", [&] { InsertIntoGifBuilder(file); },
             QStringLiteral("Unable to open %1: %2").arg(file, claims)},
            {"the GIF builder's Paste", [&] { OfferFromAnotherProgram("image/bmp", bytes); ClickComponentByName(AnimatorForm, "PasteBtn"); },
             QStringLiteral("Unable to paste %1: %2").arg(clipboard, claims)},
            {"the import window's Paste", [&] { OfferFromAnotherProgram("image/bmp", bytes); ClickComponentByName(import, "suiButton3"); },
             QStringLiteral("Unable to paste %1: %2").arg(clipboard, claims)},
            // The document's picture handed to the GIF builder, and a frame handed to the import
            // window: said as what was handed over, not by the scratch file's name.
            {"a picture handed to the GIF builder", [&] {
                 try {
                     AnimatorForm->InsertPictureFile(handedOver);
                 } catch (const Exception& e) {
                     told << e.Message();
                 }
             },
             QStringLiteral("Unable to open the picture handed over: %1").arg(claims)},
            {"a frame handed to the import window", [&] { EditGifFrame(handedOver); },
             QStringLiteral("Unable to open the picture handed over: %1").arg(claims)},
            // The cursor builder's "+" takes icons and cursors: the bitmap's bytes inside an icon
            // are weighed by the icon readers, and the bitmap itself is not read at all.
            {"the cursor builder's + of an icon holding it", [&] { openFile = icon; ClickComponentByName(editani, "InsertBtn"); },
             // An icon's bitmap holds the image over its mask: half the height it claims.
             QStringLiteral("Unable to insert %1: its image claims 8192 x 4096 pixels in %2 bytes.").arg(icon).arg(bytes.size() - 14)},
            {"the cursor builder's + of the bitmap", [&] { openFile = file; ClickComponentByName(editani, "InsertBtn"); },
             QStringLiteral("Only icon files (*.ico) and cursor files (*.cur) can be inserted.")},
        };
        for (const auto& d : doors) {
            SCOPED_TRACE(testing::Message() << name << " by " << d.door);
            const QMap<QString, qint64> before = FilesIn(ProgramFolders());
            const QSet<TForm*> windows(Screen->FormList().begin(), Screen->FormList().end());
            told.clear();
            const long long peak = PeakAddressSpace();
            d.enter();
            LetEventsRun();
            EXPECT_LT(PeakAddressSpace() - peak, 48LL << 20);
            EXPECT_EQ(told.join(QLatin1Char('\n')).toStdString(), d.said.toStdString());
            EXPECT_EQ(AnimatorForm->Image()->GetCount(), 0);
            EXPECT_EQ(editani->FrameCount(), 0);
            // No file is written or grows (File > Open takes away the picture it converted last).
            const QMap<QString, qint64> after = FilesIn(ProgramFolders());
            for (auto file = after.begin(); file != after.end(); ++file)
                EXPECT_EQ(file.value(), before.value(file.key(), -1)) << file.key().toStdString();
            for (TForm* f : Screen->FormList())
                EXPECT_TRUE(windows.contains(f) || !f->isVisible()) << f->objectName().toStdString();
            ASSERT_TRUE(import);
            EXPECT_EQ(import->SelectedPicture.size(), QSize(16, 16));
        }
        import->Close();
        LetEventsRun();
        QFile::remove(handedOver);
    }
}

// "+" of a GIF whose frame lies off its screen (a 1 x 1 frame at 0,65280 on a 32 x 32 screen;
// a 1273 x 12812 frame at 1,8448 on a 2 x 512 one) says the file is damaged, as the builder's
// Open says, and takes the frame cut to the screen Open shows: the animation and its saved file
// keep that screen.
TEST_F(OneGate, TheGifBuildersPlusOfAGifDamagedOffItsScreenSaysSoAndKeepsTheScreen)
{
    for (const char* name : {"gif/pillow/decompression_bomb.gif", "gif/cut/frame-claims-16m-pixels.gif"}) {
        SCOPED_TRACE(name);
        const QString file = File(QStringLiteral("damaged.gif"), ReadTestData(QLatin1String(name)));
        openFile = file;
        told.clear();
        ASSERT_TRUE(ClickComponentByName(AnimatorForm, "OpenBtn"));
        LetEventsRun();
        const QString opened = ScreenShown();
        ASSERT_EQ(told.size(), 1);
        EXPECT_TRUE(told[0].contains(QLatin1String("damaged"))) << told[0].toStdString();
        ASSERT_TRUE(ClickComponentByName(AnimatorForm, "newbtn"));

        told.clear();
        const long long peak = PeakAddressSpace();
        InsertIntoGifBuilder(file);
        EXPECT_LT(PeakAddressSpace() - peak, 48LL << 20);
        ASSERT_EQ(told.size(), 1);
        EXPECT_TRUE(told[0].startsWith(file + QLatin1Char(':'))) << told.join('|').toStdString();
        EXPECT_TRUE(told[0].contains(QLatin1String("damaged"))) << told[0].toStdString();
        ASSERT_EQ(AnimatorForm->Image()->GetCount(), 1);
        EXPECT_EQ(ScreenShown().toStdString(), opened.toStdString());

        openFile = dir.filePath(QFileInfo(QLatin1String(name)).fileName() + QStringLiteral(".saved.gif"));
        ASSERT_TRUE(ClickComponentByName(AnimatorForm, "saveasbtn"));
        const QByteArray saved = ReadFileBytes(openFile);
        ASSERT_GE(saved.size(), 10);
        EXPECT_EQ(QStringLiteral("%1 x %2").arg(qFromLittleEndian<quint16>(saved.constData() + 6)).arg(qFromLittleEndian<quint16>(saved.constData() + 8)).toStdString(),
                  opened.toStdString());
        ASSERT_TRUE(ClickComponentByName(AnimatorForm, "newbtn"));
    }
}

// A PNG with transparent and half-transparent pixels, pasted into the GIF builder from another
// program, comes in as "+" takes the same file: what is transparent stays so in the saved GIF,
// and every other pixel shows its own colour, opaque.
TEST_F(OneGate, APngPastedIntoTheGifBuilderKeepsItsTransparency)
{
    const QByteArray png = ReadTestData("open/png-64-alpha.png");
    const QString file = File(QStringLiteral("alpha.png"), png);
    OfferFromAnotherProgram("image/png", png);
    told.clear();
    ASSERT_TRUE(ClickComponentByName(AnimatorForm, "PasteBtn"));
    InsertIntoGifBuilder(file);
    EXPECT_TRUE(told.isEmpty()) << told.join('\n').toStdString();
    ASSERT_EQ(AnimatorForm->Image()->GetCount(), 2);

    openFile = dir.filePath(QStringLiteral("saved.gif"));
    ASSERT_TRUE(ClickComponentByName(AnimatorForm, "saveasbtn"));
    QImageReader reader(openFile);
    for (int frame = 0; frame < 2; ++frame) {
        SCOPED_TRACE(frame == 0 ? "pasted" : "by +");
        const QImage saved = reader.read().convertToFormat(QImage::Format_ARGB32);
        ASSERT_EQ(saved.size(), QSize(64, 64));
        EXPECT_EQ(saved.pixel(5, 5), qRgba(255, 0, 0, 255));    // top: opaque red
        EXPECT_EQ(saved.pixel(5, 30), qRgba(0, 255, 0, 255));   // middle left: green
        EXPECT_EQ(qAlpha(saved.pixel(60, 30)), 0);               // middle right: transparent
        EXPECT_EQ(saved.pixel(5, 60), qRgba(0, 0, 255, 255));   // bottom, half transparent: shows
    }
}

// The import window's Paste takes another program's PNG and JPEG, as the GIF builder's does: the
// picture shows whole, its transparent pixels transparent.
TEST_F(OneGate, TheImportWindowPastesAnotherProgramsPngAndJpeg)
{
    QImage large(1024, 1024, QImage::Format_ARGB32);
    large.fill(qRgba(10, 120, 230, 255));
    large.setPixel(1000, 3, qRgba(0, 0, 0, 0));
    QImage photo(64, 64, QImage::Format_RGB32);
    photo.fill(qRgb(200, 40, 40));
    const QString largeFile = dir.filePath(QStringLiteral("large.png")), photoFile = dir.filePath(QStringLiteral("photo.jpg"));
    ASSERT_TRUE(large.save(largeFile, "PNG") && photo.save(photoFile, "JPEG"));
    const struct {
        const char* name;
        const char* type;
        QByteArray bytes;
        QImage expected;
    } cases[] = {
        {"a PNG of 64", "image/png", ReadTestData("open/png-64-alpha.png"), QImage::fromData(ReadTestData("open/png-64-alpha.png"))},
        {"a PNG of 1024", "image/png", ReadFileBytes(largeFile), large},
        {"a JPEG of 64", "image/jpeg", ReadFileBytes(photoFile), photo},
    };
    QImage small(16, 16, QImage::Format_RGB32);
    small.fill(qRgb(20, 200, 40));
    openFile = dir.filePath(QStringLiteral("small.bmp"));
    ASSERT_TRUE(small.save(openFile, "BMP"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto* import = qobject_cast<Tloadimagedorv*>(WindowOpenedBy([] { ClickComponentByName(iconmain, "ToolButton2"); }));
        ASSERT_TRUE(import);
        OfferFromAnotherProgram(c.type, c.bytes);
        told.clear();
        ASSERT_TRUE(ClickComponentByName(import, "suiButton3"));
        EXPECT_TRUE(told.isEmpty()) << told.join('\n').toStdString();
        const QImage pasted = import->SelectedPicture.convertToFormat(QImage::Format_ARGB32);
        const QImage expected = c.expected.convertToFormat(QImage::Format_ARGB32);
        ASSERT_EQ(pasted.size(), expected.size());
        int off = 0;
        for (int y = 0; y < pasted.height(); ++y)
            for (int x = 0; x < pasted.width(); ++x) {
                const QRgb a = pasted.pixel(x, y), b = expected.pixel(x, y);
                off += qAlpha(a) != qAlpha(b) || (qAlpha(b) > 0 && (std::abs(qRed(a) - qRed(b)) > 8 || std::abs(qGreen(a) - qGreen(b)) > 8 ||
                                                                   std::abs(qBlue(a) - qBlue(b)) > 8));
            }
        EXPECT_EQ(off, 0);
        // Reload reads again the file the paste was kept in: the same picture.
        ASSERT_TRUE(ClickComponentByName(import, "suiButton6"));
        EXPECT_EQ(import->SelectedPicture.convertToFormat(QImage::Format_ARGB32), pasted);
        import->Close();
        LetEventsRun();
    }
}
