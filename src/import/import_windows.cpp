/*
 * Connects the main window's ways of opening files to the import windows and binds its disk search
 * and capture commands. InstallImportWindows installs a file-host maker: it gives the main
 * window's file host when iconmain exists, else one over the editor state. It also installs hooks
 * that open a picture import window, a library import window or a multi-frame viewer, plus a
 * receiver for the exchange bitmap. Every window made here becomes an MDI child only when iconmain
 * is set. Windows placed over the document area sit at (-4, -2) and take the template document's
 * size, found through a fresh file host. The viewer is sized before its frames are split and is
 * thrown away when the split fails or throws.
 */
#include "import/import_windows.h"

#include "document/command_dialog.h"
#include "document/editor_state.h"
#include "document/newiconview.h"
#include "import/loadimagedorv.h"
#include "import/openimage.h"
#include "import/searchimage.h"
#include "import/selectimage.h"
#include "framework/menus.h"
#include "mainwindow/file_host.h"
#include "mainwindow/iconmain.h"
#include "mainwindow/iconmain_files.h"
#include "mainwindow/photoshop_exchange.h"
#include "mainwindow/work_area_windows.h"

#include <QFileInfo>
#include <QRect>

namespace {

// Where a window goes over the document area: the template document gives its size.
QRect OverDocuments(TForm* window)
{
    // Starts at the window's own size, so the window keeps it when no template document is found.
    QRect bounds(-4, -2, window->Width(), window->Height());
    // A new host on each call; before InstallImportWindows sets the maker, MakeImportFileHost
    // falls back on a host over the editor state.
    std::unique_ptr<TFileHost> host = MakeImportFileHost();
    if (TForm* tmpl = host->FindDocument(QStringLiteral("newiconview")))
        bounds.setSize(QSize(tmpl->Width(), tmpl->Height()));
    return bounds;
}

void ShowOverDocuments(TForm* window)
{
    ShowInWorkArea(*window, OverDocuments(window));
}

void OpenPicture(const QString& path, const QString& userFile)
{
    OpenImportWindow(path, 0, userFile);
}

void OpenLibrary(const QString& path)
{
    // The constructor makes this window the one the global loadimagedorv names.
    auto* window = new Tloadimagedorv;
    if (iconmain)
        window->SetFormStyle(fsMDIChild);
    // Shown before the library is read; OpenIconLibraryFile closes the window again when the file
    // gives no icon.
    ShowOverDocuments(window);
    window->OpenIconLibraryFile(path);
}

void OpenViewer(const QString& path, int number, bool asGlobal, const QString& caption)
{
    auto* viewer = new Topenimage;
    // Only a viewer opened as global becomes the one ViewerExists reports; any other gets a
    // numbered object name instead, e.g. number 3 gives openimage3.
    if (asGlobal)
        openimage = viewer;
    else
        viewer->setObjectName(QStringLiteral("openimage") + QString::number(number));
    viewer->ViewerNumber = number;
    if (iconmain)
        viewer->SetFormStyle(fsMDIChild);
    // Sized before the split, which shows the first picture at the zoom that fits the window.
    const QRect bounds = OverDocuments(viewer);
    // The bounds are applied before the split because the split shows the first picture at the
    // zoom that fits them.
    viewer->SetBounds(bounds.x(), bounds.y(), bounds.width(), bounds.height());
    bool split = false;
    try {
        // The suffix is compared without case, so "a.GIF" splits into GIF frames and any other
        // extension into image pages.
        split = QFileInfo(path).suffix().compare(QLatin1String("gif"), Qt::CaseInsensitive) == 0
                    ? viewer->ExtractGifFrames(path)
                    : viewer->ExtractImagePages(path);
    } catch (...) {
        // The error goes on to be shown; the viewer it leaves half made does not stay behind.
        viewer->deleteLater();
        throw;
    }
    // A false result throws the viewer away without showing it.
    if (!split) {
        viewer->deleteLater();
        return;
    }
    // An empty caption keeps the viewer's own.
    if (!caption.isEmpty())
        viewer->SetCaption(caption);
    ShowInWorkArea(*viewer, bounds);
}

} // namespace

Tloadimagedorv* OpenImportWindow(const QString& path, int sourceCode, const QString& userFile)
{
    auto* window = new Tloadimagedorv;
    if (iconmain)
        window->SetFormStyle(fsMDIChild);
    // Picture import windows have a fixed place and size rather than the document area's.
    ShowInWorkArea(*window, QRect(50, 50, 682, 461));
    // Shown before the picture is read; OpenPictureFile closes this window again when the picture
    // is refused.
    window->OpenPictureFile(path, sourceCode, userFile);
    return window;
}

void EditGifFrame(const QString& bitmapFile)
{
    Tloadimagedorv* window = OpenImportWindow(bitmapFile, 0);
    // The grid is found by name; when it is not found, the window opens unchanged.
    if (QObject* grid = window->FindComponent(QStringLiteral("DrawGrid1"))) {
        grid->setProperty("RowCount", 6);
        grid->setProperty("Visible", false);
    }
}

void InstallImportWindows()
{
    SetImportFileHostMaker([]() -> std::unique_ptr<TFileHost> {
        // With a main window the host works on its documents; without one it works on the editor
        // state, which must exist.
        if (iconmain)
            return std::make_unique<TIconmainFiles>(*iconmain);
        return std::make_unique<TFileHost>(*RequiredEditorState());
    });
    TFileWindowHooks hooks;
    hooks.OpenPicture = OpenPicture;
    hooks.OpenLibrary = OpenLibrary;
    hooks.OpenViewer = OpenViewer;
    // Reports whether a global viewer is open, as registered by OpenViewer with asGlobal.
    hooks.ViewerExists = [] { return openimage != nullptr; };
    SetFileWindowHooks(std::move(hooks));
    // The Photoshop exchange bitmap shows with the format grid of six rows.
    SetExchangeReceiver([](const QString& path, int source) {
        // Same window and geometry as OpenImportWindow, but the grid is made visible where
        // EditGifFrame hides it.
        Tloadimagedorv* window = OpenImportWindow(path, source);
        if (QObject* grid = window->FindComponent(QStringLiteral("DrawGrid1"))) {
            grid->setProperty("Visible", true);
            grid->setProperty("RowCount", 6);
        }
    });
}

namespace {

void Bind(Ticonmain* main, const char* name, std::function<void()> action)
{
    // A name that finds neither a control nor a menu item binds nothing, silently.
    QObject* c = main->FindComponent(QLatin1String(name));
    // The action is captured by value, so the handler keeps working after Bind returns.
    if (auto* control = qobject_cast<TControl*>(c))
        control->OnClick = [action](TObject*) { action(); };
    else if (auto* item = qobject_cast<TMenuItem*>(c))
        item->OnClick = [action](TObject*) { action(); };
}

} // namespace

void ShowDiskSearch()
{
    auto* window = new Tsearchimage;
    if (iconmain)
        window->SetFormStyle(fsMDIChild);
    // The skin is taken before showing, so the window appears already styled.
    TakeMainWindowSkin(*window);
    ShowOverDocuments(window);
}

void InstallImportCommands(Ticonmain* main)
{
    // A null main window leaves every command unbound.
    if (!main)
        return;
    Bind(main, "ToolButton21", ShowDiskSearch);
    Bind(main, "OntheComputer1", ShowDiskSearch);
    Bind(main, "ToolButton19", StartCaptureTool);
    Bind(main, "CaptureTool1", StartCaptureTool);
}
