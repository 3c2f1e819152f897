// Every file the program writes holds the picture the user has, and every failure names the file
// and says why: the save dialog offers the document's own kind, icon-library groups keep each
// image's width and height, refusals name their file, and the builders keep their place when the
// program exits.

#include "app/start/testing_window_seams.h"

#include "animation/editani.h"
#include "animation/testing_icons.h"

#include "animation/animator_form.h"
#include "framework/clipboard.h"
#include "imaging/gif/gif_image.h"
#include "controls/storage/placement_store.h"
#include "framework/ini_file.h"
#include "imaging/icons/icon_library1.h"
#include "imaging/icons/icon_image_list.h"
#include "import/import_rules.h"
#include "import/loadimagedorv.h"
#include "platform/registry_store.h"
#include "platform/testing_file_size_limit.h"
#include "testsupport/peak_memory.h"
#include "testsupport/testdata.h"

#include <QFile>
#include <QtEndian>
#include <malloc.h>

namespace {

// A one-image icon file of a 32-bit image width by height, its upper half of colour argb and its
// lower half of colour lower.
QByteArray OneImageIcon(int width, int height, uint32_t argb, uint32_t lower)
{
    QByteArray image(40, '\0');
    qToLittleEndian<uint32_t>(40, image.data());
    qToLittleEndian<int32_t>(width, image.data() + 4);
    qToLittleEndian<int32_t>(height * 2, image.data() + 8);
    qToLittleEndian<uint16_t>(1, image.data() + 12);
    qToLittleEndian<uint16_t>(32, image.data() + 14);
    // Rows are stored bottom row first.
    for (int i = 0; i < width * height; ++i) {
        char pixel[4];
        qToLittleEndian<uint32_t>(i / width < height - height / 2 ? lower : argb, pixel);
        image.append(pixel, 4);
    }
    image.append(QByteArray(((width + 31) / 32) * 4 * height, '\0'));
    QByteArray file(22, '\0');
    qToLittleEndian<uint16_t>(1, file.data() + 2);
    qToLittleEndian<uint16_t>(1, file.data() + 4);
    file[6] = char(width);
    file[7] = char(height);
    qToLittleEndian<uint16_t>(1, file.data() + 10);
    qToLittleEndian<uint16_t>(32, file.data() + 12);
    qToLittleEndian<uint32_t>(uint32_t(image.size()), file.data() + 14);
    qToLittleEndian<uint32_t>(22, file.data() + 18);
    return file + image;
}

// A packed bitmap: a header of headerSize bytes claiming width x height at bits per pixel, its
// colour table or masks, then only the bytes given.
QByteArray Dib(int headerSize, int width, int height, int bits, const QByteArray& after, uint32_t compression = 0)
{
    QByteArray dib(headerSize, '\0');
    auto* p = reinterpret_cast<uchar*>(dib.data());
    qToLittleEndian<quint32>(quint32(headerSize), p);
    if (headerSize == 12) {
        qToLittleEndian<quint16>(quint16(width), p + 4);
        qToLittleEndian<quint16>(quint16(height), p + 6);
        qToLittleEndian<quint16>(1, p + 8);
        qToLittleEndian<quint16>(quint16(bits), p + 10);
    } else {
        qToLittleEndian<qint32>(width, p + 4);
        qToLittleEndian<qint32>(height, p + 8);
        qToLittleEndian<quint16>(1, p + 12);
        qToLittleEndian<quint16>(quint16(bits), p + 14);
        qToLittleEndian<quint32>(compression, p + 16);
    }
    return dib + after;
}

QByteArray Bmp(const QByteArray& dib, int tableBytes)
{
    QByteArray file(14, '\0');
    auto* p = reinterpret_cast<uchar*>(file.data());
    p[0] = 'B';
    p[1] = 'M';
    qToLittleEndian<quint32>(quint32(14 + dib.size()), p + 2);
    qToLittleEndian<quint32>(quint32(14 + qFromLittleEndian<quint32>(dib.constData()) + tableBytes), p + 10);
    return file + dib;
}

// An icon whose first image's bitmap header claims width x height (its height field twice that).
QByteArray ClaimingInside(QByteArray icon, int width, int height)
{
    const qsizetype header = qFromLittleEndian<quint32>(icon.constData() + 18);
    qToLittleEndian<qint32>(width, icon.data() + header + 4);
    qToLittleEndian<qint32>(2 * height, icon.data() + header + 8);
    return icon;
}

// Threads started on the way (a dialog's, the clipboard's) would each reserve a heap of their own,
// of 64 MB and more of address space: they share the one heap, so that the process's peak of
// address space shows what a reader reserves.
void ShareOneHeap()
{
    mallopt(M_ARENA_MAX, 1);
}

class FilesHoldThePicture : public WindowSeams {
protected:
    QString openFile, saveFile;
    QStringList told;
    // The entry the save dialog offered last, and what a person chooses there.
    int offered = -1;
    int entryChosen = 0;

    void SetUp() override
    {
        WindowSeams::SetUp();
        // The person: chooses openFile and saveFile in the file dialogs, noting the entry the
        // save dialog offers and taking the one given; says No to "Save changes ...?" and OK to
        // every other message, which is noted.
        person_ = std::make_unique<TDialogAnswererScope>([this](TDialogRequest& r) {
            if (r.Kind == TDialogRequest::dkOpen) {
                static_cast<TOpenDialog*>(r.Dialog)->SetFileName(openFile);
                r.Result = 1;
                return true;
            }
            if (r.Kind == TDialogRequest::dkSave) {
                auto* dialog = static_cast<TOpenDialog*>(r.Dialog);
                offered = dialog->FilterIndex();
                dialog->SetFileName(saveFile);
                if (entryChosen > 0)
                    dialog->SetFilterIndex(entryChosen);
                r.Result = 1;
                return true;
            }
            told << r.Text;
            const bool question = r.Text.startsWith(QLatin1String("Save changes"));
            if (r.Kind == TDialogRequest::dkMessageBox)
                r.Result = question ? IDNO : IDOK;
            else
                r.Result = question ? mrNo : mrOk;
            return true;
        });
    }
    void TearDown() override
    {
        person_.reset();
        WindowSeams::TearDown();
    }
    // A command of a window run with name typed in its save dialog and the dialog's entry left as
    // offered (or the entry given chosen): the entry offered.
    int SaveThrough(TForm* window, const char* command, const QString& name, int entry = 0)
    {
        saveFile = name;
        entryChosen = entry;
        offered = -1;
        EXPECT_TRUE(ClickComponentByName(window, QLatin1String(command)));
        return offered;
    }
    // A file chosen in the open dialog of a command of a window.
    void Choose(TForm* window, const char* command, const QString& file)
    {
        openFile = file;
        ASSERT_TRUE(ClickComponentByName(window, QLatin1String(command)));
    }
    void OpenDocument(const QString& file) { Choose(iconmain, "Open1", file); }
    static Tnewiconview* Front() { return qobject_cast<Tnewiconview*>(FindForm(iconmain->ActiveDocumentName)); }

private:
    std::unique_ptr<TDialogAnswererScope> person_;
};

} // namespace

// Save and Save As of a document start with the type of what the document is, whatever an export
// chose before: a new project and an icon file as an icon, a cursor's file as a cursor; a bare
// name then writes that kind and the document is named by it. An export keeps its own choice.
TEST_F(FilesHoldThePicture, TheSaveDialogOffersTheDocumentsOwnKind)
{
    Fill(doc, qRgba(200, 10, 30, 255));
    EXPECT_EQ(SaveThrough(iconmain, "N39", dir.filePath("picture"), 4), 1); // Export > Images..., bitmap chosen
    ASSERT_TRUE(QFile::exists(dir.filePath("picture.bmp")));
    EXPECT_EQ(SaveThrough(iconmain, "N39", dir.filePath("picture2")), 4);   // an export keeps its choice
    EXPECT_EQ(SaveThrough(iconmain, "ToolButton3", dir.filePath("proj5")), 1);
    EXPECT_TRUE(ReadFileBytes(dir.filePath("proj5.ico")).startsWith(QByteArray("\0\0\1\0", 4)));
    EXPECT_FALSE(QFile::exists(dir.filePath("proj5.bmp")));
    EXPECT_EQ(iconmain->CurrentFilePath, dir.filePath("proj5.ico"));

    const QString cursor = dir.filePath("pen.cur");
    ASSERT_TRUE(QFile::copy(TestDataPath("icons/program/pen.cur"), cursor));
    OpenDocument(cursor);
    ASSERT_NE(Front(), doc);
    EXPECT_EQ(SaveThrough(iconmain, "Saveas1", dir.filePath("pen2")), 2);
    EXPECT_EQ(ReadFileBytes(dir.filePath("pen2.cur")).left(4), QByteArray("\0\0\2\0", 4));

    // After the cursor save, a new project offers an icon again.
    Tnewiconview* fresh = NewProject("iconsize32", "iconcolor16");
    ASSERT_TRUE(fresh);
    EXPECT_EQ(SaveThrough(iconmain, "Saveas1", dir.filePath("fresh")), 1);
    EXPECT_TRUE(QFile::exists(dir.filePath("fresh.ico")));
    EXPECT_FALSE(QFile::exists(dir.filePath("fresh.cur")));
}

// A picture exported as TGA stores its rows in the order its header gives, and File > Open shows
// it the right way up: red above, blue below.
TEST_F(FilesHoldThePicture, ATgaExportIsThePictureTheRightWayUp)
{
    const QString ico = WriteTestFile(dir.filePath("halves.ico"), OneImageIcon(32, 32, 0xFFFF0000u, 0xFF0000FFu));
    OpenDocument(ico);
    ASSERT_NE(Front(), doc);
    SaveThrough(iconmain, "N39", dir.filePath("halves"), 11); // Export > Images..., TGA chosen
    const QByteArray tga = ReadFileBytes(dir.filePath("halves.tga"));
    ASSERT_GE(tga.size(), 18 + 32 * 32 * 4);
    ASSERT_EQ(uint8_t(tga[2]), 2);
    ASSERT_EQ(uint8_t(tga[16]), 32);
    const bool topFirst = uint8_t(tga[17]) & 0x20;
    const auto* firstRow = reinterpret_cast<const uint8_t*>(tga.constData()) + 18 + uint8_t(tga[0]);
    // The first row stored is the top one (red) only when the header says the rows start there.
    EXPECT_EQ(firstRow[2] == 255 && firstRow[0] == 0, topFirst);
    EXPECT_EQ(firstRow[0] == 255 && firstRow[2] == 0, !topFirst);

    auto* window = qobject_cast<Tloadimagedorv*>(WindowOpenedBy([&] { OpenDocument(dir.filePath("halves.tga")); }));
    ASSERT_TRUE(window);
    EXPECT_EQ(window->Picture.pixel(5, 2) & 0xFFFFFF, 0xFF0000u);
    EXPECT_EQ(window->Picture.pixel(5, 29) & 0xFFFFFF, 0x0000FFu);
}

// A group of an icon library whose directory lists its 76 by 24 image as 76 by 76 (as old group
// resources do) keeps 76 by 24 in the import window: in its grid and list, in the icon it saves
// and in the project it opens; a square group beside it stays square.
TEST_F(FilesHoldThePicture, TheImportWindowKeepsEachImagesWidthAndHeight)
{
    TIconLibrary1 library;
    const struct {
        const char* name;
        int width, height;
    } groups[] = {{"WIDE", 76, 24}, {"SQUARE", 32, 32}};
    for (const auto& g : groups) {
        const QString ico = WriteTestFile(dir.filePath(QStringLiteral("%1.ico").arg(g.name)),
                                       OneImageIcon(g.width, g.height, 0xFF2080C0u, 0xFF2080C0u));
        auto icon = std::make_unique<TAdvancedIcon>();
        icon->LoadFromFile(ico);
        library.Icons()->AddIcon(QLatin1String(g.name), std::move(icon));
    }
    const QString icl = dir.filePath("groups.icl");
    library.SaveToFile(icl);
    QByteArray bytes = ReadFileBytes(icl);
    const QByteArray wideEntry("\0\0\1\0\1\0\x4C\x18", 8);
    const qsizetype at = bytes.indexOf(wideEntry);
    ASSERT_GT(at, 0);
    bytes[at + 7] = char(76);
    WriteTestFile(icl, bytes);

    auto* window = qobject_cast<Tloadimagedorv*>(WindowOpenedBy([&] { OpenDocument(icl); }));
    ASSERT_TRUE(window);
    ASSERT_EQ(window->GroupCount, 2);
    for (int cell = 0; cell < 2; ++cell) {
        SCOPED_TRACE(groups[cell].name);
        bool select = true;
        window->DrawGrid1SelectCell(nullptr, cell, 0, select);
        const TIconEntryInfo info = IconEntryInfo(window->CurrentGroup, 0);
        EXPECT_EQ(QSize(info.Width, info.Height), QSize(groups[cell].width, groups[cell].height));
        const QString saved = dir.filePath(QStringLiteral("saved%1.ico").arg(cell));
        SaveThrough(window, "N5", saved); // Save Icon...
        const QByteArray written = ReadFileBytes(saved);
        ASSERT_GE(written.size(), 22 + 40);
        EXPECT_EQ(uint8_t(written[6]), groups[cell].width);
        EXPECT_EQ(uint8_t(written[7]), groups[cell].height);
    }
    bool select = true;
    window->DrawGrid1SelectCell(nullptr, 0, 0, select);
    ASSERT_TRUE(ClickComponentByName(window, "N1")); // Open, as a project
    Tnewiconview* project = Front();
    ASSERT_TRUE(project);
    EXPECT_EQ(project->FormatTable.Width(1), QStringLiteral("76"));
    EXPECT_EQ(project->FormatTable.Height(1), QStringLiteral("24"));
}

// A failure names the file and gives the reason; a command that cannot fail does its work.
TEST_F(FilesHoldThePicture, EveryFailureNamesTheFileAndWhy)
{
    const QString notGif = WriteTestFile(dir.filePath("version.gif"), QByteArray("GIF90a\1\0\1\0\0\0\0;", 14));
    // A frame of 65535 by 65535 pixels whose data fills more pixels than a frame may hold: each
    // code the string of the one before and one pixel more, until the table is full, then the
    // longest string again and again.
    QByteArray codes;
    {
        uint64_t bits = 0;
        int held = 0, width = 9;
        auto put = [&](int code) {
            bits |= uint64_t(code) << held;
            for (held += width; held >= 8; held -= 8, bits >>= 8)
                codes += char(bits & 0xFF);
        };
        put(256);
        put(0);
        for (int next = 258; next < 4096; ++next) {
            put(next);
            if (next + 1 > (1 << width) - 1 && width < 12)
                ++width;
        }
        for (int i = 0; i < 16000; ++i)
            put(4095);
        put(257);
        if (held > 0)
            codes += char(bits & 0xFF);
    }
    QByteArray tooLarge("GIF89a\1\0\1\0\0\0\0,\0\0\0\0\xFF\xFF\xFF\xFF\0\x08", 24);
    for (qsizetype at = 0; at < codes.size(); at += 255) {
        const QByteArray block = codes.mid(at, 255);
        tooLarge += char(block.size()) + block;
    }
    const QString corrupt = WriteTestFile(dir.filePath("corrupt.gif"), tooLarge + QByteArray("\0;", 2));
    const QString empty = WriteTestFile(dir.filePath("empty.gif"), QByteArray("GIF89a\1\0\1\0\0\0\0;", 14));
    const QString badIcon = dir.filePath("bad.ico");
    ASSERT_TRUE(QFile::copy(TestDataPath("icons/gdk-pixbuf/bug778204.ico"), badIcon));
    const QString full = dir.filePath("full.ani");

    const struct {
        const char* road;
        std::function<void()> act;
        QString said;
    } cases[] = {
        {"GIF builder, a file of another version",
         [&] { Choose(AnimatorForm, "OpenBtn", notGif); },
         QStringLiteral("Unable to open %1: it is no GIF picture of a version this program reads (87a or 89a).").arg(notGif)},
        {"GIF builder, data that cannot be decoded",
         [&] { Choose(AnimatorForm, "OpenBtn", corrupt); },
         QStringLiteral("Unable to open %1: it is damaged: no frame of it can be read.").arg(corrupt)},
        {"GIF builder, a GIF without a frame",
         [&] { Choose(AnimatorForm, "OpenBtn", empty); },
         QStringLiteral("Unable to open %1: it holds no frame.").arg(empty)},
        {"File > Open, a damaged icon",
         [&] { OpenDocument(badIcon); },
         QStringLiteral("Unable to open %1: it lists 79 images but holds none.").arg(badIcon)},
        {"cursor builder, Save onto a full disk",
         [&] {
             saveFile = full;
             TFileSizeLimit limit(64);
             ASSERT_TRUE(ClickComponentByName(editani, "SaveBtn"));
         },
         QStringLiteral("Cannot create file \"%1\": File too large.").arg(full)},
    };
    ASSERT_TRUE(ClickComponentByName(iconmain, "AnimationGIFBuilder1"));
    ASSERT_TRUE(AnimatorForm);
    ASSERT_TRUE(ClickComponentByName(iconmain, "AnimationCursorBuilder1"));
    ASSERT_TRUE(editani);
    Choose(editani, "InsertBtn", TestDataPath("icons/program/pen.cur"));
    ASSERT_EQ(editani->FrameCount(), 1);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.road);
        told.clear();
        c.act();
        LetEventsRun();
        EXPECT_EQ(told.join('|').toStdString(), c.said.toStdString());
    }
    EXPECT_FALSE(QFile::exists(full));
}

// The format list's Save in the icon-library window writes the image the list shows chosen, the
// first one when the person has clicked none.
TEST_F(FilesHoldThePicture, TheLibraryWindowsFormatListSaveWritesTheImage)
{
    TIconLibrary1 library;
    for (const char* name : {"ONE", "TWO"}) {
        auto icon = std::make_unique<TAdvancedIcon>();
        icon->LoadFromFile(WriteTestFile(dir.filePath(QStringLiteral("%1.ico").arg(name)), OneImageIcon(16, 16, 0xFF00FF00u, 0xFF00FF00u)));
        library.Icons()->AddIcon(QLatin1String(name), std::move(icon));
    }
    const QString icl = dir.filePath("two.icl");
    library.SaveToFile(icl);
    auto* window = qobject_cast<Tloadimagedorv*>(WindowOpenedBy([&] { OpenDocument(icl); }));
    ASSERT_TRUE(window);
    bool select = true;
    window->DrawGrid1SelectCell(nullptr, 1, 0, select);
    told.clear();
    for (const char* item : {"MenuItem3", "MenuItem4"}) { // Save, Save as...
        SCOPED_TRACE(item);
        const QString saved = dir.filePath(QStringLiteral("%1.ico").arg(QLatin1String(item)));
        SaveThrough(window, item, saved);
        const QByteArray written = ReadFileBytes(saved);
        ASSERT_GE(written.size(), 22);
        EXPECT_EQ(uint8_t(written[4]), 1);
        EXPECT_EQ(uint8_t(written[6]), 16);
    }
    EXPECT_TRUE(told.isEmpty()) << told.join('\n').toStdString();
}

// Both builders keep their window's place when the program exits with them open, not only when
// their own Close shuts them.
TEST_F(FilesHoldThePicture, BothBuildersKeepTheirPlaceWhenTheProgramExits)
{
    ASSERT_TRUE(ClickComponentByName(iconmain, "AnimationGIFBuilder1"));
    ASSERT_TRUE(ClickComponentByName(iconmain, "AnimationCursorBuilder1"));
    ASSERT_TRUE(AnimatorForm && AnimatorForm->isVisible());
    ASSERT_TRUE(editani && editani->isVisible());
    AnimatorForm->SetBounds(31, 41, AnimatorForm->Width(), AnimatorForm->Height());
    editani->SetBounds(52, 62, editani->Width(), editani->Height());
    iconmain->Close();
    LetEventsRun();

    RegistryValue v;
    ASSERT_TRUE(RegistryStore::GetValue(HKEY_CURRENT_USER, "Software\\RX\\" + Application->Title() + "\\TAnimatorForm",
                                        "NormPos", &v));
    EXPECT_TRUE(v.Text().startsWith("31,41,")) << v.Text().toStdString();
    EXPECT_TRUE(TIniFile(DefaultIniFileName()).ReadString("Teditani", "NormPos", "").startsWith("52,62,"));
}

namespace {

// The program started with a file of a type it does not open.
class StartedWithAFileOfAnotherType : public WindowSeams, public ::testing::WithParamInterface<const char*> {
protected:
    QStringList Arguments() override
    {
        file = dir.filePath(QStringLiteral("picture") + QLatin1String(GetParam()));
        WriteTestFile(file, QByteArray("P3\n1 1\n255\n0 0 0\n"));
        // Whatever the program says from its start on is heard.
        person = std::make_unique<TDialogAnswererScope>([this](TDialogRequest& r) {
            told << r.Text;
            r.Result = r.Kind == TDialogRequest::dkMessageBox ? IDOK : TModalResult{mrOk};
            return true;
        });
        return {file};
    }
    void TearDown() override
    {
        person.reset();
        WindowSeams::TearDown();
    }
    QString file;
    QStringList told;
    std::unique_ptr<TDialogAnswererScope> person;
};

} // namespace

// It says which file it leaves and why, and opens its first project as it would without one.
TEST_P(StartedWithAFileOfAnotherType, SaysItDoesNotOpenIt)
{
    LetEventsRun();
    EXPECT_EQ(told, QStringList{QStringLiteral("Unable to open %1: Brelnova Studio does not open files of this type.").arg(file)});
    EXPECT_EQ(iconmain->ActiveDocumentName, doc->objectName());
}

INSTANTIATE_TEST_SUITE_P(Types, StartedWithAFileOfAnotherType, ::testing::Values(".pnm", ".ppm", ".xpm", ".xbm", ".qtif"),
                         [](const auto& info) { return std::string(info.param + 1); });

namespace {

// The program started with a file of a type it opens, which cannot be read.
class StartedWithAFileItCannotRead : public StartedWithAFileOfAnotherType {};

} // namespace

// It says which file it leaves, and opens its first project as it would without one, whatever the
// kind of the file: an icon refused leaves it as a cursor, an animated cursor or a library does.
TEST_P(StartedWithAFileItCannotRead, SaysSoAndOpensItsFirstProject)
{
    LetEventsRun();
    ASSERT_EQ(told.size(), 1) << told.join('\n').toStdString();
    EXPECT_TRUE(told[0].contains(file)) << told[0].toStdString();
    EXPECT_EQ(iconmain->ActiveDocumentName, doc->objectName());
    EXPECT_EQ(doc->Caption(), QStringLiteral("Project 1"));
    int documents = 0;
    for (TForm* form : Screen->FormList())
        documents += qobject_cast<Tnewiconview*>(form) && form != FindForm(QStringLiteral("newiconview"));
    EXPECT_EQ(documents, 1);
}

INSTANTIATE_TEST_SUITE_P(Types, StartedWithAFileItCannotRead, ::testing::Values(".ico", ".cur", ".ani", ".icl"),
                         [](const auto& info) { return std::string(info.param + 1); });

// A bitmap whose header claims more pixels than the bytes after it can hold is refused at once,
// by File > Open and by File > Import, with a message that names the file and says what is wrong,
// and without the memory its claim would take.
TEST_F(FilesHoldThePicture, ABitmapClaimingMoreThanItsBytesIsRefusedAtOnce)
{
    ShareOneHeap();
    const QByteArray masks565("\x00\xF8\x00\x00\xE0\x07\x00\x00\x1F\x00\x00\x00", 12);
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        // 87 bytes: 8192 x 8192 at 32 bits, 33 bytes of pixels.
        {"claims-8192.bmp", ReadTestData("open/bmp-header-claims-8192.bmp")},
        // 4096 x 4096 at 8 bits with its whole table, then 100 bytes.
        {"claims-8-bit.bmp", Bmp(Dib(40, 4096, 4096, 8, QByteArray(1024, '\x40') + QByteArray(100, '\1')), 1024)},
        // The short header of the oldest bitmaps: 8000 x 8000 at 24 bits, then 64 bytes.
        {"claims-core.bmp", Bmp(Dib(12, 8000, 8000, 24, QByteArray(64, '\7')), 0)},
        // 16-bit pixels with their masks, rows running top down: 6000 x 6000, then 12 bytes.
        {"claims-fields.bmp", Bmp(Dib(40, 6000, -6000, 16, masks565 + QByteArray(12, '\3'), 3), 12)},
        // 73 bytes without a file header: 259 x 52999 at 24 bits, then 33 bytes.
        {"claims-52999.dib", Dib(40, 259, 52999, 24, QByteArray(33, '\5'))},
        // An icon whose one image claims 4096 x 8192 pixels in the bytes of 32 x 32.
        {"claims-inside.ico", ClaimingInside(OneImageIcon(32, 32, 0xFF00FF00u, 0xFF0000FFu), 4096, 8192)},
    };
    for (const auto& c : cases) {
        for (const char* road : {"ToolButton2", "Import1"}) { // File > Open, File > Import
            SCOPED_TRACE(testing::Message() << c.name << " by " << road);
            ASSERT_GT(c.bytes.size(), 40);
            const QString file = openFile = WriteTestFile(dir.filePath(QLatin1String(c.name)), c.bytes);
            told.clear();
            const long long before = PeakAddressSpace();
            // No window stays open for the file.
            EXPECT_FALSE(WindowOpenedBy([road] { ClickComponentByName(iconmain, QLatin1String(road)); }));
            LetEventsRun();
            // What the claim would take (100 MB and more) was never reserved.
            EXPECT_LT(PeakAddressSpace() - before, 48LL << 20);
            ASSERT_EQ(told.size(), 1) << told.join('\n').toStdString();
            EXPECT_TRUE(told[0].contains(file)) << told[0].toStdString();
            EXPECT_TRUE(told[0].contains(QLatin1String(" claims ")) || told[0].contains(QLatin1String("it is cut short")))
                << told[0].toStdString();
        }
    }
}

// So is one on the clipboard, by the GIF builder's Paste.
TEST_F(FilesHoldThePicture, ABitmapOnTheClipboardClaimingMoreThanItsBytesIsRefusedAtOnce)
{
    ShareOneHeap();
    ASSERT_TRUE(ClickComponentByName(iconmain, "AnimationGIFBuilder1"));
    ASSERT_TRUE(AnimatorForm);
    // 8192 x 8192 at 32 bits, then 33 bytes.
    Clipboard()->SetAsHandle(CF_DIB, Dib(40, 8192, 8192, 32, QByteArray(33, '\5')));
    told.clear();
    const long long before = PeakAddressSpace();
    ASSERT_TRUE(ClickComponentByName(AnimatorForm, "PasteBtn"));
    LetEventsRun();
    EXPECT_LT(PeakAddressSpace() - before, 48LL << 20);
    EXPECT_EQ(told, QStringList{QStringLiteral("Unable to paste the picture on the clipboard: it claims 8192 x 8192 pixels "
                                               "in 73 bytes, more than a picture this program opens may have.")});
    EXPECT_EQ(AnimatorForm->Image()->GetCount(), 0);
}
