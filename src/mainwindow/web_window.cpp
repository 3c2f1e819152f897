/*
 * Routes the program's web addresses to a page. OpenWebPage hands an address and its TAddressBox
 * mode to the opener installed through SetWebWindowOpener. With none installed, it creates the one
 * Tbrelnovaforum window on first use, places it over the main window's work area, shows it and
 * navigates its TWebBrowser. The browser puts the address in a label and passes it to ShellOpen,
 * which records it and asks the desktop to open it. MakerLinks is a list built once, and
 * FindMakerLink searches it.
 */
#include "mainwindow/web_window.h"

#include "framework/dialogs.h"
#include "framework/label.h"
#include "mainwindow/iconmain.h"
#include "skin/file_theme.h"
#include "skin/theme_manager.h"

#include <QDesktopServices>
#include <QUrl>

// Set by the Tbrelnovaforum constructor and cleared by its destructor; OpenWebPage creates the
// window whenever this is null.
Tbrelnovaforum* brelnovaforum = nullptr;

namespace {
// Written before the headless check, so LastShellOpen reports the target even when nothing was
// launched.
QString lastShellOpen;

TWebWindowOpener& OpenerSlot()
{
    // One opener for the whole program; it stays an empty std::function, which tests false in
    // OpenWebPage, until SetWebWindowOpener fills it.
    static TWebWindowOpener opener;
    return opener;
}
} // namespace

void SetWebWindowOpener(TWebWindowOpener opener)
{
    OpenerSlot() = std::move(opener);
}

const TWebWindowOpener& WebWindowOpener()
{
    return OpenerSlot();
}

QList<TMakerLink>& MakerLinks()
{
    // The list is built on the first call only; entries edited through the returned reference are
    // what every later call and FindMakerLink see.
    const QString site = QLatin1String(kMakerHomePage);
    // Of the maker's sites only the downloads go into the address list; every support page and
    // the customer area do.
    static QList<TMakerLink> links{
        {QStringLiteral("BrelnovaHomepage1"), site, false},
        {QStringLiteral("BrelnovaIconStudio1"), site + QStringLiteral("iconstudio/"), false},
        {QStringLiteral("BrelnovaGifStudio1"), site + QStringLiteral("gifstudio/"), false},
        {QStringLiteral("BrelnovaCursorStudio1"), site + QStringLiteral("cursorstudio/"), false},
        {QStringLiteral("BrelnovaScreenStudio1"), site + QStringLiteral("screenstudio/"), false},
        {QStringLiteral("BrelnovaDownloads1"), site + QStringLiteral("download/"), true},
        {QStringLiteral("UpdatePage1"), site + QStringLiteral("update.htm"), true},
        {QStringLiteral("UpgradePage1"), site + QStringLiteral("upgrade.htm"), true},
        {QStringLiteral("BugReportandFeedback1"), site + QStringLiteral("feedback.htm"), true},
        {QStringLiteral("FAQPage1"), site + QStringLiteral("faq.htm"), true},
        {QStringLiteral("BrelnovaCustomerAdminArea1"), QStringLiteral("http://www.brelnova.net/"), true},
    };
    return links;
}

const TMakerLink* FindMakerLink(const QString& control)
{
    // Returns a pointer into the static list, to the first match if names repeat; "faqpage1" finds
    // the entry named "FAQPage1".
    for (const TMakerLink& link : MakerLinks())
        if (link.Control.compare(control, Qt::CaseInsensitive) == 0)
            return &link;
    return nullptr;
}

void OpenWebPage(const QString& url, TAddressBox box)
{
    // Only the installed opener receives the TAddressBox mode; the fallback path below ignores it.
    if (WebWindowOpener()) {
        WebWindowOpener()(url, box);
        return;
    }
    // The pointer is not kept here: the constructor stores the new window in brelnovaforum, so the
    // global is set by the next line.
    if (!brelnovaforum)
        new Tbrelnovaforum(nullptr);
    // Placed on every open, so the window follows the panels' current sizes.
    PlaceWebWindow(brelnovaforum);
    brelnovaforum->Show();
    brelnovaforum->WebBrowser1->Navigate(url);
}

void PlaceWebWindow(TForm* window)
{
    // Without the main window or either panel, the window keeps its current bounds.
    if (!iconmain)
        return;
    auto* palette = qobject_cast<TControl*>(iconmain->FindComponent(QStringLiteral("Panel3")));
    auto* right = qobject_cast<TControl*>(iconmain->FindComponent(QStringLiteral("Panel4")));
    if (!palette || !right)
        return;
    // With a palette 200 wide at top 30, and a right panel at left 900 and 600 high, the window
    // gets left 204, top 34, width 698 and height 598.
    window->SetLeft(palette->Width() + 4);
    window->SetTop(palette->Top() + 4);
    window->SetWidth(right->Left() - palette->Width() - 2);
    window->SetHeight(right->Height() - 2);
}

void ShellOpen(const QString& target)
{
    lastShellOpen = target;
    // QUrl::fromUserInput turns a bare host into an http address and a local path into a file URL
    // before the desktop is asked to open it.
    if (HeadlessPlatform())
        return;
    // A desktop without a program for the address would leave the command without a trace.
    if (!QDesktopServices::openUrl(QUrl::fromUserInput(target)))
        MessageBox(QStringLiteral("No program on this desktop opens \"%1\".").arg(target), QStringLiteral("Brelnova Studio"),
                   MB_OK | MB_ICONWARNING);
}

QString LastShellOpen()
{
    return lastShellOpen;
}

TWebBrowser::TWebBrowser(QWidget* owner) : TControl(owner)
{
    // The label sits 16 pixels in from the corner; Navigate sets its width on each call.
    text_ = new TLabel(this);
    text_->SetLeft(16);
    text_->SetTop(16);
    text_->SetWordWrap(true);
    text_->SetTransparent(true);
}

void TWebBrowser::Navigate(const QString& url)
{
    location_ = url;
    // Width minus 32 keeps a 16-pixel margin on both sides; at a control width of 80 the floor of
    // 100 applies.
    text_->SetWidth(std::max(100, Width() - 32));
    text_->SetCaption(QStringLiteral("The page opens in your web browser:\n") + url);
    // location_ is set before the shell call, so LocationURL reports the last address even when
    // nothing was launched.
    ShellOpen(url);
}

Tbrelnovaforum::Tbrelnovaforum(QWidget* owner) : TForm(owner)
{
    // Registration comes before LoadDefinition, which builds the form's controls from the
    // resource.
    RegisterMainWindowClasses();
    // The global points at this window while the rest of construction runs.
    brelnovaforum = this;
    LoadDefinition(QStringLiteral(":/mainwindow/brelnovaforum.wdf"));
    // If the definition has no Panel1, the cast yields null and the browser is created without a
    // parent.
    WebBrowser1 = new TWebBrowser(qobject_cast<QWidget*>(FindComponent(QStringLiteral("Panel1"))));
    WebBrowser1->setObjectName(QStringLiteral("WebBrowser1"));
    WebBrowser1->SetAlign(alClient);
    WebBrowser1->SetVisible(true);
}

Tbrelnovaforum::~Tbrelnovaforum()
{
    // A window that is no longer the registered one leaves the global alone.
    if (brelnovaforum == this)
        brelnovaforum = nullptr;
}

void Tbrelnovaforum::FormShow(TObject*)
{
    if (!iconmain)
        return;
    // The window takes the main window's theme file each time it is shown; without a main window
    // this step is skipped.
    if (auto* theme = qobject_cast<TsuiFileTheme*>(FindComponent(QStringLiteral("suiFileTheme1"))))
        theme->SetThemeFile(iconmain->MainThemeFile());
}

#include "moc_web_window.cpp"
