#include "app/start/testing_whole_program.h"

#include "framework/combo_box.h"
#include "framework/commands.h"
#include "framework/dialogs.h"
#include "framework/menus.h"
#include "framework/tool_bar.h"
#include "import/searchimage.h"
#include "mainwindow/web_window.h"
#include "skin/file_theme.h"
#include "skin/theme_manager.h"
#include "web/brelnovaforum.h"
#include "platform/gdip.h"
#include "platform/program_paths.h"

#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QTcpServer>
#include <QUrl>
#include <unistd.h>

namespace {

class CommandWalk : public WholeProgram {
protected:
    static void SetUpTestSuite()
    {
        // The browser engine's sandbox cannot run for the superuser.
        if (geteuid() == 0)
            qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    }
    void SetUp() override
    {
        WholeProgram::SetUp();
        // Web pages go to a port nothing listens on: the web window opens them for real, and
        // no test reaches the internet.
        QTcpServer closed;
        closed.listen(QHostAddress::LocalHost);
        const QString local = QStringLiteral("http://127.0.0.1:%1").arg(closed.serverPort());
        closed.close();
        realOpener = WebWindowOpener();
        ASSERT_TRUE(realOpener);
        SetWebWindowOpener([this, local](const QString& url, TAddressBox box) {
            opened << url;
            const QUrl u(url);
            realOpener(local + u.path() + QStringLiteral("?site=") + u.host(), box);
        });
    }
    void TearDown() override
    {
        SetWebWindowOpener(realOpener);
        if (iconmain && iconmain->TestIconPointer.IsUp())
            iconmain->ToolButton28Click(nullptr);
        WholeProgram::TearDown();
    }

    // Every item of the main menu and every tool button of the main window, leaves only, in the
    // order of the window's definition.
    QList<QObject*> Commands() const
    {
        QList<QObject*> controls;
        QObject* menu = iconmain->FindComponent(QStringLiteral("MainMenu1"));
        for (TMenuItem* item : iconmain->findChildren<TMenuItem*>())
            if (item->Count() == 0 && !item->IsLine() && item->GetParentMenu() == menu)
                controls << item;
        for (TToolButton* button : iconmain->findChildren<TToolButton*>())
            if (button->Style() != ToolBarTypes::tbsSeparator)
                controls << button;
        return controls;
    }

    TWebWindowOpener realOpener;
    QStringList opened;
};

QWidgetList VisibleWindows()
{
    QWidgetList shown;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible())
            shown << w;
    return shown;
}

// What a person can see of the program: the main window's controls and menu items, its editor
// state, and the document in front with its picture. Two looks differ where a command left a
// trace.
QMap<QString, QString> Look()
{
    QMap<QString, QString> look;
    for (TMenuItem* item : iconmain->findChildren<TMenuItem*>())
        look["menu " + item->objectName()] =
            item->Caption() + (item->Checked() ? " checked" : "") + (item->Enabled() ? "" : " greyed");
    for (QWidget* w : iconmain->findChildren<QWidget*>())
        if (!w->objectName().isEmpty())
            look["shown " + w->objectName()] = QString(w->isVisible() ? "shown" : "hidden") + (w->isEnabled() ? "" : " greyed");
    look["tool"] = QString::number(iconmain->CurrentTool) + " " + QString::number(iconmain->FillStyle) + " " +
                   QString::number(iconmain->PenWidth) + " " + QString::number(iconmain->LineCapStyle);
    look["document"] = iconmain->ActiveDocumentName + " of " + QString::number(iconmain->DocumentCounter);
    look["skin"] = iconmain->MainThemeFile() + " " + QString::number(iconmain->MainUIStyle());
    look["cursor"] = QString::number(iconmain->TestIconPointer.IsUp());
    look["desktop"] = QDir(DesktopFolder()).entryList(QDir::Files).join(QLatin1Char(','));
    // The file the "Recently Used:" box names, which Save writes again without a dialog.
    if (auto* box = qobject_cast<TCustomComboBox*>(iconmain->FindComponent("userfilename"))) {
        const QString file = box->ComboWidget()->currentText().trimmed();
        look["file"] = file + " " + QFileInfo(file).lastModified().toString(Qt::ISODateWithMs);
    }
    // Windows by kind, the documents' own and the main window's included.
    for (QWidget* w : QApplication::allWidgets())
        if (qobject_cast<TForm*>(w) && w->isVisible())
            look[QStringLiteral("windows ") + w->metaObject()->className()] += QLatin1Char('+');
    if (auto* d = qobject_cast<Tnewiconview*>(FindForm(iconmain->ActiveDocumentName))) {
        look["zoom"] = QString::number(d->Zoom);
        look["grid"] = QString::number(d->GridOff);
        look["formats"] = QString::number(d->FormatCount()) + " at " + QString::number(d->CurrentFormat());
        if (GpBitmap* picture = d->CurrentImage())
            look["picture"] = QString::number(qHash(QByteArray::fromRawData(
                reinterpret_cast<const char*>(GdipImageData(picture)->constBits()), int(GdipImageData(picture)->sizeInBytes()))));
        look["place"] = QString("%1 %2 %3 %4").arg(d->Left()).arg(d->Top()).arg(d->Width()).arg(d->Height());
        look["state"] = QString::number(int(d->WindowState()));
    }
    return look;
}

// The document in front gets a picture with no symmetry and every pixel different, so that
// each change of it shows.
void GivePicture()
{
    auto* d = qobject_cast<Tnewiconview*>(FindForm(iconmain->ActiveDocumentName));
    if (!d || !d->CurrentImage())
        return;
    QImage* picture = GdipImageData(d->CurrentImage());
    for (int y = 0; y < picture->height(); ++y)
        for (int x = 0; x < picture->width(); ++x)
            picture->setPixel(x, y, qRgba(x * 5, y * 5, (x * y) % 256, 255));
    d->RebuildView();
}

QStringList Changes(const QMap<QString, QString>& before, const QMap<QString, QString>& after)
{
    QStringList changed;
    for (auto it = after.cbegin(); it != after.cend(); ++it)
        if (before.value(it.key()) != it.value())
            changed << it.key();
    for (auto it = before.cbegin(); it != before.cend(); ++it)
        if (!after.contains(it.key()))
            changed << it.key();
    return changed;
}

bool SaysNotThere(const QString& text)
{
    return text.contains(QLatin1String("not available"), Qt::CaseInsensitive) ||
           text.contains(QLatin1String("started without"), Qt::CaseInsensitive) ||
           text.contains(QLatin1String("not part of this program"), Qt::CaseInsensitive);
}

// What a person sees each menu item and tool button do, in the order of the window's definition
// (each meets the state the ones before it left): the window or dialog that opens ("form" a modal
// one, "window" one that stays, "windows" one more of a kind), the question or message asked,
// the page the web window shows, or the state that changes ("picture", "zoom", "tool", "skin",
// the menu items and controls that change; ";" between ways). "greyed": the item cannot be clicked
// then.
struct TCommandEffect {
    const char* Item;
    const char* Effect;
    const char* Before = nullptr; // clicked first, so that the item has something to do
};

const TCommandEffect kCommandEffects[] = {
    {"New1", "form Tcreateico"},
    {"Open1", "open"},
    {"Import1", "open"},
    {"Save1", "save"},
    {"Saveas1", "save"},
    {"N39", "save"},
    {"Png1", "save"},
    {"SendCurrentImagetoPhotoshop1", "message Photoshop is not installed"},
    {"InstallPhotoshopPlugIn1", "form Tplugin"},
    {"N1Untitled1", "greyed"},
    {"N2Untitled1", "greyed"},
    {"N3Untitled1", "greyed"},
    {"N4Untitled1", "greyed"},
    {"N5Untitled1", "greyed"},
    {"N6Untitled1", "greyed"},
    {"N7Untitled1", "greyed"},
    {"N8Untitled1", "greyed"},
    {"N9Untitled1", "greyed"},
    {"N10Untitled1", "greyed"},
    {"PrintSetup1", "printer setup"},
    {"PrintwithPreview1", "form TListForm"},
    {"Print1", "message No printer is installed"},
    {"Undo1", "greyed"},
    {"Redo1", "greyed"},
    {"Cut1", "greyed"},
    {"Copy1", "greyed"},
    {"Paste1", "greyed"},
    {"Delete1", "greyed"},
    {"Selectall1", "shown PaintBox1;tool", "Line1"},
    {"ClearAll1", "picture"},
    {"N30", "shown PaintBox1"},
    {"addnow1", "formats"},
    {"CreateaNewImageFormat1", "form Taddimage"},
    {"Resize1", "form Tsetsize"},
    {"NewGIFProjectFromCurrentImage1", "window TAnimatorForm"},
    {"NewANIProjectFromCurrentImage1", "window Teditani"},
    {"NewIconProjectFromCurrentImage1", "windows Tnewiconview"},
    {"RemoveThisImageFormat1", "question The only image format of a project cannot be removed"},
    {"Properties1", "form Ticon_info"},
    {"N34", "windows Tmyiconshow"},
    {"LineGrid1", "grid"},
    {"Zoomin1", "zoom"},
    {"Zoomout1", "zoom"},
    {"FittoWindowZoom1", "zoom", "Zoomin1"},
    {"ShowImageFormatList1", "shown MyListBox1"},
    {"ShowListonLeft1", "shown MyListBox1"},
    {"ShowListonRight1", "menu ShowListonRight2"},
    {"Selection1", "tool", "Line1"},
    {"Pencil1", "tool"},
    {"Brush1", "tool"},
    {"PaintBucket1", "tool"},
    {"Line1", "tool"},
    {"Rectangle1", "tool"},
    {"FilledRectangle1", "tool"},
    {"Ellipse1", "tool"},
    {"FilledEllipse1", "tool"},
    {"ColorPicker1", "tool"},
    {"Text1", "window Ticonset"},
    {"N3DFrame1", "tool"},
    {"AnimationGIFBuilder1", "window TAnimatorForm"},
    {"AnimationCursorBuilder1", "window Teditani"},
    {"CaptureTool1", "message Press the Enter Key to capture the selected picture."},
    {"SetHotSpotforCursors1", "window Tsethot"},
    {"CustomizeWindowsIcons1", "form Tset_window_icon"},
    {"SetRadialAngle1", "form Txyset"},
    // A new shortcut on the desktop, or the question before one is written over.
    {"Senddasktop1", "desktop;question"},
    {"ShiftLeft1", "picture"},
    {"ShiftRight1", "picture"},
    {"ShiftUp1", "picture"},
    {"ShiftDown1", "picture"},
    {"Rotate90Right1", "picture"},
    {"Rotate90Left1", "picture"},
    {"ArbitraryRotation1", "form Tusericonset"},
    {"FlipHorizontal1", "picture"},
    {"FlipVertical1", "picture"},
    {"ile11", "window Tset_color"},
    {"ile21", "window Tset_color"},
    {"Mosaic1", "window Tset_color"},
    {"AddNoise1", "window Tset_color"},
    {"ReflectLeftRight1", "window Tset_color"},
    {"ReflectUpDown1", "window Tset_color"},
    {"Co1", "window Tset_color"},
    {"ColorBalance1", "form TuserRGBForm"},
    {"BrightnessContrast1", "window Tset_color"},
    {"weakGamma1", "window Tset_color"},
    {"GrayScale1", "window Tset_color"},
    {"SwapRedBlue1", "picture"},
    {"SwapGreenBlue1", "picture"},
    {"SwapRedGreen1", "picture"},
    {"ReplaceColors1", "form Treplace_colors"},
    {"ExchangeColors1", "form Treplace_colors"},
    {"Blur1", "window Tset_color"},
    {"Soften1", "window Tset_color"},
    {"Sharpen1", "window Tset_color"},
    {"HighPass1", "picture"},
    {"AntiAlias1", "picture"},
    {"FindEdges1", "picture"},
    {"MackEllipse1", "colour"},
    {"RippleSine1", "window Tset_color"},
    {"RippleTooth1", "window Tset_color"},
    {"RippleRandom1", "window Tset_color"},
    {"RippleTriangle1", "window Tset_color"},
    {"ShakeUpDown1", "window Tset_color"},
    {"ShakeLeftRight1", "window Tset_color"},
    {"ShakeUpLeft1", "picture"},
    {"ShakeUpRight1", "picture"},
    {"ShakeDownLeft1", "picture"},
    {"ShakeDownRight1", "picture"},
    {"Wind1", "window Tset_color"},
    {"Swirl1", "window Tset_color"},
    {"FishEye1", "window Tset_color"},
    {"exturedClass1", "window Tset_color"},
    {"Emboss11", "picture"},
    {"Emboss21", "picture"},
    {"Emboss31", "picture"},
    {"Diffuse1", "window Tset_color"},
    {"Neontrace1", "picture"},
    {"Posterize1", "window Tset_color"},
    {"Solarize1", "window Tset_color"},
    {"Africa1", "window Tset_color"},
    {"Negative1", "picture"},
    {"ButtonizeSmooth1", "window Tset_color"},
    {"ButtonizeSimple1", "window Tset_color"},
    {"ButtonizeEllipse11", "window Tset_color"},
    {"ButtonizeEllipse21", "window Tset_color"},
    {"ButtonizeEllipse31", "window Tset_color"},
    {"EditingOptions1", "form Tsetwindow"},
    {"OntheComputer1", "windows Tsearchimage"},
    {"OntheInternet1", "window Tseach_internet"},
    {"FileAssociations1", "window Tsetfile"},
    {"MacOS1", "skin"},
    {"WinXP1", "skin"},
    {"DeepBlue1", "skin"},
    {"Proteim1", "skin"},
    {"BlueGlass1", "skin"},
    {"FromOutsideFile1", "form Tset_skin"},
    {"RestoreDefault1", "skin"},
    {"Tile1", "place"},
    {"Cascade1", "place"},
    {"Help1", "message The help cannot be opened"},
    {"LiveUpdate1", "form Tliveupdate"},
    {"BrelnovaHomepage1", "web /"},
    {"BrelnovaIconStudio1", "web /iconstudio/"},
    {"BrelnovaGifStudio1", "web /gifstudio/"},
    {"BrelnovaCursorStudio1", "web /cursorstudio/"},
    {"BrelnovaScreenStudio1", "web /screenstudio/"},
    {"BrelnovaDownloads1", "web /download/"},
    {"UpdatePage1", "web /update.htm"},
    {"UpgradePage1", "web /upgrade.htm"},
    {"BugReportandFeedback1", "web /feedback.htm"},
    {"FAQPage1", "web /faq.htm"},
    {"BrelnovaCustomerAdminArea1", "web /"},
    {"OtherProducts1", "form Totherpage"},
    {"SubscribeNewsletters1", "web /subscribe.html"},
    {"BRELNOVACommunityForum1", "web /forum/"},
    {"Tipoftheday1", "form Twelcome"},
    {"About1", "form TForm36"},
    {"ToolButton1", "form Tcreateico"},
    {"ToolButton2", "open"},
    {"ToolButton3", "save;file"},
    {"ToolButton56", "form TListForm"},
    {"ToolButton5", "picture"},
    {"ToolButton6", "picture"},
    // Cut greys the commands of the selection; with nothing selected it cuts nothing to paste.
    {"ToolButton8", "menu Cut1"},
    {"ToolButton9", "greyed"},
    // With nothing cut or copied in the program, Paste is grey (Ctrl+V says why).
    {"ToolButton10", "greyed"},
    {"ToolButton11", "greyed"},
    {"ToolButton13", "zoom"},
    {"ToolButton14", "zoom"},
    {"ToolButton16", "zoom", "ToolButton13"},
    {"ToolButton17", "window TAnimatorForm"},
    {"ToolButton20", "window Teditani"},
    {"ToolButton19", "message Press the Enter Key to capture the selected picture."},
    {"ToolButton18", "window Tsethot"},
    {"ToolButton28", "cursor"},
    {"ToolButton21", "windows Tsearchimage"},
    {"ToolButton22", "form Tset_window_icon"},
    {"ToolButton23", "form Tliveupdate"},
    {"ToolButton24", "web /forum/"},
    {"ToolButton25", "message The help cannot be opened"},
    {"Close1", "question Save changes to the Brelnova Studio \"Project 2\"before closing ?"},
};

} // namespace

// The program as its start routine builds it: every menu item and tool button of the main
// window shows a person that it did its work, and none of them answers that it is not there.
TEST_F(CommandWalk, EveryMenuItemAndToolButtonDoesItsWork)
{
    QStringList answers;
    TDialogAnswererScope person([&answers](TDialogRequest& r) {
        static const char* const kinds[] = {"message", "question", "open", "save", "colour", "font", "print",
                                            "printer setup", "folder", "form"};
        answers << QString(kinds[r.Kind]) + " " +
                       (r.Kind == TDialogRequest::dkForm && r.Dialog ? r.Dialog->metaObject()->className() : r.Text);
        // Every question is declined and every dialog cancelled, so nothing is written or left.
        r.Result = r.Kind == TDialogRequest::dkMessageBox ? IDCANCEL : r.Kind == TDialogRequest::dkMessageDlg ? 2 : 0;
        if (r.Kind == TDialogRequest::dkForm)
            r.Result = 2;
        return true;
    });
    QList<QObject*> commands = Commands();
    ASSERT_GT(commands.size(), 150);
    // Leaving ends the program; closing the project goes last so the others find it.
    QObject* close = nullptr;
    for (QObject* c : commands) {
        if (c->objectName() == QLatin1String("Close1"))
            close = c;
    }
    commands.removeAll(close);
    commands << close;
    QSet<QString> walked;
    for (QObject* control : commands) {
        const QString name = control->objectName();
        if (name == QLatin1String("Exit1"))
            continue;
        SCOPED_TRACE(name.toStdString());
        EXPECT_TRUE(HasClickHandler(control));
        const TCommandEffect* row = nullptr;
        for (const TCommandEffect& r : kCommandEffects)
            if (name == QLatin1String(r.Item))
                row = &r;
        if (!row) {
            ADD_FAILURE() << "no effect is known for this item";
            continue;
        }
        walked << name;
        const QString effect = QLatin1String(row->Effect);
        if (effect == QLatin1String("greyed")) {
            EXPECT_FALSE(control->property("Enabled").toBool());
            continue;
        }
        if (row->Before)
            ClickComponentByName(iconmain, QLatin1String(row->Before));
        // Close closes the window in front of the work area: the windows the walk opened there
        // (the disk search) go first, so that it reaches the project.
        if (name == QLatin1String("Close1"))
            for (TForm* f : Screen->FormList())
                if (f != iconmain && !qobject_cast<Tnewiconview*>(f) && f->MdiFrame() && f->isVisible())
                    f->Close();
        answers.clear();
        opened.clear();
        GivePicture();
        const QWidgetList before = VisibleWindows();
        const auto look = Look();
        EXPECT_TRUE(control->property("Enabled").toBool());
        ClickComponent(control);
        QStringList seen = answers;
        for (const QString& text : answers)
            EXPECT_FALSE(SaysNotThere(text)) << text.toStdString();
        for (QWidget* w : VisibleWindows())
            if (!before.contains(w) && w != iconmain) {
                seen << QStringLiteral("window ") + w->metaObject()->className();
                w->hide();
            }
        for (const QString& url : opened)
            seen << "web " + QUrl(url).path();
        seen << Changes(look, Look());
        const QStringList ways = effect.split(QLatin1Char(';'));
        EXPECT_TRUE(std::any_of(seen.cbegin(), seen.cend(), [&](const QString& s) {
            return std::any_of(ways.cbegin(), ways.cend(), [&](const QString& way) { return s.startsWith(way); });
        }))
            << "expected: " << row->Effect << "\nseen: " << seen.join(" | ").toStdString();
    }
    for (const TCommandEffect& r : kCommandEffects)
        EXPECT_TRUE(walked.contains(QLatin1String(r.Item))) << r.Item << " is no item of the main window";
}

// The Help menu's web links reach the program's own web window, and only the downloads, the
// support pages and the customer area go into its address list.
TEST_F(CommandWalk, TheHelpMenusWebLinksOpenTheWebWindow)
{
    TDialogAnswererScope person([](TDialogRequest& r) {
        ADD_FAILURE() << r.Text.toStdString();
        r.Result = IDOK;
        return true;
    });
    const struct {
        const char* Item;
        bool Listed;
    } rows[] = {
        {"BrelnovaHomepage1", false},     {"BrelnovaIconStudio1", false}, {"BrelnovaGifStudio1", false},
        {"BrelnovaCursorStudio1", false}, {"BrelnovaScreenStudio1", false}, {"BrelnovaDownloads1", true},
        {"UpdatePage1", true},            {"UpgradePage1", true},          {"BugReportandFeedback1", true},
        {"FAQPage1", true},               {"BrelnovaCustomerAdminArea1", true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.Item);
        const int listed = web::brelnovaforum ? int(web::brelnovaforum->AddressList().size()) : -1;
        opened.clear();
        ASSERT_TRUE(ClickComponentByName(iconmain, QLatin1String(row.Item)));
        ASSERT_EQ(opened.size(), 1);
        ASSERT_TRUE(web::brelnovaforum);
        EXPECT_TRUE(web::brelnovaforum->isVisible());
        const QUrl shown(web::brelnovaforum->Address());
        EXPECT_EQ(shown.path(), QUrl(opened[0]).path());
        EXPECT_EQ(shown.query(), QStringLiteral("site=") + QUrl(opened[0]).host());
        if (listed >= 0) {
            EXPECT_EQ(web::brelnovaforum->AddressList().size(), listed + (row.Listed ? 1 : 0));
        }
        web::brelnovaforum->Close();
    }
}

namespace {

template <class T> T* Part(const TForm* form, const char* name)
{
    return qobject_cast<T*>(form->FindComponent(QLatin1String(name)));
}

} // namespace

// Each disk search is a new window over the document area, where the template document lies,
// in the main window's skin and style.
TEST_F(CommandWalk, EveryDiskSearchOpensANewWindowOverTheDocuments)
{
    TForm* templ = FindForm(QStringLiteral("newiconview"));
    ASSERT_TRUE(templ);
    ASSERT_TRUE(ClickComponentByName(iconmain, QStringLiteral("DeepBlue1")));
    QList<Tsearchimage*> windows;
    for (const char* command : {"ToolButton21", "OntheComputer1"}) {
        ASSERT_TRUE(ClickComponentByName(iconmain, QLatin1String(command)));
        ASSERT_TRUE(searchimage) << command;
        EXPECT_FALSE(windows.contains(searchimage)) << command;
        windows << searchimage;
        EXPECT_TRUE(searchimage->isVisible());
        EXPECT_EQ(QRect(searchimage->Left(), searchimage->Top(), searchimage->Width(), searchimage->Height()),
                  QRect(-4, -2, templ->Width(), templ->Height()))
            << command;
        EXPECT_EQ(Part<TsuiThemeManager>(searchimage, "suiThemeManager1")->UIStyle(), iconmain->MainUIStyle()) << command;
        EXPECT_EQ(Part<TsuiFileTheme>(searchimage, "suiFileTheme1")->ThemeFile(), iconmain->MainThemeFile()) << command;
    }
}
