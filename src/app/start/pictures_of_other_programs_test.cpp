// A picture another program puts on the clipboard is read from its bytes by the program's own
// readers, what its header claims weighed before anything is reserved for it: the GIF builder's
// Paste and the import window's Paste refuse a picture that claims more than it holds, saying
// what is wrong with it, and insert nothing; the document's Paste takes the editor's own picture,
// never another program's. None of them reserves what the claim would take.

#include "app/start/testing_claiming_pictures.h"
#include "app/start/testing_window_seams.h"

#include "animation/animator_form.h"
#include "framework/clipboard.h"
#include "imaging/gif/gif_image.h"
#include "import/loadimagedorv.h"
#include "testsupport/peak_memory.h"
#include "testsupport/testdata.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QtEndian>
#include <malloc.h>

namespace {

// Another program's offer as the toolkit shows it: the bytes of its picture in their type, and
// the toolkit's own image of them, which it decodes from those bytes when asked, whatever they
// claim.
class TOtherProgramsOffer : public QMimeData {
public:
    TOtherProgramsOffer(const QString& type, const QByteArray& bytes) : type_(type), bytes_(bytes) {}
    QStringList formats() const override { return {type_, QStringLiteral("application/x-qt-image")}; }
    bool hasFormat(const QString& type) const override { return formats().contains(type); }

protected:
    QVariant retrieveData(const QString& type, QMetaType) const override
    {
        if (type == type_)
            return bytes_;
        if (type == QLatin1String("application/x-qt-image"))
            return QImage::fromData(bytes_);
        return {};
    }

private:
    QString type_;
    QByteArray bytes_;
};

void Offer(const char* type, const QByteArray& bytes)
{
    QGuiApplication::clipboard()->setMimeData(new TOtherProgramsOffer(QLatin1String(type), bytes));
}

// A BMP file: its file header, a header of headerSize bytes claiming width x height (top down
// for a negative height) at 32 bits, and only the bytes given after it.
QByteArray ClaimingBmp(int headerSize, int width, int height, const QByteArray& after)
{
    QByteArray header(headerSize, '\0');
    auto* p = reinterpret_cast<uchar*>(header.data());
    qToLittleEndian<quint32>(quint32(headerSize), p);
    qToLittleEndian<qint32>(width, p + 4);
    qToLittleEndian<qint32>(height, p + 8);
    qToLittleEndian<quint16>(1, p + 12);
    qToLittleEndian<quint16>(32, p + 14);
    // Red, green, blue and alpha masks where the header has room for them.
    if (headerSize >= 56) {
        qToLittleEndian<quint32>(3, p + 16);
        const quint32 masks[] = {0x00FF0000u, 0x0000FF00u, 0x000000FFu, 0xFF000000u};
        for (int i = 0; i < 4; ++i)
            qToLittleEndian<quint32>(masks[i], p + 40 + 4 * i);
    }
    QByteArray file(14, '\0');
    file[0] = 'B';
    file[1] = 'M';
    qToLittleEndian<quint32>(quint32(14 + headerSize + after.size()), file.data() + 2);
    qToLittleEndian<quint32>(quint32(14 + headerSize), file.data() + 10);
    return file + header + after;
}

class PicturesOfOtherPrograms : public WindowSeams {
protected:
    QStringList told;

    void SetUp() override
    {
        WindowSeams::SetUp();
        // Threads started on the way would each reserve a heap of their own: they share the one,
        // so that the peak of address space shows what a reader reserves.
        mallopt(M_ARENA_MAX, 1);
        person_ = std::make_unique<TDialogAnswererScope>([this](TDialogRequest& r) {
            told << r.Text;
            r.Result = r.Kind == TDialogRequest::dkMessageBox ? int(IDOK) : int(mrOk);
            return true;
        });
    }
    void TearDown() override
    {
        person_.reset();
        QGuiApplication::clipboard()->clear();
        WindowSeams::TearDown();
    }

    std::unique_ptr<TDialogAnswererScope> person_;
};

} // namespace

TEST_F(PicturesOfOtherPrograms, APictureClaimingMoreThanItHoldsIsRefusedByItsOwnWordsOnEveryRoadThatPastes)
{
    const QString refused = QStringLiteral("Unable to paste the picture on the clipboard: ");
    const struct {
        const char* name;
        const char* type;
        QByteArray bytes;
        QString said;
    } cases[] = {
        // 87 bytes: 8192 x 8192 at 32 bits, 33 bytes of pixels: more than a picture may have, as
        // File > Open says of the same bytes.
        {"the findings' bitmap", "image/bmp", ReadTestData("open/bmp-header-claims-8192.bmp"),
         QStringLiteral("it claims 8192 x 8192 pixels in 87 bytes, more than a picture this program opens may have.")},
        // The newest header, rows running top down; a size a picture may have.
        {"a V5 top-down bitmap", "image/bmp", ClaimingBmp(124, 4096, -4096, QByteArray(33, '\5')),
         QStringLiteral("it is cut short: its 4096 x 4096 pixels need 67108864 bytes from byte 138, and it ends at byte 171.")},
        {"a bitmap claiming 65535 square", "image/x-ms-bmp", ClaimingBmp(40, 65535, 65535, QByteArray(33, '\5')),
         QStringLiteral("it claims 65535 x 65535 pixels in 87 bytes, more than a picture this program opens may have.")},
        {"a PNG beyond the limits", "image/png", ClaimingPng(8192, 8192),
         QStringLiteral("it claims 8192 x 8192 pixels in %1 bytes, more than a picture this program opens may have.")
             .arg(ClaimingPng(8192, 8192).size())},
        // Four rows of 4096 x 4096: the rest would take 63 KB and more, however packed.
        {"a PNG", "image/png", ClaimingPng(4096, 4096),
         QStringLiteral("it is cut short: its 4096 x 4096 pixels need at least 65032 bytes of picture data, and it holds %1.")
             .arg(ClaimingPng(4096, 4096).size() - 8 - 25 - 12 - 12)},
    };
    ASSERT_TRUE(ClickComponentByName(iconmain, "AnimationGIFBuilder1"));
    ASSERT_TRUE(AnimatorForm);
    const QImage before = GdipImageData(doc->CurrentImage())->copy();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The GIF builder's Paste.
        Offer(c.type, c.bytes);
        told.clear();
        long long peak = PeakAddressSpace();
        ASSERT_TRUE(ClickComponentByName(AnimatorForm, "PasteBtn"));
        LetEventsRun();
        EXPECT_LT(PeakAddressSpace() - peak, 48LL << 20);
        EXPECT_EQ(told.join(QLatin1Char('\n')).toStdString(), (refused + c.said).toStdString());
        EXPECT_EQ(AnimatorForm->Image()->GetCount(), 0);

        // The import window's Paste, over the picture it shows.
        QImage small(16, 16, QImage::Format_RGB32);
        small.fill(qRgb(20, 200, 40));
        const QString file = dir.filePath(QStringLiteral("small.bmp"));
        ASSERT_TRUE(small.save(file, "BMP"));
        auto* import = qobject_cast<Tloadimagedorv*>(OpenFile(file));
        ASSERT_TRUE(import);
        Offer(c.type, c.bytes);
        told.clear();
        peak = PeakAddressSpace();
        import->suiButton3Click(import);
        LetEventsRun();
        EXPECT_LT(PeakAddressSpace() - peak, 48LL << 20);
        EXPECT_EQ(told.join(QLatin1Char('\n')).toStdString(), (refused + c.said).toStdString());
        EXPECT_EQ(import->SelectedPicture.size(), QSize(16, 16));
        import->Close();
        LetEventsRun();

        // The document's Paste takes what the editor copied, here nothing: it says so, and the
        // picture stays.
        Offer(c.type, c.bytes);
        told.clear();
        peak = PeakAddressSpace();
        ASSERT_TRUE(ClickComponentByName(iconmain, "ToolButton10"));
        LetEventsRun();
        EXPECT_LT(PeakAddressSpace() - peak, 48LL << 20);
        ASSERT_EQ(told.size(), 1);
        EXPECT_TRUE(told[0].startsWith(QLatin1String("There is nothing to paste"))) << told[0].toStdString();
        auto* pasteBox = FindForm(QStringLiteral("copyimageokok"));
        EXPECT_TRUE(!pasteBox || !pasteBox->isVisible());
        EXPECT_FALSE(doc->HasFloatingPixels());
        EXPECT_EQ(*GdipImageData(doc->CurrentImage()), before);
    }
}
