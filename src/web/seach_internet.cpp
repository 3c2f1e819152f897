/*
 * Runs the image search dialog. Two radio buttons choose between two configured search services,
 * an edit holds the keywords, and the search button builds the chosen service's query address and
 * opens it in the web window, adding it to the address box's list. One dialog is kept in
 * seach_internet, set on construction and cleared on destruction, and ShowImageSearch shows that
 * one while it exists.
 */
#include "web/seach_internet.h"

#include "document/command_dialog.h"
#include "framework/controls.h"
#include "framework/dialogs.h"
#include "framework/edit.h"
#include "import/loadimagedorv.h"
#include "skin/controls/check_box.h"
#include "mainwindow/web_window.h"
#include "web/brelnovaforum.h"
#include "web/web_addresses.h"

#include <QUrl>

Tseach_internet* seach_internet = nullptr;

namespace {

template <class T> T* PartNamed(const TForm* w, const char* name)
{
    return qobject_cast<T*>(w->FindComponent(QLatin1String(name)));
}


} // namespace

Tseach_internet::Tseach_internet(QWidget* owner) : TForm(owner)
{
    RegisterImportClasses();
    RegisterWebClasses();
    LoadDefinition(QStringLiteral(":/web/seach_internet.wdf"));
    seach_internet = this;
    // The radio captions come from the configured service names, so the labels match the addresses
    // that SearchAddress uses.
    if (auto* c = PartNamed<TsuiRadioButton>(this, "click1"))
        c->SetCaption(WebAddresses().ImageSearch1Name);
    if (auto* c = PartNamed<TsuiRadioButton>(this, "click2"))
        c->SetCaption(WebAddresses().ImageSearch2Name);
}

Tseach_internet::~Tseach_internet()
{
    if (seach_internet == this)
        seach_internet = nullptr;
}

void Tseach_internet::FormShow(TObject*)
{
    TakeMainWindowSkin(*this);
}

// The keywords trimmed at both ends; empty when the edit is missing or holds only blanks.
QString Tseach_internet::Keywords() const
{
    auto* edit = PartNamed<TCustomEdit>(this, "seach");
    return edit ? TrimAddress(edit->Text()) : QString();
}

QString Tseach_internet::SearchAddress() const
{
    // Encoded, so that "&", "#" and "+" in the keywords reach the service as typed instead of
    // ending the query, starting a fragment or standing for a blank.
    const QString keywords = QString::fromLatin1(QUrl::toPercentEncoding(Keywords()));
    // The second service is used only when its button is found and ticked. Otherwise the first
    // service's address is built. For "red apple" that address is ImageSearch1 +
    // images?q=red%20apple&hl=en.
    auto* second = PartNamed<TsuiRadioButton>(this, "click2");
    if (second && second->Checked())
        return WebAddresses().ImageSearch2 + QStringLiteral("search/images?p=") + keywords
               + QStringLiteral("&csz=&ei=UTF-8&fr=FP-tab-img-t-158&cop=mss&tab=3&toggle=1");
    return WebAddresses().ImageSearch1 + QStringLiteral("images?q=") + keywords + QStringLiteral("&hl=en");
}

void Tseach_internet::suiButton1Click(TObject*)
{
    // Keywords of blanks only trim to empty, so the user gets a message and no window opens.
    if (Keywords().isEmpty()) {
        MessageBox(QStringLiteral("Please type the keywords to search for."), QStringLiteral("Brelnova Studio"),
                   MB_OK | MB_ICONINFORMATION);
        return;
    }
    web::OpenWebWindow(SearchAddress(), TAddressBox::ShowAndList);
}

void Tseach_internet::suiButton2Click(TObject*)
{
    Close();
}

void ShowImageSearch()
{
    // Makes the dialog only when none is kept, so a closed dialog comes back with its tick and
    // keywords.
    if (!seach_internet)
        new Tseach_internet;
    seach_internet->Show();
}

#include "moc_seach_internet.cpp"
