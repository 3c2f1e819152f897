#pragma once

// Test support for the seams between windows: the whole program started through its own start
// routine, with the few moves a person makes between its windows (a second project, a document
// brought to the front by its title bar, a picture of one colour).

#include "app/start/testing_whole_program.h"

#include "document/addimage.h"
#include "document/copyimageokok.h"
#include "document/createico.h"
#include "document/iconset.h"
#include "framework/commands.h"
#include "framework/common_dialogs.h"
#include "framework/dialogs.h"
#include "framework/ini_file.h"
#include "imaging/bitmap/image32.h"
#include "imaging/icons/icon_xp.h"
#include "imaging/icons/icon_xp_format.h"
#include "mainwindow/entercolor.h"
#include "platform/gdip.h"
#include "settings/setwindow.h"
#include "skin/controls/message_dialog.h"
#include "testsupport/testdata.h"

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QSet>
#include <QTest>
#include <functional>

class WindowSeams : public WholeProgram {
protected:
    void SetUp() override
    {
        // No update check over the network at start: these tests let the program's events run.
        QDir(dir.path()).mkpath(QStringLiteral("data"));
        TIniFile(dir.filePath(QStringLiteral("data/rozazuvidodiro.ini")))
            .WriteString(QStringLiteral("liveupdate"), QStringLiteral("openorclose"), QStringLiteral("close"));
        WholeProgram::SetUp();
    }

    // The window a command opens: the one on screen after it that was not before.
    static TForm* WindowOpenedBy(const std::function<void()>& command)
    {
        QSet<TForm*> before;
        for (TForm* f : Screen->FormList())
            if (f->isVisible())
                before << f;
        command();
        RunFirstRefreshes();
        TForm* opened = nullptr;
        for (TForm* f : Screen->FormList())
            if (f->isVisible() && !before.contains(f))
                opened = f;
        return opened;
    }
    // File > Open (or the command given, as File > Import) with file chosen in its dialog: the
    // window the file opens in.
    static TForm* OpenFile(const QString& file, const char* command = "ToolButton2")
    {
        TDialogAnswererScope person([&](TDialogRequest& r) {
            if (r.Kind != TDialogRequest::dkOpen)
                return false;
            static_cast<TOpenDialog*>(r.Dialog)->SetFileName(file);
            r.Result = 1;
            return true;
        });
        return WindowOpenedBy([command] { ClickComponentByName(iconmain, QLatin1String(command)); });
    }
    static Tnewiconview* Document(int n) { return qobject_cast<Tnewiconview*>(FindForm(QStringLiteral("iconview%1").arg(n))); }
    // "New Icon Project From Current Image" in the active document's menu: a project like it.
    static Tnewiconview* ProjectFromActiveDocument()
    {
        const int next = iconmain->DocumentCounter + 1;
        EXPECT_TRUE(ClickComponentByName(FindForm(iconmain->ActiveDocumentName), "NewIconProjectFromThisImage1"));
        RunFirstRefreshes();
        return Document(next);
    }
    // File > New with the size and kind radio buttons of "Create a New Icon" (for example
    // "iconsize32", "iconcolor16").
    static Tnewiconview* NewProject(const char* size, const char* kind)
    {
        TDialogAnswererScope person([&](TDialogRequest& r) {
            auto* dialog = qobject_cast<Tcreateico*>(r.Dialog);
            if (!dialog)
                return false;
            dialog->FormShow(dialog);
            ClickComponentByName(dialog, QLatin1String(size));
            ClickComponentByName(dialog, QLatin1String(kind));
            ClickComponentByName(dialog, "iconsetok");
            r.Result = mrOk;
            return true;
        });
        const QString before = iconmain->ActiveDocumentName;
        EXPECT_TRUE(ClickComponentByName(iconmain, "New1"));
        RunFirstRefreshes();
        // A new project may take the name of one closed before.
        return iconmain->ActiveDocumentName == before ? nullptr : Document(iconmain->ActiveDocumentNumber);
    }
    // File > New, a 32 x 32 32-bit project, its picture painted with colour(x, y) and shown.
    static Tnewiconview* NewPaintedProject(const std::function<QRgb(int x, int y)>& colour)
    {
        Tnewiconview* project = NewProject("iconsize32", "iconcolorxp");
        if (!project)
            return nullptr;
        QImage* pixels = GdipImageData(project->CurrentImage());
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x)
                pixels->setPixel(x, y, colour(x, y));
        project->RebuildView();
        return project;
    }
    // List popup > "Create a New Image Format", the dialog's kind and size radios, OK.
    static void AddFormat(Tnewiconview* document, const char* kind, const char* size)
    {
        bool shown = false;
        TDialogAnswererScope person([&](TDialogRequest& r) {
            auto* dialog = qobject_cast<Taddimage*>(r.Dialog);
            if (!dialog)
                return false;
            shown = true;
            ClickComponentByName(dialog, QLatin1String(kind));
            ClickComponentByName(dialog, QLatin1String(size));
            ClickComponentByName(dialog, "suiButton1");
            r.Result = mrOk;
            return true;
        });
        ASSERT_TRUE(ClickComponentByName(document, "addimageSHOW1"));
        EXPECT_TRUE(shown);
    }
    // Lets the program's pending work run, windows closed meanwhile taken down.
    static void LetEventsRun()
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
    // Closes the document (with none, the one in front, through File > Close), its question
    // answered No.
    static void CloseAnsweringNo(TForm* document = nullptr)
    {
        TDialogAnswererScope person([](TDialogRequest& r) {
            r.Result = mrNo;
            return true;
        });
        if (document)
            document->Close();
        else
            ClickComponentByName(iconmain, "Close1");
        LetEventsRun();
    }
    // The frame brings a document to the front as a click on its title bar does.
    static void ClickTitleBar(TForm* document)
    {
        iconmain->ClientArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(document->MdiFrame()));
    }
    // Fills the current format with one opaque colour and has the document show it again.
    static void Fill(Tnewiconview* document, QRgb colour)
    {
        GdipImageData(document->CurrentImage())->fill(colour);
        document->RebuildView();
        document->UpdateThumbnails();
        document->RepaintFormatList();
    }
    static QImage Picture(Tnewiconview* document) { return GdipImageData(document->CurrentImage())->copy(); }
    // The current format as the document shows it (its canvas, tile, preview box and list entry):
    // with a filter's preview over it while one is shown.
    static QImage Shown(Tnewiconview* document)
    {
        GpBitmap* picture = document->PictureInSight();
        const QImage shown = GdipImageData(picture)->copy();
        GdipDisposeImage(picture);
        return shown;
    }
    // File > Save As with file chosen in its dialog; the first image of the icon file written,
    // top row first (a null picture when the file holds none).
    static QImage SavedAs(const QString& file)
    {
        {
            TDialogAnswererScope person([&](TDialogRequest& r) {
                if (r.Kind != TDialogRequest::dkSave)
                    return false;
                static_cast<TSaveDialog*>(r.Dialog)->SetFileName(file);
                r.Result = 1;
                return true;
            });
            EXPECT_TRUE(ClickComponentByName(iconmain, "Saveas1"));
        }
        const std::vector<TSavedImage> images = SavedImages(file);
        return images.empty() ? QImage() : images.front().Picture;
    }
    // An image of an icon file: its pixel format (1 for 1 bit, 2 for 4, 3 for 8, 7 for 32 bits)
    // and its picture, top row first.
    struct TSavedImage {
        int Depth = 0;
        QImage Picture;
    };
    // Every image of the icon file in the order it holds them; none when it cannot be read.
    static std::vector<TSavedImage> SavedImages(const QString& file)
    {
        std::vector<TSavedImage> images;
        TIconXP icon;
        try {
            icon.LoadFromFile(file);
        } catch (...) {
            return images;
        }
        for (int i = 0; i < icon.Formats()->Count(); ++i) {
            const TIconXPFormat* saved = icon.Formats()->GetItem(i);
            QImage picture(saved->Width(), saved->Height(), QImage::Format_ARGB32);
            // The file's rows run from the bottom up.
            for (int y = 0; y < saved->Height(); ++y)
                for (int x = 0; x < saved->Width(); ++x)
                    picture.setPixel(x, y, saved->Pixels()[size_t((saved->Height() - 1 - y) * saved->Width() + x)]);
            images.push_back({saved->PixelFormat(), picture});
        }
        return images;
    }
    // The pattern pictures as the program ships them, copied beside the program.
    static void InstallPatterns(const QString& programFolder)
    {
        for (const char* palette : {"16color", "1color"}) {
            const QString from = QDir(TestDataPath(QStringLiteral("."))).absoluteFilePath(QStringLiteral("../assets/image/") +
                                                                                        QLatin1String(palette));
            const QString to = programFolder + QStringLiteral("/image/") + QLatin1String(palette);
            ASSERT_TRUE(QDir().mkpath(to));
            for (const QString& name : QDir(from).entryList({"*.bmp"}))
                ASSERT_TRUE(QFile::copy(from + '/' + name, to + '/' + name));
        }
    }
    // Options > Editing Options, shown modally as the program shows it; act works in it, and its
    // question is answered OK. False when the dialog was not shown modally.
    static bool InEditingOptions(const std::function<void(Tsetwindow*)>& act)
    {
        bool modal = false;
        TDialogAnswererScope person([&](TDialogRequest& r) {
            if (qobject_cast<TfrmMsg*>(r.Dialog)) {
                r.Result = 1;
                return true;
            }
            if (!setwindow || r.Dialog != setwindow)
                return false;
            modal = true;
            setwindow->setWindowModality(Qt::ApplicationModal);
            setwindow->Show();
            act(setwindow);
            setwindow->Hide();
            setwindow->setWindowModality(Qt::NonModal);
            r.Result = mrOk;
            return true;
        });
        EXPECT_TRUE(ClickComponentByName(iconmain, "EditingOptions1"));
        return modal;
    }
    // The colour at the centre of a picture of the main window ("iconshow", "icon2", ...).
    static QRgb CentreOf(const char* picture)
    {
        const QImage image = iconmain->Picture(QLatin1String(picture));
        return image.isNull() ? 0 : image.pixel(image.width() / 2, image.height() / 2);
    }
    // The cells of drawn whose pixel is not the one expected gives there, as " x,y" each; empty
    // when every cell agrees.
    static std::string CellsUnlike(const QImage& drawn, const std::vector<QPoint>& cells,
                                   const std::function<QRgb(int x, int y)>& expected)
    {
        std::string where;
        for (const QPoint& c : cells)
            if (drawn.pixel(c) != expected(c.x(), c.y()))
                where += " " + std::to_string(c.x()) + "," + std::to_string(c.y());
        return where;
    }
    // The cells of row from x0 to x1.
    static std::vector<QPoint> Row(int y, int x0, int x1)
    {
        std::vector<QPoint> cells;
        for (int x = x0; x <= x1; ++x)
            cells.emplace_back(x, y);
        return cells;
    }
    // What the document's canvas shows, as a person sees it.
    static QImage Canvas(Tnewiconview* document) { return document->iconview->grab().toImage(); }
    // A drag of the left (or the given) button along row of the document's canvas, from cell to
    // cell, through every cell between, with the tool chosen; a click when from is to.
    static void StrokeAlongRow(Tnewiconview* document, int row, int from, int to,
                               Qt::MouseButton button = Qt::LeftButton)
    {
        const int z = document->Zoom;
        const auto mouse = [&](QEvent::Type type, int cx, Qt::MouseButton button, Qt::MouseButtons held) {
            const QPointF at(cx * z + z / 2, row * z + z / 2);
            QMouseEvent e(type, at, document->iconview->mapToGlobal(at), button, held, Qt::NoModifier);
            QApplication::sendEvent(document->iconview, &e);
        };
        mouse(QEvent::MouseButtonPress, from, button, button);
        for (int cx = from + 1; cx <= to; ++cx)
            mouse(QEvent::MouseMove, cx, Qt::NoButton, button);
        mouse(QEvent::MouseButtonRelease, to, button, Qt::NoButton);
    }
    // A key as a person presses it with the main window in front: to the widget with the focus.
    static void PressInMainWindow(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        iconmain->activateWindow();
        QApplication::setActiveWindow(iconmain);
        QWidget* focused = QApplication::focusWidget();
        QTest::keyClick(focused ? focused : static_cast<QWidget*>(iconmain), key, modifiers);
        LetEventsRun();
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
    // The tool bar's Paste, the paste box's choice ("suiRadioButton1" 1:1, "suiRadioButton2"
    // "Zoom in image in editor area") and OK: the picture floats.
    static void PasteAs(const char* choice)
    {
        ASSERT_TRUE(ClickComponentByName(iconmain, "ToolButton10"));
        ASSERT_TRUE(copyimageokok);
        ASSERT_TRUE(ClickComponentByName(copyimageokok, QLatin1String(choice)));
        ASSERT_TRUE(ClickComponentByName(copyimageokok, "suiButton1"));
        LetEventsRun();
    }
    // Edit > Text, its options answered OK: the text floats.
    static void SetTextDown()
    {
        ASSERT_TRUE(ClickComponentByName(iconmain, "Text1"));
        ASSERT_TRUE(iconset);
        iconset->Timer1Timer(nullptr);
        ASSERT_TRUE(ClickComponentByName(iconset, "suiButton1"));
        LetEventsRun();
    }
    // A press, a move and a release of the left button on the document's selection overlay, at
    // the middle of the cells given. With moves > 1 the pointer goes there as a hand takes it:
    // in that many moves along the way, the program's pending work running after the press and
    // after each move.
    static void DragOverlay(Tnewiconview* document, int fromX, int fromY, int toX, int toY, int moves = 1)
    {
        QWidget* overlay = document->PaintBox1;
        const int z = document->Zoom;
        const QPoint from(fromX * z + z / 2, fromY * z + z / 2), to(toX * z + z / 2, toY * z + z / 2);
        const auto send = [overlay](QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held) {
            QMouseEvent e(type, at, overlay->mapToGlobal(at), button, held, Qt::NoModifier);
            QApplication::sendEvent(overlay, &e);
        };
        send(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
        for (int k = 1; k <= moves; ++k) {
            if (moves > 1)
                LetEventsRun();
            send(QEvent::MouseMove, from + (to - from) * k / moves, Qt::NoButton, Qt::LeftButton);
        }
        if (moves > 1)
            LetEventsRun();
        send(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
    }
};
