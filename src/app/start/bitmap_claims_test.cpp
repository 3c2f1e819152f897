// A bitmap whose header claims more pixels than the bytes after it can hold is refused at once,
// by File > Open and by File > Import, with a message that names the file and says what is wrong,
// and without the memory its claim would take; so is one on the clipboard, by the GIF builder's
// Paste.

#include "app/start/testing_window_seams.h"

#include "animation/animator_form.h"
#include "animation/testing_icons.h"
#include "framework/clipboard.h"
#include "imaging/gif/gif_image.h"
#include "testsupport/peak_memory.h"
#include "testsupport/testdata.h"

#include <QtEndian>
#include <malloc.h>

namespace {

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

// An icon of one image whose bitmap claims width x height (its header's height twice that).
QByteArray Icon(int width, int height, const QByteArray& after)
{
    const QByteArray image = Dib(40, width, 2 * height, 32, after);
    QByteArray icon(22, '\0');
    auto* p = reinterpret_cast<uchar*>(icon.data());
    p[2] = 1;
    p[4] = 1;
    p[6] = p[7] = 32;
    qToLittleEndian<quint16>(1, p + 10);
    qToLittleEndian<quint16>(32, p + 12);
    qToLittleEndian<quint32>(quint32(image.size()), p + 14);
    qToLittleEndian<quint32>(22, p + 18);
    return icon + image;
}

class BitmapClaims : public WindowSeams {
protected:
    void SetUp() override
    {
        // Threads started on the way (a dialog's, the clipboard's) would each reserve a heap of
        // their own, of 64 MB and more of address space: they share the one heap instead.
        mallopt(M_ARENA_MAX, 1);
        WindowSeams::SetUp();
        person_ = std::make_unique<TDialogAnswererScope>([this](TDialogRequest& r) {
            if (r.Kind == TDialogRequest::dkOpen) {
                static_cast<TOpenDialog*>(r.Dialog)->SetFileName(openFile);
                r.Result = 1;
                return true;
            }
            told << r.Text;
            r.Result = r.Kind == TDialogRequest::dkMessageBox ? IDOK : TModalResult{mrOk};
            return true;
        });
    }
    void TearDown() override
    {
        person_.reset();
        WindowSeams::TearDown();
    }
    // The file chosen in every open dialog, and everything said.
    QString openFile;
    QStringList told;

private:
    std::unique_ptr<TDialogAnswererScope> person_;
};

} // namespace

TEST_F(BitmapClaims, ABitmapClaimingMoreThanItsBytesIsRefusedAtOnce)
{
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
        // An icon whose one image claims 4096 x 8192 pixels in 140 bytes.
        {"claims-inside.ico", Icon(4096, 8192, QByteArray(100, '\6'))},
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

TEST_F(BitmapClaims, ABitmapOnTheClipboardClaimingMoreThanItsBytesIsRefusedAtOnce)
{
    ASSERT_TRUE(ClickComponentByName(iconmain, "AnimationGIFBuilder1"));
    ASSERT_TRUE(AnimatorForm);
    // 8192 x 8192 at 32 bits, then 33 bytes.
    Clipboard()->SetAsHandle(CF_DIB, Dib(40, 8192, 8192, 32, QByteArray(33, '\5')));
    told.clear();
    const long long before = PeakAddressSpace();
    ASSERT_TRUE(ClickComponentByName(AnimatorForm, "PasteBtn"));
    LetEventsRun();
    EXPECT_LT(PeakAddressSpace() - before, 48LL << 20);
    EXPECT_EQ(told, QStringList{QStringLiteral("Unable to paste the picture on the clipboard: it is cut short: its 8192 x 8192 "
                                               "pixels need 268435456 bytes from byte 40, and it ends at byte 73.")});
    EXPECT_EQ(AnimatorForm->Image()->GetCount(), 0);
}
