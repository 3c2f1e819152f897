#pragma once

// Test support for cursors as a user meets them through the whole program: cursor files and
// animated cursors made for a test, the builder's and the main window's commands that choose
// them, the hot-spot dialog, and every saved image's size and hot spot read back from the file.

#include "app/start/testing_builders.h"

#include "animation/ani_writer.h"
#include "animation/editani.h"
#include "animation/sethot.h"
#include "animation/testing_icons.h"
#include "document/scratch_folder.h"
#include "document/testing_format_list.h"
#include "framework/commands.h"
#include "imaging/icons/ani_file.h"
#include "skin/controls/spin_edit.h"

#include <QFile>
#include <map>

struct TCursorImage {
    int Size = 32;
    QPoint HotSpot;
    int Bits = 32;
};
using TImages = std::vector<std::pair<int, QPoint>>; // each image's size and hot spot, in order
using TBySize = std::map<int, QPoint>;                // the hot spot expected of an image of a size

class CursorSession : public BuilderSession {
protected:
    QStringList told;

    bool Answer(TDialogRequest& r) override
    {
        told << r.Text;
        // No to "Save changes ...?"; OK to anything else.
        const bool question = r.Text.startsWith(QLatin1String("Save changes"));
        if (r.Kind == TDialogRequest::dkMessageBox)
            r.Result = question ? IDNO : IDOK;
        else
            r.Result = question ? mrNo : mrOk;
        return true;
    }

    // The bytes of a cursor file of these images, 32-bit ones filled with colour.
    static QByteArray CursorBytes(const std::vector<TCursorImage>& images, uint32_t colour = 0xFF20A040u)
    {
        std::vector<TTestImage> plain;
        for (const TCursorImage& i : images)
            plain.push_back({i.Size, i.Bits});
        QByteArray bytes = TestIconFile(plain, colour);
        bytes[2] = 2;
        for (size_t i = 0; i < images.size(); ++i) {
            const qsizetype entry = 6 + 16 * qsizetype(i);
            bytes[entry + 4] = char(images[i].HotSpot.x());
            bytes[entry + 5] = 0;
            bytes[entry + 6] = char(images[i].HotSpot.y());
            bytes[entry + 7] = 0;
        }
        return bytes;
    }
    QString Cursor(const QString& name, const std::vector<TCursorImage>& images)
    {
        return WriteTestFile(dir.filePath(name), CursorBytes(images));
    }
    // An animated cursor whose frames are cursors of these images, each image keeping its hot spot.
    QString AnimatedCursor(const QString& name, const std::vector<std::vector<TCursorImage>>& frames)
    {
        QStringList files, durations;
        QList<bool> ownHotSpots;
        for (const auto& images : frames) {
            files << Cursor(QStringLiteral("%1.frame%2.cur").arg(name).arg(files.size()), images);
            durations << QStringLiteral("10");
            ownHotSpots << true;
        }
        return WriteTestFile(dir.filePath(name), BuildAniFile(files, durations, 0, 0, ownHotSpots));
    }
    static TImages ImagesOf(const QByteArray& cursor)
    {
        TImages images;
        const auto* p = reinterpret_cast<const uint8_t*>(cursor.constData());
        const int count = cursor.size() >= 6 ? p[4] | p[5] << 8 : 0;
        for (int i = 0; i < count && 6 + 16 * (i + 1) <= cursor.size(); ++i) {
            const uint8_t* e = p + 6 + 16 * i;
            images.push_back({e[0] ? e[0] : 256, QPoint(e[4] | e[5] << 8, e[6] | e[7] << 8)});
        }
        return images;
    }
    static QByteArray Bytes(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // Every image of a saved cursor clicks where bySize says for its size.
    static void ExpectCursor(const QString& cur, const TBySize& bySize, size_t images)
    {
        SCOPED_TRACE(cur.toStdString());
        const TImages saved = ImagesOf(Bytes(cur));
        ASSERT_EQ(saved.size(), images);
        for (const auto& [size, hotSpot] : saved) {
            ASSERT_TRUE(bySize.count(size)) << size;
            EXPECT_EQ(hotSpot, bySize.at(size)) << "image of " << size;
        }
    }
    // The same for every image of every frame of a saved animated cursor.
    static void ExpectAni(const QString& ani, const TBySize& bySize, size_t frames)
    {
        SCOPED_TRACE(ani.toStdString());
        const TAniCursor read = ReadAniCursor(Bytes(ani));
        ASSERT_EQ(read.Frames.size(), frames);
        for (size_t k = 0; k < frames; ++k)
            for (const auto& [size, hotSpot] : ImagesOf(read.Frames[k])) {
                ASSERT_TRUE(bySize.count(size)) << size;
                EXPECT_EQ(hotSpot, bySize.at(size)) << "frame " << k << ", image of " << size;
            }
    }

    // A file chosen in the open dialog of a command of a window: "+" of the builder, File > Open.
    void Choose(TForm* window, const char* command, const QString& file)
    {
        openFile = file;
        ASSERT_TRUE(ClickComponentByName(window, QLatin1String(command)));
    }
    // A name typed in the save dialog of a command: the builder's Save, File > Save As.
    void SaveWith(TForm* window, const char* command, const QString& name)
    {
        saveFile = dir.filePath(name);
        ASSERT_TRUE(ClickComponentByName(window, QLatin1String(command)));
    }
    // The one message said since the last, which must be this.
    void ExpectSaid(const QString& expected)
    {
        ASSERT_EQ(told.size(), 1) << told.join('\n').toStdString();
        EXPECT_EQ(told[0].toStdString(), expected.toStdString());
        told.clear();
    }
    void Insert(const QString& file) { Choose(editani, "InsertBtn", file); }
    void OpenDocument(const QString& file) { Choose(iconmain, "Open1", file); }
    void SaveAni(const QString& name) { SaveWith(editani, "SaveBtn", name); }
    void SaveAs(const QString& name) { SaveWith(iconmain, "Saveas1", name); }
    // The builder's Test, and the file it tested.
    static void Test() { ASSERT_TRUE(ClickComponentByName(editani, "suiButton3")); }
    static QString Tested() { return ScratchPath(QStringLiteral("testani%1.ani").arg(editani->FileCounter)); }
    static QPoint HotSpotShown()
    {
        auto box = [](const char* name) { return qobject_cast<TsuiSpinEdit*>(HotSpotDialog()->FindComponent(name))->Text().toInt(); };
        return QPoint(box("setx"), box("sety"));
    }
    static void Apply(int x, int y)
    {
        qobject_cast<TsuiSpinEdit*>(HotSpotDialog()->FindComponent("setx"))->SetText(QString::number(x));
        qobject_cast<TsuiSpinEdit*>(HotSpotDialog()->FindComponent("sety"))->SetText(QString::number(y));
        ASSERT_TRUE(ClickComponentByName(HotSpotDialog(), "suiButton1"));
    }
    // What the hot-spot dialog says beside the point; empty while it says nothing.
    static QString Note()
    {
        QObject* label = HotSpotDialog()->FindComponent("NoteLabel");
        return label->property("Visible").toBool() ? label->property("Caption").toString() : QString();
    }
    static Tnewiconview* Front() { return qobject_cast<Tnewiconview*>(FindForm(iconmain->ActiveDocumentName)); }
    static int FormatOf(Tnewiconview* d, int side, const char* kind)
    {
        for (int f = 1; f <= d->FormatCount(); ++f)
            if (d->FormatTable.Width(f) == QString::number(side) && d->FormatTable.Kind(f) == QLatin1String(kind))
                return f;
        return 0;
    }
};

// A session in which only what is said counts: a window shown on the way (a picker, a question
// of its own) is cancelled and says nothing.
class SaidSession : public CursorSession {
protected:
    bool Answer(TDialogRequest& r) override
    {
        // Only what is said counts: a window shown on the way says nothing.
        if (r.Kind != TDialogRequest::dkMessageBox && r.Kind != TDialogRequest::dkMessageDlg) {
            r.Result = mrCancel;
            return true;
        }
        return CursorSession::Answer(r);
    }
};
