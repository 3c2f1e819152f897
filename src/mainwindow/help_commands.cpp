/*
 * Handlers for the main window's Help menu. They open the help file at its contents and send the
 * web items to the web window. Items found in the link table use their own address-list setting,
 * while the newsletter and forum leave the list as it is. The other-products page and the
 * tip-of-the-day dialog are shown modally.
 */
#include "framework/exceptions.h"
#include "framework/forms.h"
#include "framework/menus.h"
#include "mainwindow/dialog_skin.h"
#include "mainwindow/iconmain.h"
#include "mainwindow/otherpage.h"
#include "mainwindow/web_window.h"
#include "mainwindow/welcome.h"
#include "platform/help_viewer.h"
#include "platform/program_paths.h"

#include <cerrno>
#include <cstring>

void Ticonmain::Help1Click(TObject*)
{
    const QString help = ProgramFolder() + QStringLiteral("dodozizozodazo.zed::/2_1.htm");
    // The help path is built on the program folder; when the viewer cannot show it, the error
    // gives the system's last error text and the folder the path maps to.
    if (!HtmlHelp(this, help, HH_DISPLAY_TOC, 0))
        throw Exception(QStringLiteral("The help cannot be opened: %1 (%2).")
                            .arg(QString::fromLocal8Bit(std::strerror(errno)), MapHelpPath(help).Folder));
}

void Ticonmain::SubscribeNewsletters1Click(TObject*)
{
    OpenWebPage(QLatin1String(kNewsletterPage), TAddressBox::Leave);
}

void Ticonmain::BRELNOVACommunityForum1Click(TObject*)
{
    OpenWebPage(QLatin1String(kForumPage), TAddressBox::Leave);
}

void Ticonmain::WebLinkClick(TObject* Sender)
{
    auto* item = dynamic_cast<QObject*>(Sender);
    if (const TMakerLink* link = item ? FindMakerLink(item->objectName()) : nullptr)
        OpenWebPage(link->Address, link->AddToList ? TAddressBox::ShowAndList : TAddressBox::Show);
}

void Ticonmain::OtherProducts1Click(TObject*)
{
    Totherpage* page = OtherProductsPage();
    TakeMainWindowSkin(*page);
    page->ShowModal();
}

void Ticonmain::Tipoftheday1Click(TObject*)
{
    auto* tips = new Twelcome(nullptr);
    tips->ShowModal();
    tips->Release();
}
