// Escape closes every window as its close box or Close button does: the import window and the
// disk search over the documents, the help window, the capture window (which brings the main
// window back) and the cursor builder, which asks its save question first when it holds unsaved
// frames (Escape at that question is Cancel).

#include "app/xtests/layout_probe.h"
#include "app/xtests/testing_user_session.h"

#include "framework/commands.h"
#include "framework/forms.h"
#include "framework/testing_forms.h"
#include "mainwindow/iconmain.h"

#include <QFile>
#include <QMdiSubWindow>

#include <set>
#include <vector>

namespace {

using EscapeClosesWindows = UserSession;

// Where the last window shown in the work area lies, in the main window's pixels.
QRect LastWindowInWorkArea()
{
    QRect found;
    for (TForm* f : Screen->FormList())
        if (auto* frame = qobject_cast<QMdiSubWindow*>(f->MdiFrame()); frame && frame->isVisible() && f != iconmain)
            found = QRect(frame->mapTo(iconmain, QPoint(0, 0)), frame->size());
    return found;
}

// The import window (a picture opened) and the disk search stand over the documents: Escape
// closes each, and the work area shows what it showed before.
TEST_F(EscapeClosesWindows, TheWindowsOverTheDocuments)
{
    const QString picture = session.Path(QStringLiteral("files/p.png"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(BRELNOVA_TESTDATA "/bmp/html/rgb24.png"), picture));
    QRect import, search;
    QPoint searchButton;
    Measure({}, [&](InProcessProgram&) {
        searchButton = CentreOf(iconmain, "ToolButton21");
        OpenInProcess(picture);
        import = LastWindowInWorkArea();
        ASSERT_TRUE(ClickComponentByName(iconmain, "ToolButton21"));
        search = LastWindowInWorkArea();
    });
    ASSERT_FALSE(import.isEmpty()) << "the picture opened no window in the work area";
    ASSERT_FALSE(search.isEmpty()) << "the disk search opened no window in the work area";
    ASSERT_GE(searchButton.x(), 0);
    StartProgram();
    const XWindowInfo main = Shown("Brelnova Studio");

    SCOPED_TRACE("import window");
    const std::vector<uint32_t> beforeImport = SeenPart(main, import);
    x.Key("ctrl+o");
    const XWindowInfo open = InFront("Open");
    ASSERT_TRUE(open.Id);
    x.Type(picture.toStdString());
    x.Key("Return");
    ASSERT_TRUE(Gone(open, "Return"));
    ASSERT_TRUE(BackInFront(main));
    // The Open dialog's completion list keeps the keyboard grabbed until the program has seen the
    // focus reach the main window, a moment after the server moved it; a key sent in between goes
    // to the closed list.
    ASSERT_TRUE(WaitFor([&] { return x.KeyboardFree(); })) << "the keyboard stayed grabbed after the Open dialog";
    ASSERT_TRUE(WaitFor([&] { return SeenPart(main, import) != beforeImport; })) << "the import window did not show";
    x.Key("Escape");
    EXPECT_TRUE(WaitFor([&] { return SeenPart(main, import) == beforeImport; })) << "Escape left the import window open";

    SCOPED_TRACE("disk search");
    const std::vector<uint32_t> beforeSearch = SeenPart(main, search);
    Click(main, searchButton);
    ASSERT_TRUE(WaitFor([&] { return SeenPart(main, search) != beforeSearch; })) << "the disk search did not show";
    x.Key("Escape");
    EXPECT_TRUE(WaitFor([&] { return SeenPart(main, search) == beforeSearch; })) << "Escape left the disk search open";
}

// The help window and the capture window are windows of their own: Escape closes each, and the
// capture window's end brings the main window back to the front.
TEST_F(EscapeClosesWindows, TheHelpAndCaptureWindows)
{
    QPoint captureButton;
    Measure({}, [&](InProcessProgram&) { captureButton = CentreOf(iconmain, "ToolButton19"); });
    ASSERT_GE(captureButton.x(), 0);
    StartProgram();
    const XWindowInfo main = Shown("Brelnova Studio");

    std::set<unsigned long> before = ShownNow();
    x.Key("F1");
    const XWindowInfo help = NewInFront(before);
    ASSERT_TRUE(help.Id) << "F1 showed no help window; shown: " << ShownTitles();
    x.Key("Escape");
    EXPECT_TRUE(Gone(help, "Escape"));
    ASSERT_TRUE(BackInFront(main));

    before = ShownNow();
    Click(main, captureButton);
    // The tool says how it is used, the first times it starts.
    const XWindowInfo told = NewInFront(before);
    if (told.Id && told.Title == "Brelnova Studio") {
        x.Key("Return");
        Gone(told, "Return");
    }
    const XWindowInfo capture = InFront("Brelnova Studio - Capture Tool");
    ASSERT_TRUE(capture.Id) << "shown: " << ShownTitles();
    x.Key("Escape");
    EXPECT_TRUE(Gone(capture, "Escape"));
    EXPECT_TRUE(BackInFront(main)) << "the main window stayed out of sight after the capture window";
}

// The cursor builder closes on Escape as by its Close button; holding unsaved frames it asks
// first, and Escape at the question keeps it open.
TEST_F(EscapeClosesWindows, TheCursorBuilder)
{
    MenuPlace fromImage;
    Measure({}, [&](InProcessProgram&) { fromImage = MenuItemPlace(iconmain, "NewANIProjectFromCurrentImage1"); });
    ASSERT_GE(fromImage.Item.x(), 0);
    StartProgram();
    const XWindowInfo main = Shown("Brelnova Studio");

    x.Key("F3");
    XWindowInfo builder = InFront("Animation Cursor Builder");
    ASSERT_TRUE(builder.Id);
    x.Key("Escape");
    EXPECT_TRUE(Gone(builder, "Escape"));
    ASSERT_TRUE(BackInFront(main));

    // With the document's picture as a frame.
    const XWindowInfo menu = DroppedBy([&] { Click(main, fromImage.Button); });
    ASSERT_TRUE(menu.Id);
    Click(menu, fromImage.Item);
    ASSERT_TRUE(InsertsThePictureAsked());
    builder = InFront("Animation Cursor Builder");
    ASSERT_TRUE(builder.Id);
    const auto question = [&] {
        XWindowInfo found;
        WaitFor([&] {
            for (const XWindowInfo& w : x.Windows())
                if (w.Id != builder.Id && w.Id != main.Id && x.ActiveWindow() == w.Id)
                    found = w;
            return found.Id != 0;
        });
        return found;
    };
    x.Key("Escape");
    XWindowInfo asked = question();
    ASSERT_TRUE(asked.Id) << "Escape asked nothing about the unsaved frames; shown: " << ShownTitles();
    x.Key("Escape");
    ASSERT_TRUE(Gone(asked, "Escape at the question"));
    EXPECT_TRUE(Shown("Animation Cursor Builder").Id) << "Escape at the question closed the builder";
    ASSERT_TRUE(BackInFront(builder));
    x.Key("Escape");
    asked = question();
    ASSERT_TRUE(asked.Id);
    x.Key("n");
    ASSERT_TRUE(Gone(asked, "No"));
    EXPECT_TRUE(Gone(builder, "No at the question"));
}

} // namespace
