/*
 * Builds the web window from its definition file, puts a browser view into its BrowserPanel when
 * the form is created, and turns the view's start, progress and finish signals into text in two
 * status panels. Addresses reach the view in two ways. ShowAddress checks the address with a
 * message, sets the address box and then navigates. Navigate checks quietly and only navigates.
 * OpenWebWindow makes the window at most once and sends each opener through one of these. The
 * window in use is kept in brelnovaforum, set by the constructor and cleared by the destructor.
 * settingAddress_ stops the box's own change handler from navigating a second time.
 */
#include "web/brelnovaforum.h"

#include "document/command_dialog.h"
#include "framework/combo_box.h"
#include "framework/controls.h"
#include "framework/dialogs.h"
#include "framework/menus.h"
#include "framework/string_list.h"
#include "framework/tool_bar.h"
#include "import/import_windows.h"
#include "import/loadimagedorv.h"
#include "import/selectimage.h"
#include "mainwindow/iconmain.h"
#include "mainwindow/web_window.h"
#include "skin/controls/status_bar.h"
#include "web/seach_internet.h"
#include "web/web_addresses.h"

#include <QUrl>
#include <QVBoxLayout>
#include <QWebEngineView>

namespace web {

// The window last made; null before the first one is made and after it is destroyed. OpenWebWindow
// makes a new window only while this is null.
Tbrelnovaforum* brelnovaforum = nullptr;

namespace {

// Looks up a control by its definition name; null when no control has that name or it is of
// another type.
template <class T> T* Part(const TForm* w, const char* name)
{
    return qobject_cast<T*>(w->FindComponent(QLatin1String(name)));
}

// An opener's address that the window cannot show: the user is told, and nothing opens.
bool AcceptAddress(const QString& url)
{
    if (WebAddressLoadable(url))
        return true;
    MessageBox(QStringLiteral("The web window cannot open \"%1\": it is not the address of a web page.").arg(url),
               QStringLiteral("BRELNOVA Community Forum"), MB_OK | MB_ICONWARNING);
    return false;
}

} // namespace

Tbrelnovaforum::Tbrelnovaforum(QWidget* owner) : TForm(owner)
{
    RegisterImportClasses();
    RegisterWebClasses();
    LoadDefinition(QStringLiteral(":/web/brelnovaforum.wdf"));
    // Each new window takes the global pointer, so openers reach the newest one.
    brelnovaforum = this;
}

Tbrelnovaforum::~Tbrelnovaforum()
{
    // Clears the pointer only while it still names this window, so destroying an older window
    // leaves a newer one reachable.
    if (brelnovaforum == this)
        brelnovaforum = nullptr;
}

// Adds the two status panels (widths 181 and 200), fills the address box with the sites and shows
// the start page's address, and puts the browser view into BrowserPanel with no margins before
// connecting its signals.
void Tbrelnovaforum::FormCreate(TObject*)
{
    ProgressDots = 0;
    if (auto* bar = Part<TsuiStatusBar>(this, "StatusBar2")) {
        const std::pair<const char*, int> panels[] = {{"Status : ", 181}, {"Webpage status :", 200}};
        for (const auto& [text, width] : panels) {
            TStatusPanel* p = bar->Panels()->Add();
            p->SetText(QString::fromUtf8(text));
            p->SetWidth(width);
        }
    }
    if (auto* box = Part<TCustomComboBox>(this, "suiComboBox1")) {
        for (const QString& site : WebAddresses().Sites)
            box->Items()->Add(site);
        box->SetText(WebAddresses().StartPage);
    }
    auto* host = Part<QWidget>(this, "BrowserPanel");
    WebBrowser1 = new QWebEngineView(host);
    WebBrowser1->setObjectName(QStringLiteral("WebBrowser1"));
    auto* layout = new QVBoxLayout(host);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(WebBrowser1);
    connect(WebBrowser1, &QWebEngineView::loadStarted, this, [this] {
        // Each load start clears the stop mark, so only a stop clicked during the current load
        // makes that load's failure read as stopped.
        stopped_ = false;
        WebBrowser1DownloadBegin();
    });
    // The engine reports progress from 0 to 100, so 100 is passed on as the maximum.
    connect(WebBrowser1, &QWebEngineView::loadProgress, this, [this](int p) { WebBrowser1ProgressChange(p, 100); });
    connect(WebBrowser1, &QWebEngineView::loadFinished, this, [this](bool ok) {
        // The outcome and the count are recorded before the status text changes, and the tests
        // read both.
        LastLoadOk = ok;
        ++LoadsFinished;
        WebBrowser1DownloadComplete(ok);
    });
}

void Tbrelnovaforum::FormShow(TObject*)
{
    TakeMainWindowSkin(*this);
}

// Panels count from 0: 0 holds the general status and 1 the page status. The result is empty when
// the bar is missing or the panel number is past the last panel.
QString Tbrelnovaforum::StatusText(int panel) const
{
    auto* bar = Part<TsuiStatusBar>(this, "StatusBar2");
    return bar && panel < bar->Panels()->Count() ? bar->Panels()->Items(panel)->Text() : QString();
}

void Tbrelnovaforum::SetStatus(int panel, const QString& text)
{
    // Does nothing when the bar is missing or the panel number is past the last panel.
    auto* bar = Part<TsuiStatusBar>(this, "StatusBar2");
    if (bar && panel < bar->Panels()->Count())
        bar->Panels()->Items(panel)->SetText(text);
}

QString Tbrelnovaforum::Address() const
{
    auto* box = Part<TCustomComboBox>(this, "suiComboBox1");
    return box ? box->Text() : QString();
}

QStringList Tbrelnovaforum::AddressList() const
{
    // The box's items in order; empty when the box is missing.
    QStringList out;
    auto* box = Part<TCustomComboBox>(this, "suiComboBox1");
    for (int i = 0; box && i < box->Items()->Count(); ++i)
        out << box->Items()->Strings(i);
    return out;
}

bool Tbrelnovaforum::Navigate(const QString& url)
{
    // Checks quietly, with no message, which suits the typing handler. The trimmed address goes
    // through QUrl::fromUserInput, so a bare host name is read as an http address. Without a view,
    // the check alone decides the result.
    if (!WebAddressLoadable(url))
        return false;
    if (WebBrowser1)
        WebBrowser1->setUrl(QUrl::fromUserInput(TrimAddress(url)));
    return true;
}

bool Tbrelnovaforum::ShowAddress(const QString& url, bool addToList)
{
    if (!AcceptAddress(url))
        return false;
    if (auto* box = Part<TCustomComboBox>(this, "suiComboBox1")) {
        // With addToList the address is appended even when it is already listed.
        if (addToList)
            box->Items()->Add(url);
        // The text is set with the mark raised, so suiComboBox1Change returns at once. The only
        // navigation is the Navigate call below.
        settingAddress_ = true;
        box->SetText(url);
        settingAddress_ = false;
    }
    return Navigate(url);
}

void Tbrelnovaforum::ToolButton1Click(TObject*)
{
    WebBrowser1->back();
}

void Tbrelnovaforum::ToolButton2Click(TObject*)
{
    WebBrowser1->forward();
}

void Tbrelnovaforum::ToolButton3Click(TObject*)
{
    WebBrowser1->reload();
}

void Tbrelnovaforum::ToolButton4Click(TObject*)
{
    // Marked before stop(), so the loadFinished that stopping brings reports the load as stopped
    // rather than as a page that cannot be loaded.
    stopped_ = true;
    WebBrowser1->stop();
}

void Tbrelnovaforum::ToolButton5Click(TObject*)
{
    auto* menu = Part<TPopupMenu>(this, "suiPopupMenu2");
    auto* button = Part<QWidget>(this, "ToolButton5");
    if (menu && button) {
        // Opens the sites menu at the button's lower left corner, in screen coordinates.
        const QPoint at = button->mapToGlobal(QPoint(0, button->height()));
        menu->Popup(at.x(), at.y());
    }
}

void Tbrelnovaforum::SiteClick(TObject* Sender)
{
    auto* item = dynamic_cast<TMenuItem*>(Sender);
    if (!item)
        return;
    // Menu items are named Site1, Site2 and so on. The text after the first four characters is the
    // 1-based site number, so Site3 opens Sites[2]. A name with no number reads as 0 and is
    // ignored, as is a number past the list.
    const int n = item->objectName().mid(4).toInt();
    if (n >= 1 && n <= WebAddresses().Sites.size())
        ShowAddress(WebAddresses().Sites[n - 1], false);
}

void Tbrelnovaforum::ToolButton6Click(TObject*)
{
    if (iconmain)
        iconmain->CaptureFromBrowser = 1;
    StartCaptureTool();
}

void Tbrelnovaforum::suiComboBox1Change(TObject*)
{
    // The change came from ShowAddress setting the text, and ShowAddress navigates by itself.
    if (settingAddress_)
        return;
    // A half-typed address is no reason for a message box at every letter; the status bar says it.
    if (!Navigate(Address()))
        SetStatus(1, QStringLiteral("Status: not a web address"));
}

void Tbrelnovaforum::WebBrowser1DownloadBegin()
{
    SetStatus(0, QStringLiteral("Browse webpage"));
    SetStatus(1, QStringLiteral("Status: completed"));
}

void Tbrelnovaforum::WebBrowser1DownloadComplete(bool ok)
{
    SetStatus(0, QStringLiteral("Browse webpage"));
    if (ok)
        SetStatus(1, QStringLiteral("Status: completed"));
    else
        SetStatus(1, stopped_ ? QStringLiteral("Status: stopped") : QStringLiteral("Status: the page cannot be loaded"));
}

void Tbrelnovaforum::WebBrowser1ProgressChange(int progress, int maximum)
{
    // The text gets ProgressDots + 1 dots, and then the counter grows. Starting from 0, the calls
    // show 1, 2 and up to 8 dots. The ninth call finds 8, resets the counter to 1 and shows 2
    // dots.
    if (ProgressDots > 7)
        ProgressDots = 1;
    SetStatus(0, QStringLiteral("Browse webpage"));
    SetStatus(1, QStringLiteral("Status: Load") + QString(ProgressDots + 1, QLatin1Char('.')));
    // A full load replaces the dots with the completed text; the counter still grows.
    if (progress == maximum)
        SetStatus(1, QStringLiteral("Status: Completed"));
    ++ProgressDots;
}

Tbrelnovaforum* OpenWebWindow(const QString& url, TAddressBox box)
{
    // A refused address returns the window as it was, which is null when no window has been made
    // yet, so the message comes before any window exists.
    if (!AcceptAddress(url))
        return brelnovaforum;
    // The result of new is not kept here: the constructor stores the window in brelnovaforum.
    if (!brelnovaforum)
        new Tbrelnovaforum;
    PlaceWebWindow(brelnovaforum);
    brelnovaforum->Show();
    // Leave navigates without touching the box. Show sets the box text, and ShowAndList also
    // appends the address to the list.
    if (box == TAddressBox::Leave)
        brelnovaforum->Navigate(url);
    else
        brelnovaforum->ShowAddress(url, box == TAddressBox::ShowAndList);
    return brelnovaforum;
}

} // namespace web

// Makes OpenWebWindow the opener for web links whether or not a main window is given. Only when
// one is given is its OntheInternet1 item pointed at the image search. The opener drops the window
// that OpenWebWindow returns.
void InstallWebWindows(Ticonmain* main)
{
    SetWebWindowOpener([](const QString& url, TAddressBox box) { web::OpenWebWindow(url, box); });
    if (!main)
        return;
    if (auto* item = qobject_cast<TMenuItem*>(main->FindComponent(QStringLiteral("OntheInternet1"))))
        item->OnClick = [](TObject*) { ShowImageSearch(); };
}

#include "moc_brelnovaforum.cpp"
