// A cursor or icon is saved with a directory that describes what is written: each entry's byte
// count and offset are those of its image, even where the file read counted more.

#include "app/start/testing_window_seams.h"

#include "testsupport/testdata.h"

#include <QFile>
#include <QtEndian>

namespace {

// A strict reader's view of an icon or cursor file: every entry counts exactly the bytes of its
// bitmap (header, colour table, colour rows and mask), the images follow the directory one after
// another and the last one ends the file. Empty when the file is so; else what is wrong.
QString DirectoryFault(const QByteArray& file)
{
    const auto* p = reinterpret_cast<const uchar*>(file.constData());
    if (file.size() < 6)
        return QStringLiteral("no header");
    const int count = qFromLittleEndian<quint16>(p + 4);
    qint64 expected = 6 + 16 * qint64(count);
    for (int i = 0; i < count; ++i) {
        const uchar* entry = p + 6 + 16 * i;
        if (6 + 16 * (i + 1) > file.size())
            return QStringLiteral("directory cut");
        const quint32 bytes = qFromLittleEndian<quint32>(entry + 8);
        const quint32 offset = qFromLittleEndian<quint32>(entry + 12);
        if (offset != expected)
            return QStringLiteral("image %1 at %2, not %3").arg(i).arg(offset).arg(expected);
        if (offset + 40 > quint64(file.size()))
            return QStringLiteral("image %1 past the end").arg(i);
        const uchar* header = p + offset;
        const qint64 width = qint32(qFromLittleEndian<quint32>(header + 4));
        const qint64 height = qint32(qFromLittleEndian<quint32>(header + 8)) / 2;
        const int bits = qFromLittleEndian<quint16>(header + 14);
        const quint32 used = qFromLittleEndian<quint32>(header + 32);
        const qint64 colours = used ? used : (bits <= 8 ? 1 << bits : 0);
        const qint64 real = qFromLittleEndian<quint32>(header) + 4 * colours + ((width * bits + 31) / 32) * 4 * height +
                            ((width + 31) / 32) * 4 * height;
        if (bytes != real)
            return QStringLiteral("incorrect total size of bitmap %1 (%2 specified; %3 real)").arg(i).arg(bytes).arg(real);
        expected = offset + bytes;
    }
    return expected == file.size() ? QString() : QStringLiteral("%1 bytes after the images").arg(file.size() - expected);
}

class CursorDirectory : public WindowSeams {};

} // namespace

// Opened and saved as a cursor through File > Save as, a cursor whose directory counts run 4 bytes
// past each bitmap is written with counts and offsets that a strict reader takes.
TEST_F(CursorDirectory, ACursorCountingFourBytesTooManyIsSavedWithTrueCounts)
{
    for (const char* name : {"cur-size-4-over-1image.cur", "cur-size-4-over-2images.cur"}) {
        SCOPED_TRACE(name);
        const QString path = dir.filePath(QLatin1String(name));
        ASSERT_TRUE(QFile::copy(TestDataPath(QStringLiteral("icons/findings/") + QLatin1String(name)), path));
        const QByteArray read = ReadFileBytes(path);
        ASSERT_FALSE(DirectoryFault(read).isEmpty()) << "the quirk it was read with";
        Tnewiconview* document = qobject_cast<Tnewiconview*>(OpenFile(path));
        ASSERT_TRUE(document);
        const QString out = dir.filePath(QStringLiteral("saved-") + QLatin1String(name));
        {
            TDialogAnswererScope person([&](TDialogRequest& r) {
                if (r.Kind != TDialogRequest::dkSave)
                    return false;
                static_cast<TOpenDialog*>(r.Dialog)->SetFileName(out);
                r.Result = 1;
                return true;
            });
            ASSERT_TRUE(ClickComponentByName(iconmain, "Saveas1"));
        }
        const QByteArray saved = ReadFileBytes(out);
        ASSERT_FALSE(saved.isEmpty());
        const QString fault = DirectoryFault(saved);
        EXPECT_TRUE(fault.isEmpty()) << fault.toStdString();
        // Every image's own bytes stay: only the counts and offsets beside them change.
        EXPECT_EQ(saved.size(), read.size());
        const int images = qFromLittleEndian<quint16>(read.constData() + 4);
        EXPECT_EQ(saved.mid(6 + 16 * images), read.mid(6 + 16 * images));
        CloseAnsweringNo(document);
    }
}
