/*
 * A window listing other products, where clicking a label opens that product's web page, looked up
 * by its Help menu item name, and the button closes the window. OtherProductsPage keeps a single
 * instance through the otherpage pointer.
 */
#include "mainwindow/otherpage.h"

#include "mainwindow/dialog_skin.h"
#include "mainwindow/iconmain.h"
#include "mainwindow/web_window.h"

Totherpage* otherpage = nullptr;

Totherpage* OtherProductsPage()
{
    // The constructor stores itself in otherpage, so the pointer is set by the time this returns.
    if (!otherpage)
        new Totherpage(nullptr);
    return otherpage;
}

Totherpage::Totherpage(QWidget* owner) : TForm(owner)
{
    RegisterMainWindowClasses();
    LoadDefinition(QStringLiteral(":/mainwindow/otherpage.wdf"));
    otherpage = this;
    KeepDialogTitleButtons(*this, false);
    KeepAsSecondaryWindow(*this);
}

Totherpage::~Totherpage()
{
    // Only the registered instance clears the pointer, so destroying another one leaves it in
    // place.
    if (otherpage == this)
        otherpage = nullptr;
}

void Totherpage::FormShow(TObject*)
{
    TakeMainWindowSkin(*this);
}

namespace {

// A product's page is the one the Help menu names it by; the page's links leave the web
// window's address list as it is.
void OpenProductPage(const char* helpItem)
{
    // An item with no link opens nothing.
    if (const TMakerLink* link = FindMakerLink(QLatin1String(helpItem)))
        OpenWebPage(link->Address, TAddressBox::Show);
}

} // namespace

void Totherpage::Label7Click(TObject*)
{
    OpenProductPage("BrelnovaGifStudio1");
}

void Totherpage::Label10Click(TObject*)
{
    OpenProductPage("BrelnovaCursorStudio1");
}

void Totherpage::Label13Click(TObject*)
{
    OpenProductPage("BrelnovaScreenStudio1");
}

void Totherpage::Label15Click(TObject*)
{
    OpenProductPage("BrelnovaIconStudio1");
}

void Totherpage::suiButton1Click(TObject*)
{
    Close();
}

#include "moc_otherpage.cpp"
