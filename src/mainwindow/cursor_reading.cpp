#include "mainwindow/cursor_reading.h"

#include "document/editor_state.h"
#include "document/newiconview.h"
#include "document/scratch_folder.h"
#include "framework/exceptions.h"
#include "framework/streams.h"
#include "imaging/icons/ani_file.h"
#include "imaging/icons/hot_spot.h"
#include "imaging/icons/icon_xp_format.h"
#include "mainwindow/icon_project.h"

#include <QDir>
#include <QFile>

namespace {

const QString kAniError = QStringLiteral("This ANI file is error");

// The file's bytes; an empty file, and one larger than limit, are refused saying so.
QByteArray ReadWholeFile(const QString& path, qint64 limit)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw EFOpenError(QString::fromLatin1(FrameworkText::FOpenError).arg(path));
    if (file.size() == 0)
        throw EAniError(QStringLiteral("it is empty"));
    if (file.size() > limit)
        throw EAniError(QStringLiteral("it holds %1 bytes, more than an animated cursor this program opens may").arg(file.size()));
    return file.readAll();
}

void RemoveAniFrameFiles()
{
    QDir folder(ScratchFolder());
    for (const QString& name : folder.entryList({QStringLiteral("aniframe*.ico")}, QDir::Files))
        folder.remove(name);
}

// A project opened from a cursor's images: its largest image gave the document its hot spot
// (OpenIconAsProject), which formats added later take scaled to their size, and each image
// keeps its own; the editor-wide one shows the active document's.
void TakeCursorHotSpot(TFileHost& host, Tnewiconview& doc)
{
    const QPoint hotSpot = doc.FormatHotSpot(doc.CurrentFormat());
    host.State.HotSpotX = hotSpot.x();
    host.State.HotSpotY = hotSpot.y();
}

} // namespace

QByteArray CursorAsIcon(QByteArray bytes)
{
    // Only the type changes: a header whose reserved word is not 0 stays no icon header, refused
    // as it is on the icon road, rather than read with its hot spots lost.
    if (bytes.size() < 4)
        bytes.resize(4, '\0');
    bytes[2] = '\1';
    bytes[3] = '\0';
    return bytes;
}

QString CursorToIconFile(const QString& path)
{
    TMemoryStream cursor;
    cursor.LoadFromFile(path);
    const QString target = ScratchPath(QStringLiteral("cur.ico"));
    TMemoryStream(CursorAsIcon(cursor.Bytes())).SaveToFile(target);
    return target;
}

Tnewiconview* OpenCursorAsProject(TFileHost& host, const QString& path)
{
    host.State.CurrentFilePath = path;
    const QString icon = CursorToIconFile(path);
    TIconProjectOrigin origin{path, path};
    // An icon named .cur holds planes and bit counts where a cursor's entries hold hot spots; a
    // type word that says neither icon nor cursor is read as the cursor the file's name says, so
    // that its points are kept.
    QFile file(path);
    const QByteArray header = file.open(QIODevice::ReadOnly) ? file.read(4) : QByteArray();
    origin.Cursor = header.size() == 4 && header.startsWith(QByteArray("\0\0", 2)) && header.mid(2) != QByteArray("\1\0", 2);
    Tnewiconview* doc = OpenIconAsProject(host, icon, origin);
    if (doc)
        TakeCursorHotSpot(host, *doc);
    return doc;
}

Tnewiconview* OpenCursorFrameAsProject(TFileHost& host, const QString& iconFile, const QString& shownName)
{
    TIconProjectOrigin origin{QString(), QString()};
    origin.Cursor = true;
    origin.ShownName = shownName;
    Tnewiconview* doc = OpenIconAsProject(host, iconFile, origin);
    if (doc)
        TakeCursorHotSpot(host, *doc);
    return doc;
}

QString AniFramePath(int k)
{
    return ScratchPath(QStringLiteral("aniframe%1.ico").arg(k));
}

bool OpenAniFile(TFileHost& host, const QString& path)
{
    RemoveAniFrameFiles();
    host.AniFrameCount = 0;
    host.AniStepCount = 0;
    host.AniHotSpots.clear();
    std::fill(host.AniRates.begin(), host.AniRates.end(), 0);
    std::fill(host.AniSequence.begin(), host.AniSequence.end(), 0);

    TAniCursor ani;
    try {
        ani = ReadAniCursor(ReadWholeFile(path, MaxAniFileSize));
        // A frame none of whose images can be read would come in blank: the file is refused.
        for (int k = 1; k <= ani.FrameCount; ++k)
            if (DecodableIconImages(ani.Frames[size_t(k - 1)]) == 0)
                throw EAniError(QStringLiteral("frame %1 holds no image that can be read").arg(k));
        // A frame stored as a cursor clicks inside its images, at each the point shown and tested.
        for (size_t k = 0; k < ani.Frames.size() && k < ani.HotSpots.size(); ++k)
            if (ani.HotSpots[k].x() >= 0) {
                ani.Frames[k] = CursorWithHotSpotsInside(ani.Frames[k]);
                const auto* entry = reinterpret_cast<const uint8_t*>(ani.Frames[k].constData()) + 6;
                ani.HotSpots[k] = QPoint(entry[4] | entry[5] << 8, entry[6] | entry[7] << 8);
            }
        for (int k = 1; k <= ani.FrameCount; ++k)
            TMemoryStream(ani.Frames[size_t(k - 1)]).SaveToFile(AniFramePath(k));
    } catch (const EAniError& e) {
        RemoveAniFrameFiles();
        QString why = e.Message();
        while (why.endsWith(QLatin1Char('.')))
            why.chop(1);
        host.ShowPlainMessage(QStringLiteral("Unable to open %1: %2 (%3).").arg(path, kAniError, why));
        return false;
    }
    host.AniFrameCount = ani.FrameCount;
    host.AniStepCount = ani.StepCount;
    host.AniHotSpots = ani.HotSpots;
    for (int k = 1; k <= ani.StepCount; ++k) {
        host.AniRates[size_t(k)] = ani.Rates[size_t(k - 1)];
        host.AniSequence[size_t(k)] = ani.Sequence[size_t(k - 1)];
    }
    return true;
}

std::vector<TAniBuilderFrame> AniBuilderFrames(const TFileHost& host, const QString& firstFile)
{
    std::vector<TAniBuilderFrame> frames;
    const bool inOrder = host.AniStepCount == host.AniFrameCount;
    for (int k = 1; k <= host.AniStepCount; ++k) {
        TAniBuilderFrame frame;
        frame.FileName = k == 1 ? firstFile : AniFramePath(host.AniSequence[size_t(k)] + 1);
        frame.Mode = (k == 1 || inOrder) ? QStringLiteral("open") : QString::number(k);
        frame.Duration = QString::number(host.AniRates[size_t(k)]);
        const size_t shown = size_t(host.AniSequence[size_t(k)]);
        if (shown < host.AniHotSpots.size())
            frame.HotSpot = host.AniHotSpots[shown];
        frames.push_back(frame);
    }
    return frames;
}

Tnewiconview* OpenAniAsProject(TFileHost& host, const QString& path)
{
    // The file's frames replace the builder's: unsaved ones are asked about first.
    if (!host.MayReplaceAniBuilderFrames() || !OpenAniFile(host, path))
        return nullptr;
    const QString first = AniFramePath(host.AniSequence[1] + 1);
    const QString copy = ScratchPath(QStringLiteral("icotoico.ico"));
    host.OpenFileName = first;
    QFile::remove(copy);
    QFile::copy(first, copy);
    // A frame stored as a cursor keeps the hot spots of its images, as a cursor's project does.
    const size_t shown = size_t(host.AniSequence[1]);
    TIconProjectOrigin origin{path, QString()};
    origin.Cursor = shown < host.AniHotSpots.size() && host.AniHotSpots[shown].x() >= 0;
    Tnewiconview* doc = OpenIconAsProject(host, copy, origin);
    if (doc && origin.Cursor)
        TakeCursorHotSpot(host, *doc);
    host.HandFramesToAniBuilder(AniBuilderFrames(host, copy));
    host.OpenFileName = path;
    return doc;
}

void OpenAniInEditor(TFileHost& host, const QString& path)
{
    host.EnsureAniBuilder();
    if (OpenAniFile(host, path))
        host.HandFramesToAniBuilder(AniBuilderFrames(host, AniFramePath(host.AniSequence[1] + 1)));
}
