// Files read as they stand: an icon of 16-bit images opens with its colours, a cursor whose
// header is no cursor header is refused with the word the icon road gives, and cursors whose
// directories count 4 bytes more than their bitmaps (as cursors cut from Windows modules do)
// open with every image. Saved again without a stroke, each keeps every pixel, every image and
// every hot spot, as icotool reads them.

#include "app/start/testing_window_seams.h"

#include "framework/streams.h"
#include "imaging/icons/icon_format.h"
#include "imaging/icons/icon_xp.h"
#include "imaging/icons/icon_xp_format.h"
#include "testsupport/testdata.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

namespace {

constexpr QRgb kRed = 0xFFFF0000, kGreen = 0xFF00FF00, kWhite = 0xFFFFFFFF, kBlack = 0xFF000000;

// One image as the user should meet it: its picture, top row first, and its hot spot (cursors).
struct Expected {
    QImage Picture;
    QPoint HotSpot;
};

QImage PictureOf(int w, int h, const std::function<QRgb(int, int)>& pixel)
{
    QImage image(w, h, QImage::Format_ARGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, pixel(x, y));
    return image;
}

// The images of a saved file as the program's own reader gives them, with the hot spots of a
// cursor's entries.
std::vector<Expected> ReadBack(const QString& path)
{
    std::vector<Expected> images;
    QByteArray bytes = ReadFileBytes(path);
    const bool cursor = bytes.size() >= 4 && bytes[2] == 2;
    if (cursor)
        bytes[2] = 1;
    TMemoryStream stream(bytes);
    TIconXP icon;
    icon.LoadFromStream(&stream);
    for (int i = 0; i < icon.Formats()->Count(); ++i) {
        const TIconXPFormat* f = icon.Formats()->GetItem(i);
        const auto* entry = reinterpret_cast<const uint8_t*>(bytes.constData()) + IconHeaderSize + IconEntrySize * i;
        images.push_back({PictureOf(f->Width(), f->Height(),
                                    [&](int x, int y) { return f->Pixels()[size_t((f->Height() - 1 - y) * f->Width() + x)]; }),
                          cursor ? QPoint(GetLE16(entry + 4), GetLE16(entry + 6)) : QPoint()});
    }
    return images;
}

// The same as icotool lists and extracts them; empty when icotool is not installed.
std::vector<Expected> Icotool(const QString& path, const QString& folder)
{
    std::vector<Expected> images;
    if (QStandardPaths::findExecutable(QStringLiteral("icotool")).isEmpty())
        return images;
    QProcess list;
    list.start(QStringLiteral("icotool"), {QStringLiteral("-l"), path});
    list.waitForFinished(20000);
    const QStringList lines = QString::fromLatin1(list.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    QDir().mkpath(folder);
    QProcess extract;
    extract.start(QStringLiteral("icotool"), {QStringLiteral("-x"), QStringLiteral("-o"), folder, path});
    extract.waitForFinished(20000);
    const QStringList pngs = QDir(folder).entryList({QStringLiteral("*.png")}, QDir::Files, QDir::Name);
    static const QRegularExpression hotX(QStringLiteral("--hotspot-x=(\\d+)")), hotY(QStringLiteral("--hotspot-y=(\\d+)"));
    for (int i = 0; i < lines.size() && i < pngs.size(); ++i) {
        const auto x = hotX.match(lines[i]), y = hotY.match(lines[i]);
        images.push_back({QImage(QDir(folder).filePath(pngs[i])).convertToFormat(QImage::Format_ARGB32),
                          x.hasMatch() && y.hasMatch() ? QPoint(x.captured(1).toInt(), y.captured(1).toInt()) : QPoint()});
    }
    return images;
}

class WholeReading : public WindowSeams {
protected:
    QString saveFile;
    QStringList boxes;
    std::unique_ptr<TDialogAnswererScope> person;

    void SetUp() override
    {
        WindowSeams::SetUp();
        person = std::make_unique<TDialogAnswererScope>([this](TDialogRequest& r) {
            if (r.Kind == TDialogRequest::dkOpen || r.Kind == TDialogRequest::dkSave) {
                static_cast<TOpenDialog*>(r.Dialog)->SetFileName(saveFile);
                r.Result = saveFile.isEmpty() ? 0 : 1;
            } else {
                boxes << r.Text;
                r.Result = r.Kind == TDialogRequest::dkMessageDlg ? mrOk : (r.Kind == TDialogRequest::dkForm ? TModalResult{mrCancel} : IDOK);
            }
            return true;
        });
    }
    void TearDown() override
    {
        person.reset();
        WindowSeams::TearDown();
    }
    QString Copy(const char* testData, const char* name)
    {
        const QString path = dir.filePath(QLatin1String(name));
        QFile::remove(path);
        EXPECT_TRUE(QFile::copy(TestDataPath(QLatin1String(testData)), path)) << testData;
        return path;
    }
    // File > Open with the file chosen in its dialog: the project it opens, or null.
    Tnewiconview* Open(const QString& path)
    {
        const QString before = iconmain->ActiveDocumentName;
        saveFile = path;
        EXPECT_TRUE(ClickComponentByName(iconmain, "Open1"));
        saveFile.clear();
        return iconmain->ActiveDocumentName == before ? nullptr : Document(iconmain->ActiveDocumentNumber);
    }
    // File > Save As with the name typed in its dialog.
    void SaveAs(const QString& path)
    {
        saveFile = path;
        EXPECT_TRUE(ClickComponentByName(iconmain, "Saveas1"));
        saveFile.clear();
    }
    // The project shows each image of the file at its size, in its kind, with its hot spot; saved
    // again, the file holds every one of them as they were, for the program and for icotool.
    void ExpectOpensAndSavesWhole(const char* testData, const char* kind, const std::vector<Expected>& want)
    {
        SCOPED_TRACE(testData);
        const QString in = Copy(testData, QFileInfo(QLatin1String(testData)).fileName().toLatin1().constData());
        const bool cursor = in.endsWith(QLatin1String(".cur"));
        boxes.clear();
        Tnewiconview* doc = Open(in);
        ASSERT_TRUE(doc);
        EXPECT_TRUE(boxes.isEmpty()) << boxes.join('\n').toStdString();
        ASSERT_EQ(doc->FormatCount(), int(want.size()));
        for (int f = 1; f <= doc->FormatCount(); ++f) {
            SCOPED_TRACE(f);
            const Expected& w = want[size_t(f - 1)];
            EXPECT_EQ(doc->FormatTable.Kind(f), QLatin1String(kind));
            const QImage shown = GdipImageData(doc->FormatImages[size_t(f)])->convertToFormat(QImage::Format_ARGB32);
            EXPECT_TRUE(shown == w.Picture);
            if (cursor) {
                EXPECT_EQ(doc->FormatHotSpot(f), w.HotSpot);
            }
        }

        const QString out = dir.filePath(cursor ? QStringLiteral("saved.cur") : QStringLiteral("saved.ico"));
        QFile::remove(out);
        SaveAs(out);
        EXPECT_TRUE(boxes.isEmpty()) << boxes.join('\n').toStdString();
        const std::vector<Expected> ours = ReadBack(out);
        const std::vector<Expected> theirs = Icotool(out, dir.filePath(QStringLiteral("x")));
        QDir(dir.filePath(QStringLiteral("x"))).removeRecursively();
        ASSERT_EQ(ours.size(), want.size());
        for (size_t i = 0; i < want.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_TRUE(ours[i].Picture == want[i].Picture);
            EXPECT_EQ(ours[i].HotSpot, want[i].HotSpot);
            if (!theirs.empty()) {
                ASSERT_EQ(theirs.size(), want.size());
                EXPECT_TRUE(theirs[i].Picture == want[i].Picture) << "icotool";
                EXPECT_EQ(theirs[i].HotSpot, want[i].HotSpot) << "icotool";
            }
        }
        CloseAnsweringNo(doc);
    }
};

} // namespace

// A 16-bit image opens with its own colours (5-5-5, a red and green checkerboard) in the kind
// that holds them exactly, and Save writes them, not a blank image.
TEST_F(WholeReading, SixteenBitImageOpensWithItsColours)
{
    ExpectOpensAndSavesWhole("icons/findings/ico-16bit-4x4.ico", "16.8M",
                             {{PictureOf(4, 4, [](int x, int y) { return (x + y) % 2 ? kGreen : kRed; }), {}}});
}

// Cursors whose byte counts run 4 bytes past their whole bitmaps open with every image and its
// hot spot, say nothing, and save every image back.
TEST_F(WholeReading, CursorsCountingFourBytesTooManyOpenWhole)
{
    const QImage white = PictureOf(1, 1, [](int, int) { return kWhite; });
    ExpectOpensAndSavesWhole("icons/findings/cur-size-4-over-1image.cur", "Mono", {{white, {0, 0}}});
    ExpectOpensAndSavesWhole("icons/findings/cur-size-4-over-2images.cur", "Mono",
                             {{PictureOf(2, 2, [](int x, int) { return x == 0 ? kWhite : kBlack; }), {1, 1}},
                              {white, {0, 0}}});
}

// A cursor whose header's reserved word is not 0 is refused as an icon with such a header is,
// with the same word, instead of opening with its hot spot lost; nothing opens and nothing is
// written.
TEST_F(WholeReading, CursorWithReservedWordIsRefusedAsTheIconRoadRefuses)
{
    const QString asCursor = Copy("icons/findings/cur-reserved-nonzero.cur", "reserved.cur");
    QByteArray icon = ReadFileBytes(asCursor);
    icon[2] = 1;
    const QString asIcon = dir.filePath(QStringLiteral("reserved.ico"));
    {
        QFile f(asIcon);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(icon);
    }
    QStringList said;
    for (const QString& path : {asIcon, asCursor}) {
        SCOPED_TRACE(path.toStdString());
        boxes.clear();
        EXPECT_EQ(Open(path), nullptr);
        ASSERT_EQ(boxes.size(), 1) << boxes.join('\n').toStdString();
        said << boxes[0];
    }
    EXPECT_EQ(said[0].toStdString(),
              QStringLiteral("Unable to open %1: it is no icon file: its header is not an icon's or a cursor's.").arg(asIcon).toStdString());
    EXPECT_EQ(said[1].toStdString(),
              QStringLiteral("Unable to open %1: it is no cursor file: its header is not an icon's or a cursor's.").arg(asCursor).toStdString());
    EXPECT_EQ(ReadFileBytes(asCursor), ReadTestData("icons/findings/cur-reserved-nonzero.cur"));
}
