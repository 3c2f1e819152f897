// What a window shows is what its next action applies, after every change of the document or
// format in front: the status bar, the preview box, the opacity box, the colour swatch and the
// hot-spot dialog follow the front however it changes (another format, another document, a
// document minimised, restored or closed, Undo), and with no document in sight nothing acts.

#include "app/start/testing_window_seams.h"

#include "animation/sethot.h"
#include "framework/beep.h"
#include "framework/combo_box.h"
#include "framework/list_box.h"
#include "import/selectimage.h"
#include "mainwindow/set_color.h"
#include "skin/controls/spin_edit.h"
#include "skin/controls/track_bar.h"
#include "testsupport/testdata.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QFile>

#include <QLineEdit>
#include <QPointer>
#include <QTest>

#include <functional>

namespace {

QString LabelOf(const char* name)
{
    return iconmain->FindComponent(QLatin1String(name))->property("Caption").toString();
}

// The text of the "Recently Used:" box.
QString RecentBoxText()
{
    auto* box = qobject_cast<TCustomComboBox*>(iconmain->FindComponent("userfilename"));
    return box ? box->ComboWidget()->currentText() : QStringLiteral("(no box)");
}

bool ControlEnabled(const char* name)
{
    return iconmain->FindComponent(QLatin1String(name))->property("Enabled").toBool();
}

QString FormatText(Tnewiconview* d)
{
    const int f = d->CurrentFormat();
    return d->FormatTable.Width(f) + " * " + d->FormatTable.Height(f) + " - " + d->FormatTable.Kind(f);
}

// A key as a person presses it, to the control with the focus or the main window.
void Press(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    iconmain->activateWindow();
    QApplication::setActiveWindow(iconmain);
    QWidget* focused = QApplication::focusWidget();
    QTest::keyClick(focused ? focused : static_cast<QWidget*>(iconmain), key, mods);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

// A number typed into the master opacity box and Return.
void TypeOpacity(const char* number)
{
    auto* box = qobject_cast<QWidget*>(iconmain->FindComponent("opacity"))->findChild<QLineEdit*>();
    ASSERT_TRUE(box);
    box->setFocus();
    box->selectAll();
    QTest::keyClicks(box, QLatin1String(number));
    QTest::keyClick(box, Qt::Key_Return);
}

TsuiSpinEdit* HotSpotBox(const char* name)
{
    return sethot ? qobject_cast<TsuiSpinEdit*>(sethot->FindComponent(QLatin1String(name))) : nullptr;
}

// Ways the front changes, each from the same start: the first project (48 px, translucent red,
// with a second format of 32 px in green) in front, and a second project (32 px, opaque blue)
// behind it. Each gives the document then in front (null: none in sight).
struct TFrontWay {
    const char* Name;
    Tnewiconview* (*Change)(Tnewiconview* first, Tnewiconview* second);
    // The hot-spot dialog's format is still there (it closes with its document).
    bool FormatStays = true;
};

class FrontChange : public WindowSeams, public ::testing::WithParamInterface<TFrontWay> {
protected:
    void SetUp() override
    {
        WindowSeams::SetUp();
        AddFormat(doc, "icon32", "size32");
        Fill(doc, qRgba(20, 200, 20, 255));
        SelectFormat(doc, 1);
        ASSERT_EQ(doc->CurrentWidth, 48);
        // One step in its 48 px format's history, and a file of its own.
        doc->EnsureBaseState();
        Fill(doc, qRgba(220, 30, 30, 128));
        doc->RecordStep();
        doc->SavedFileName = dir.filePath("first.ico");
        second = NewProject("iconsize32", "iconcolorxp");
        ASSERT_TRUE(second);
        Fill(second, qRgba(30, 30, 220, 255));
        ClickTitleBar(doc);
        ASSERT_EQ(iconmain->ActiveDocumentName, doc->objectName());
    }
    static void SelectFormat(Tnewiconview* d, int f)
    {
        qobject_cast<TCustomListBox*>(d->MyListBox1)->SetItemIndex(f - 1);
        ASSERT_TRUE(ClickComponentByName(d, "BitBtn46"));
    }
    Tnewiconview* second = nullptr;
};

void PrintTo(const TFrontWay& way, std::ostream* out)
{
    *out << way.Name;
}

// The fixture's moves, for the table below.
struct Moves : FrontChange {
    using FrontChange::SelectFormat;
    using WindowSeams::ClickTitleBar;
    using WindowSeams::CloseAnsweringNo;
    using WindowSeams::Fill;
};

const TFrontWay kWays[] = {
    {"AnotherFormat", [](Tnewiconview* first, Tnewiconview*) {
         Moves::SelectFormat(first, 2);
         return first;
     }},
    {"AnotherDocument", [](Tnewiconview*, Tnewiconview* second) {
         Moves::ClickTitleBar(second);
         return second;
     }},
    {"Minimise", [](Tnewiconview* first, Tnewiconview* second) {
         first->SetWindowState(wsMinimized);
         return second;
     }},
    {"Restore", [](Tnewiconview* first, Tnewiconview*) {
         first->SetWindowState(wsMinimized);
         first->SetWindowState(wsNormal);
         return first;
     }},
    {"Close", [](Tnewiconview*, Tnewiconview* second) {
         // File > Close of the document in front.
         Moves::CloseAnsweringNo();
         return second;
     }, false},
    {"Undo", [](Tnewiconview* first, Tnewiconview*) {
         first->EnsureBaseState();
         Moves::Fill(first, qRgba(220, 30, 30, 200));
         first->RecordStep();
         EXPECT_TRUE(ClickComponentByName(iconmain, "ToolButton5"));
         return first;
     }},
};

} // namespace

// Each control and dialog, opened or set on the first project, shows the front after the change,
// and its next action applies to what it shows.
TEST_P(FrontChange, EveryWindowShowsAndAppliesTheFront)
{
    // The hot-spot dialog, opened over the first project's 48 px format.
    ASSERT_TRUE(ClickComponentByName(iconmain, "ToolButton18"));
    ASSERT_TRUE(sethot && sethot->isVisible());
    ASSERT_EQ(HotSpotBox("setx")->MaxValue(), 47);
    // A number typed for the first project's picture (its box then shows 60).
    TypeOpacity("60");

    Tnewiconview* front = GetParam().Change(doc, second);
    LetEventsRun();
    ASSERT_TRUE(front);
    ASSERT_EQ(iconmain->ActiveDocumentName, front->objectName());
    const QImage shown = Picture(front);
    const QRgb centre = shown.pixel(shown.width() / 2, shown.height() / 2);

    // The status bar, the zoom, "Recently Used:", the tile, Undo and the preview box show the
    // front.
    EXPECT_EQ(LabelOf("formaticon"), FormatText(front));
    EXPECT_EQ(LabelOf("projectcaption"), front->Caption());
    EXPECT_EQ(LabelOf("bigbig"), QString::number(front->Zoom * 100) + " %");
    EXPECT_EQ(RecentBoxText(), front->SavedFileName);
    EXPECT_EQ(iconmain->HighlightedTab, front->objectName().mid(8).toInt() + 3) << "another document's tile is marked";
    EXPECT_EQ(ControlEnabled("ToolButton5"), front == doc && front->CurrentFormat() == 1)
        << "Undo offered for another picture's history";
    EXPECT_TRUE(ControlEnabled("opacity"));
    const QImage preview = iconmain->Picture("iconshow");
    front->UpdateThumbnails();
    EXPECT_EQ(iconmain->Picture("iconshow"), preview) << "the preview box shows another picture";

    // The hot-spot dialog shows the front format's range, and Apply sets that format's point; it
    // closes when its document goes.
    if (GetParam().FormatStays) {
        ASSERT_TRUE(sethot->isVisible()) << "the dialog closed though its format is still there";
        EXPECT_EQ(HotSpotBox("setx")->MaxValue(), front->CurrentWidth - 1);
        EXPECT_EQ(HotSpotBox("sety")->MaxValue(), front->CurrentHeight - 1);
        HotSpotBox("setx")->SetValue(5);
        HotSpotBox("sety")->SetValue(6);
        ASSERT_TRUE(ClickComponentByName(sethot, "suiButton1"));
        EXPECT_EQ(front->FormatHotSpot(front->CurrentFormat()), QPoint(5, 6));
        sethot->Close();
    } else {
        EXPECT_FALSE(sethot->isVisible()) << "the dialog outlived its document";
    }

    // The opacity box means the picture in front as it is: 100, and 80 keeps 80 per cent of each
    // pixel's alpha, as one step that Undo takes back with the box.
    EXPECT_EQ(iconmain->EditText("opacity"), "100");
    const int before = qAlpha(centre);
    TypeOpacity("80");
    const QImage faded = Picture(front);
    EXPECT_NEAR(qAlpha(faded.pixel(faded.width() / 2, faded.height() / 2)), before * 0.8, 1.0);
    ASSERT_TRUE(ClickComponentByName(iconmain, "ToolButton5"));
    EXPECT_EQ(Picture(front), shown);
    EXPECT_EQ(iconmain->EditText("opacity"), "100");
}

namespace {

QImage FormatPicture(Tnewiconview* d, int f)
{
    return GdipImageData(d->FormatImages[size_t(f)])->copy();
}

// Filters > Color > Colorize, its hue bar moved and released: the document in front shows the
// preview.
void ColorizePreview()
{
    ASSERT_TRUE(ClickComponentByName(iconmain, "Co1"));
    ASSERT_TRUE(set_color && set_color->isVisible());
    set_color->Slider(1)->SetPosition(120);
    set_color->v1MouseDown(nullptr, mbLeft, {}, 1, 1);
    set_color->v1MouseUp(nullptr, mbLeft, {}, 1, 1);
}

} // namespace

// The filter dialog, previewing on the first project, follows the front: the picture that left
// sight is as it was, the one in front shows the preview, and OK applies the effect there alone,
// as one step that Undo takes back. When its document closes, it closes with it.
TEST_P(FrontChange, TheFilterDialogActsOnThePictureInSight)
{
    if (std::string(GetParam().Name) == "Undo")
        GTEST_SKIP() << "Undo leaves the picture in sight where it is";
    const QImage before[3] = {QImage(), FormatPicture(doc, 1), FormatPicture(doc, 2)};
    const QImage secondBefore = Picture(second);
    ColorizePreview();
    ASSERT_NE(Shown(doc), before[1]) << "no preview";
    ASSERT_EQ(FormatPicture(doc, 1), before[1]) << "the preview went into the format";

    const QPointer<Tnewiconview> first = doc;
    Tnewiconview* front = GetParam().Change(doc, second);
    LetEventsRun();
    ASSERT_TRUE(front);
    const QImage frontBefore = front == second ? secondBefore : before[front->CurrentFormat()];
    const auto expectOutOfSightUntouched = [&](const char* when) {
        SCOPED_TRACE(when);
        if (first) {
            for (int f = 1; f <= 2; ++f) {
                if (front != first || first->CurrentFormat() != f) {
                    EXPECT_EQ(FormatPicture(first, f), before[f]) << "format " << f << " out of sight changed";
                }
            }
        }
        if (front != second) {
            EXPECT_EQ(Picture(second), secondBefore) << "the second project out of sight changed";
        }
    };
    expectOutOfSightUntouched("after the change");
    if (!GetParam().FormatStays) {
        // The dialog ends with its document: it does not go on with the next one in front, which
        // it was never chosen for.
        EXPECT_FALSE(set_color->isVisible()) << "the dialog outlived its document";
        EXPECT_EQ(Shown(front), frontBefore) << "the next document in front shows a preview";
        return;
    }
    ASSERT_TRUE(set_color->isVisible()) << "the dialog closed with a picture in sight";
    EXPECT_NE(Shown(front), frontBefore) << "the picture in front shows no preview";
    EXPECT_EQ(Picture(front), frontBefore) << "the preview went into the picture in front";

    ASSERT_TRUE(ClickComponentByName(set_color, "suiButton1"));
    EXPECT_FALSE(set_color->isVisible());
    expectOutOfSightUntouched("after OK");
    const QImage applied = Picture(front);
    EXPECT_NE(applied, frontBefore) << "OK did not apply the effect to the picture in sight";
    ASSERT_TRUE(ClickComponentByName(iconmain, "ToolButton5"));
    EXPECT_EQ(Picture(front), frontBefore);
}

INSTANTIATE_TEST_SUITE_P(Ways, FrontChange, ::testing::ValuesIn(kWays),
                         [](const ::testing::TestParamInfo<TFrontWay>& info) { return std::string(info.param.Name); });

namespace {

class NothingInSight : public WindowSeams {
protected:
    // The document painted and minimised; gives its picture.
    static QImage FilledAndMinimised(Tnewiconview* doc)
    {
        Fill(doc, qRgba(10, 120, 10, 255));
        const QImage picture = Picture(doc);
        doc->SetWindowState(wsMinimized);
        LetEventsRun();
        return picture;
    }
};

// A person who notes every question and message (a file dialog as "a file name"), chooses no
// file and says No.
TDialogAnswerer NotingAndRefusing(QStringList& asked)
{
    return [&asked](TDialogRequest& r) {
        asked << (r.Kind == TDialogRequest::dkSave ? QStringLiteral("a file name") : r.Text);
        r.Result = r.Kind == TDialogRequest::dkSave ? 0 : mrNo;
        return true;
    };
}

// The state the keys and commands meet with no document in sight: nothing of a document is shown,
// and no key or command reaches a picture.
// Every readout of a document is blank: the status bar, the zoom, "Recently Used:", the opacity
// box; no tile is marked and Undo and Redo are grey.
void ExpectNoReadouts()
{
    for (const char* label : {"formaticon", "projectcaption", "bigbig", "layerok"})
        EXPECT_EQ(LabelOf(label).toStdString(), "") << label;
    EXPECT_EQ(RecentBoxText().toStdString(), "");
    EXPECT_EQ(iconmain->EditText("opacity").toStdString(), "");
    EXPECT_FALSE(ControlEnabled("opacity"));
    EXPECT_EQ(iconmain->HighlightedTab, 0) << "a tile is marked";
    EXPECT_FALSE(ControlEnabled("ToolButton5")) << "Undo offered with no document";
    EXPECT_FALSE(ControlEnabled("ToolButton6")) << "Redo offered with no document";
}

void ExpectNothingActs(const QImage& picture, Tnewiconview* hidden, QStringList& asked, bool sounds = true)
{
    ExpectNoReadouts();
    EXPECT_FALSE(ControlEnabled("ToolButton5")) << "Undo offered with no document";
    EXPECT_FALSE(ControlEnabled("ToolButton6")) << "Redo offered with no document";
    auto* templ = qobject_cast<Tnewiconview*>(FindForm("newiconview"));
    ASSERT_TRUE(templ);
    const QImage blank = GdipImageData(templ->CurrentImage())->copy();
    for (auto [key, mods] : {std::pair{Qt::Key_K, Qt::ControlModifier}, {Qt::Key_Z, Qt::ControlModifier},
                             {Qt::Key_Y, Qt::ControlModifier}})
        Press(key, mods);
    // The keys that shift or delete in the picture sound: there is nothing for them to act on.
    int beeps = 0;
    MessageBeepHeard = [&beeps] { ++beeps; };
    for (Qt::Key key : {Qt::Key_Left, Qt::Key_Down, Qt::Key_Delete})
        Press(key);
    MessageBeepHeard = nullptr;
    if (sounds) {
        EXPECT_EQ(beeps, 3);
    }
    EXPECT_EQ(*GdipImageData(templ->CurrentImage()), blank) << "a key changed the hidden template's picture";
    if (hidden) {
        EXPECT_EQ(GdipImageData(hidden->CurrentImage())->copy(), picture) << "a key changed the document out of sight";
    }
    EXPECT_EQ(LabelOf("formaticon"), "");
    EXPECT_FALSE(ControlEnabled("ToolButton5"));
    // The menu items and buttons for the picture say that there is none in sight.
    for (const char* item : {"ClearAll1", "Selectall1", "N30", "addnow1", "CreateaNewImageFormat1",
                             "ShiftLeft1", "Properties1", "RemoveThisImageFormat1", "Rotate90Right1", "FlipHorizontal1",
                             "Resize1", "ReplaceColors1", "ExchangeColors1", "ArbitraryRotation1"}) {
        SCOPED_TRACE(item);
        asked.clear();
        EXPECT_TRUE(ClickComponentByName(iconmain, item));
        EXPECT_EQ(asked, QStringList({"Open or create an icon project first."}));
    }
    EXPECT_EQ(*GdipImageData(templ->CurrentImage()), blank) << "a menu item changed the hidden template's picture";
    if (hidden) {
        EXPECT_EQ(GdipImageData(hidden->CurrentImage())->copy(), picture) << "a menu item changed the document out of sight";
    }
    // Save and Save As say there is nothing to save and ask for no file.
    asked.clear();
    Press(Qt::Key_S, Qt::ControlModifier);
    Press(Qt::Key_F2);
    EXPECT_EQ(asked, QStringList({"There is no project to save.", "There is no project to save."}));
}

} // namespace

// Every document minimised, or every document closed: keys and commands reach no picture.
TEST_F(NothingInSight, NoKeyOrCommandActsOnAPictureOutOfSight)
{
    QStringList asked;
    TDialogAnswererScope person(NotingAndRefusing(asked));
    const QImage picture = FilledAndMinimised(doc);
    {
        SCOPED_TRACE("minimised");
        ExpectNothingActs(picture, doc, asked);
    }
    doc->SetWindowState(wsNormal);
    LetEventsRun();
    ASSERT_EQ(iconmain->ActiveDocumentName, doc->objectName());
    const QImage preview = iconmain->Picture("iconshow");
    doc->UpdateThumbnails();
    EXPECT_EQ(iconmain->Picture("iconshow"), preview) << "the preview box missed the restored picture";
    CloseAnsweringNo(doc);
    {
        SCOPED_TRACE("closed");
        ExpectNothingActs(QImage(), nullptr, asked);
    }
}

// The filter dialog previewing on the one document in sight: minimised, the document takes its
// own picture back and the dialog closes as Cancel; restored and saved, the file holds the
// picture without the effect.
TEST_F(NothingInSight, TheFilterDialogClosesWhenNoPictureIsInSight)
{
    Fill(doc, qRgba(10, 120, 10, 255));
    const QImage picture = Picture(doc);
    ColorizePreview();
    ASSERT_NE(Shown(doc), picture) << "no preview";
    doc->SetWindowState(wsMinimized);
    LetEventsRun();
    EXPECT_FALSE(set_color->isVisible()) << "the dialog stayed with no picture in sight";
    EXPECT_EQ(Shown(doc), picture) << "the minimised document kept the preview";
    EXPECT_EQ(Picture(doc), picture);
    doc->SetWindowState(wsNormal);
    LetEventsRun();
    ASSERT_EQ(iconmain->ActiveDocumentName, doc->objectName());
    EXPECT_EQ(SavedAs(dir.filePath("kept.ico")), picture) << "the file holds the effect that was cancelled";
}

// The document in front closed while the only other one is minimised: that one stays out of
// sight, so the status bar shows no document and no key or command reaches it until it is
// restored.
TEST_F(NothingInSight, ClosingTheFrontBringsNoMinimisedDocumentBack)
{
    QStringList asked;
    TDialogAnswererScope person(NotingAndRefusing(asked));
    const QImage picture = FilledAndMinimised(doc);
    Tnewiconview* second = NewProject("iconsize32", "iconcolorxp");
    ASSERT_TRUE(second);
    LetEventsRun();
    ASSERT_EQ(iconmain->ActiveDocumentName, second->objectName());
    CloseAnsweringNo(second);
    EXPECT_EQ(LabelOf("projectcaption"), "") << "the status bar names the minimised document";
    ExpectNothingActs(picture, doc, asked);
    doc->SetWindowState(wsNormal);
    LetEventsRun();
    EXPECT_EQ(iconmain->ActiveDocumentName, doc->objectName());
    EXPECT_EQ(LabelOf("formaticon"), FormatText(doc));
}

// The one document in sight minimised or closed, by every road: the capture tool ended with
// Escape (the program comes back from the taskbar), the work area activating the minimised
// document, the one in sight closed by its frame's close box or File > Close. No readout shows the
// minimised document until it is restored.
TEST_F(NothingInSight, NoRoadBringsAMinimisedDocumentBackIntoTheReadouts)
{
    QStringList asked;
    TDialogAnswererScope person([&asked](TDialogRequest& r) {
        asked << r.Text;
        r.Result = r.Kind == TDialogRequest::dkMessageBox ? IDOK : r.Kind == TDialogRequest::dkMessageDlg ? int(mrNo) : 0;
        return true;
    });
    FilledAndMinimised(doc);
    auto* frame = qobject_cast<QMdiSubWindow*>(doc->MdiFrame());
    ASSERT_TRUE(frame);
    const struct {
        const char* Name;
        std::function<void()> Road;
    } roads[] = {
        {"the capture tool and Escape", [] {
             ASSERT_TRUE(ClickComponentByName(iconmain, "ToolButton19"));
             ASSERT_TRUE(selectimage && selectimage->isVisible());
             QTest::keyClick(selectimage, Qt::Key_Escape);
             LetEventsRun();
             ASSERT_FALSE(selectimage->isVisible());
         }},
        {"the work area activating it", [frame] { iconmain->ClientArea()->setActiveSubWindow(frame); }},
        {"the one in sight closed by its close box", [] {
             Tnewiconview* second = NewProject("iconsize32", "iconcolorxp");
             ASSERT_TRUE(second);
             LetEventsRun();
             ASSERT_EQ(iconmain->ActiveDocumentName, second->objectName());
             second->MdiFrame()->close();
         }},
        {"the one in sight closed by File > Close", [] {
             Tnewiconview* second = NewProject("iconsize32", "iconcolorxp");
             ASSERT_TRUE(second);
             LetEventsRun();
             ClickComponentByName(iconmain, "Close1");
         }},
    };
    for (const auto& road : roads) {
        SCOPED_TRACE(road.Name);
        road.Road();
        LetEventsRun();
        ASSERT_TRUE(frame->isMinimized());
        ExpectNoReadouts();
    }
    doc->SetWindowState(wsNormal);
    LetEventsRun();
    EXPECT_EQ(LabelOf("projectcaption"), doc->Caption());
    EXPECT_EQ(iconmain->HighlightedTab, 4);
    EXPECT_EQ(iconmain->EditText("opacity"), "100");
}

namespace {

// Started with an icon file the program refuses: after OK its first project is in front, as at a
// start without a file.
class StartedWithARefusedFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        QDir(dir.path()).mkpath(QStringLiteral("data"));
        TIniFile(dir.filePath(QStringLiteral("data/rozazuvidodiro.ini")))
            .WriteString(QStringLiteral("liveupdate"), QStringLiteral("openorclose"), QStringLiteral("close"));
        const QString bad = dir.filePath("broken.ico");
        QFile f(bad);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("not an icon at all, only words");
        f.close();
        SetProgramFolder(dir.path());
        TDialogAnswererScope ok([&](TDialogRequest& r) {
            refusals << r.Text;
            r.Result = mrOk;
            return true;
        });
        StartWholeProgram({bad});
        ASSERT_TRUE(iconmain);
        iconmain->Timer3Timer(nullptr);
        QCoreApplication::processEvents();
    }
    void TearDown() override
    {
        FreeEveryForm();
        SetProgramFolder(QString());
    }
    QTemporaryDir dir;
    QStringList refusals;
};

} // namespace

// Once that project is closed, nothing is open, and no key or command acts on a picture.
TEST_F(StartedWithARefusedFile, NoKeyOrCommandActsOnAPicture)
{
    EXPECT_FALSE(refusals.isEmpty()) << "the file was not refused";
    TForm* first = FindForm("iconview1");
    ASSERT_TRUE(first);
    EXPECT_EQ(first->Caption(), "Project 1");
    EXPECT_EQ(iconmain->ActiveDocumentName, first->objectName());
    QStringList asked;
    TDialogAnswererScope person(NotingAndRefusing(asked));
    ASSERT_TRUE(ClickComponentByName(iconmain, "Close1"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    ASSERT_FALSE(FindForm("iconview1"));
    asked.clear();
    ExpectNothingActs(QImage(), nullptr, asked, false);
}

namespace {

QRgb Readout()
{
    return qRgb(iconmain->EditText("colorr").toInt(), iconmain->EditText("colorg").toInt(), iconmain->EditText("colorb").toInt());
}

} // namespace

// Red picked on a 16-colour document, then a new two-colour document and back: the swatch and its
// readout show, on each document, the colour its next stroke draws.
TEST_F(NothingInSight, TheSwatchShowsWhatTheNextStrokeDraws)
{
    InstallPatterns(dir.path());
    Tnewiconview* sixteen = NewProject("iconsize32", "iconcolor16");
    ASSERT_TRUE(sixteen);
    // Pattern 98, solid red: the second cell of the thirteenth row.
    iconmain->color16MouseDown(nullptr, mbLeft, {}, 12 + 6, 12 * 12 + 6);
    iconmain->color16MouseUp(nullptr, mbLeft, {}, 12 + 6, 12 * 12 + 6);
    const struct {
        const char* Step;
        std::function<Tnewiconview*()> Front;
    } steps[] = {
        {"the red picked", [&] { return sixteen; }},
        {"a new two-colour document", [&] { return NewProject("iconsize32", "iconcolor1"); }},
        {"back on the 16-colour document", [&] {
             ClickTitleBar(sixteen);
             return sixteen;
         }},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.Step);
        Tnewiconview* front = step.Front();
        ASSERT_TRUE(front);
        LetEventsRun();
        Fill(front, qRgb(128, 128, 128));
        const QRgb swatch = *qobject_cast<TImage32*>(iconmain->FindComponent("up"))->Bitmap()->PixelAddress(3, 3) | 0xFF000000u;
        ASSERT_TRUE(ClickComponentByName(iconmain, "tool_1")); // pencil
        StrokeAlongRow(front, 10, 2, 12);
        const QImage drawn = Picture(front);
        for (int cx = 2; cx < 12; ++cx)
            ASSERT_EQ(drawn.pixel(cx, 10) | 0xFF000000u, swatch) << "the stroke drew another colour at " << cx;
        EXPECT_EQ(Readout(), swatch) << "the readout names another colour";
    }
}

// A click on the empty part of the format list, or on the format shown, keeps the zoom the user
// chose: the next stroke lands on the pixels aimed at.
TEST_F(NothingInSight, AClickThatChoosesNoOtherSizeKeepsTheZoom)
{
    AddFormat(doc, "icon32", "size32");
    qobject_cast<TCustomListBox*>(doc->MyListBox1)->SetItemIndex(0);
    ASSERT_TRUE(ClickComponentByName(doc, "BitBtn46"));
    ASSERT_EQ(doc->CurrentWidth, 48);
    ASSERT_TRUE(ClickComponentByName(iconmain, "ToolButton13")); // zoom in
    ASSERT_TRUE(ClickComponentByName(iconmain, "ToolButton13"));
    const int zoom = doc->Zoom;
    auto* list = qobject_cast<QWidget*>(doc->MyListBox1);
    QWidget* viewport = list->findChild<QAbstractItemView*>() ? list->findChild<QAbstractItemView*>()->viewport() : list;
    QTest::mouseClick(viewport, Qt::LeftButton, {}, QPoint(10, viewport->height() - 3));
    LetEventsRun();
    EXPECT_EQ(doc->Zoom, zoom) << "a click on the empty part of the list changed the zoom";
    ASSERT_TRUE(ClickComponentByName(doc, "BitBtn46"));
    EXPECT_EQ(doc->Zoom, zoom) << "a click on the format shown changed the zoom";
    // Another size fits the window again.
    qobject_cast<TCustomListBox*>(doc->MyListBox1)->SetItemIndex(1);
    ASSERT_TRUE(ClickComponentByName(doc, "BitBtn46"));
    EXPECT_EQ(doc->CurrentWidth, 32);
    EXPECT_NE(doc->Zoom, zoom);
}

// The main window's caption buttons stand for a maximised document in front: they stay after a
// close answered Cancel, and go when the document is restored to its window.
TEST_F(NothingInSight, TheCaptionButtonsFollowTheMaximisedDocument)
{
    const auto shown = [] {
        int n = 0;
        for (const char* name : {"minok", "mnook", "clsok"})
            n += iconmain->FindComponent(QLatin1String(name))->property("Visible").toBool();
        return n;
    };
    doc->SetWindowState(wsMaximized);
    LetEventsRun();
    ASSERT_EQ(shown(), 3);
    {
        TDialogAnswererScope person([](TDialogRequest& r) {
            r.Result = mrCancel;
            return true;
        });
        ASSERT_TRUE(ClickComponentByName(iconmain, "cls"));
    }
    LetEventsRun();
    ASSERT_TRUE(Document(1));
    EXPECT_EQ(shown(), 3) << "Cancel at the close question hid the buttons of the document still maximised";
    doc->SetWindowState(wsNormal);
    LetEventsRun();
    EXPECT_EQ(shown(), 0) << "the buttons outlived the maximised document";
}
