/*
 * Tests for the Help menu's web items and the other-products page, run on a main window with a
 * document. The fixture swaps the web-window opener for a recorder, so each opened address can be
 * checked along with whether it joined the address list. It restores the opener on tear-down.
 */
#include "mainwindow/otherpage.h"

#include "framework/commands.h"
#include "framework/image.h"
#include "framework/label.h"
#include "mainwindow/testing_recording_document.h"
#include "mainwindow/web_window.h"
#include "skin/controls/page_control.h"

#include <QFontMetrics>

namespace {

class HelpLinks : public MainWindowWithDocument {
protected:
    void SetUp() override
    {
        MainWindowWithDocument::SetUp();
        // Only ShowAndList counts as listed; Show and Leave both record false.
        SetWebWindowOpener([this](const QString& url, TAddressBox box) { opened << Opened{url, box == TAddressBox::ShowAndList}; });
    }
    void TearDown() override
    {
        // The recorder captures this fixture, so it must be dropped before the fixture goes.
        SetWebWindowOpener(nullptr);
        MainWindowWithDocument::TearDown();
    }
    struct Opened {
        QString Url;
        bool Listed;
        // The defaulted comparison lets whole lists of openings be compared at once.
        bool operator==(const Opened&) const = default;
    };
    QList<Opened> opened;
};

} // namespace

// Each web item of the Help menu opens its own page of the maker in the web window; of the
// sites only the downloads go into the address list, every support page and the customer area
// do.
TEST_F(HelpLinks, EachWebItemOpensItsPageListedOnlyWhereItShouldBe)
{
    // Each row holds the menu item's object name, whether its address should join the address
    // list, and how that address ends.
    const struct {
        const char* Item;
        bool Listed;
        const char* Ends;
    } rows[] = {
        {"BrelnovaHomepage1", false, "brelnova.com/"},
        {"BrelnovaIconStudio1", false, "/"},
        {"BrelnovaGifStudio1", false, "/"},
        {"BrelnovaCursorStudio1", false, "/"},
        {"BrelnovaScreenStudio1", false, "/"},
        {"BrelnovaDownloads1", true, "/"},
        {"UpdatePage1", true, "brelnova.com/update.htm"},
        {"UpgradePage1", true, "brelnova.com/upgrade.htm"},
        {"BugReportandFeedback1", true, "brelnova.com/feedback.htm"},
        {"FAQPage1", true, "brelnova.com/faq.htm"},
        {"BrelnovaCustomerAdminArea1", true, "/"},
    };
    QStringList addresses;
    for (const auto& row : rows) {
        opened.clear();
        ASSERT_TRUE(ClickComponentByName(main, row.Item)) << row.Item;
        ASSERT_EQ(opened.size(), 1) << row.Item;
        EXPECT_EQ(opened[0].Listed, row.Listed) << row.Item;
        EXPECT_TRUE(opened[0].Url.startsWith("http://www.brelnova.") && opened[0].Url.endsWith(row.Ends))
            << row.Item << " " << opened[0].Url.toStdString();
        addresses << opened[0].Url;
    }
    // removeDuplicates returns how many it dropped, so zero means every item opens a different
    // address.
    EXPECT_EQ(addresses.removeDuplicates(), 0) << addresses.join(", ").toStdString();
    // The customer area is the root of the maker's second site.
    EXPECT_FALSE(addresses.last().startsWith("http://www.brelnova.com"));
    // Nothing went through the dialog answerer: no item showed a message.
    EXPECT_TRUE(requests.isEmpty()) << requests.join('\n').toStdString();

    // Without the program's browser window the stand-in gets the page.
    SetWebWindowOpener(nullptr);
    ASSERT_TRUE(ClickComponentByName(main, "FAQPage1"));
    ASSERT_TRUE(brelnovaforum);
    // Index 9 is FAQPage1's row, so the browser form shows the same address the recorder saw.
    EXPECT_EQ(brelnovaforum->WebBrowser1->LocationURL(), addresses[9]);
}

TEST_F(HelpLinks, OtherProductsShowsFourProductsWhoseLinksOpenTheirPagesUnlisted)
{
    QStringList modal;
    // Every dialog is answered OK at once, and form names and dialog texts are recorded, so
    // ShowModal returns without a user.
    TDialogAnswererScope person([&](TDialogRequest& r) {
        if (r.Kind == TDialogRequest::dkForm)
            modal << r.Dialog->objectName();
        requests << r.Text;
        r.Result = mrOk;
        return true;
    });
    ASSERT_TRUE(ClickComponentByName(main, "OtherProducts1"));
    EXPECT_EQ(modal, QStringList{"otherpage"}) << requests.join("\n").toStdString();
    ASSERT_TRUE(otherpage);
    Totherpage* page = otherpage;
    ASSERT_TRUE(ClickComponentByName(main, "OtherProducts1"));
    // A second click reuses the page rather than building a new one.
    EXPECT_EQ(otherpage, page) << "the page is kept";
    EXPECT_EQ(page->FormStyle(), fsStayOnTop);
    EXPECT_EQ(CommandsWithoutHandler(page), QStringList());

    // Four tabs, each with its product's picture, name and a description that shows whole.
    page->Show();
    auto* tabs = qobject_cast<TsuiPageControl*>(page->FindComponent("suiPageControl1"));
    ASSERT_TRUE(tabs);
    ASSERT_EQ(tabs->PageCount(), 4);
    const char* const descriptions[] = {"Label2", "Label4", "Label8", "Label16"};
    QStringList captions;
    for (int i = 0; i < 4; ++i) {
        captions << tabs->Pages(i)->Caption();
        // Selecting the tab first makes its image visible for the check below.
        tabs->SelectPage(i);
        auto* image = qobject_cast<TImage*>(page->FindComponent(QStringLiteral("Image%1").arg(i + 1)));
        ASSERT_TRUE(image && image->isVisible()) << i;
        const QImage picture = image->grab().toImage();
        EXPECT_EQ(picture.size(), QSize(128, 128)) << i;
        // The centre and corner pixels differ, so a picture was drawn rather than a blank fill.
        EXPECT_NE(picture.pixel(64, 64), picture.pixel(2, 2)) << i;
        auto* text = qobject_cast<TLabel*>(page->FindComponent(descriptions[i]));
        ASSERT_TRUE(text) << descriptions[i];
        // The text's wrapped height at the label's width, given 10000 pixels of room, must fit
        // within the label's height, or the description is clipped.
        const QRect needed = QFontMetrics(text->font()).boundingRect(QRect(0, 0, text->Width(), 10000),
                                                                      Qt::TextWordWrap, text->Caption());
        EXPECT_LE(needed.height(), text->Height()) << descriptions[i];
    }
    EXPECT_EQ(captions, QStringList({"GIF Studio", "Cursor Studio", "Screen Studio", "Icon Studio"}));

    // The "More..." links: the hand-point cursor, and the product's page in the web window,
    // the same page its Help menu item opens, left out of the address list.
    const struct {
        const char* Link;
        const char* HelpItem;
    } links[] = {{"Label7", "BrelnovaGifStudio1"},
                 {"Label10", "BrelnovaCursorStudio1"},
                 {"Label13", "BrelnovaScreenStudio1"},
                 {"Label15", "BrelnovaIconStudio1"}};
    for (const auto& l : links) {
        auto* label = qobject_cast<TLabel*>(page->FindComponent(l.Link));
        ASSERT_TRUE(label) << l.Link;
        EXPECT_EQ(label->Caption(), "More...");
        EXPECT_EQ(label->cursor().shape(), Qt::PointingHandCursor) << l.Link;
        opened.clear();
        ClickComponent(label);
        // The link opens exactly one address, that of the matching Help item, with Listed false.
        EXPECT_EQ(opened, QList<Opened>({{FindMakerLink(l.HelpItem)->Address, false}})) << l.Link;
    }
    // The page's button closes it.
    ClickComponentByName(page, "suiButton1");
    EXPECT_FALSE(page->isVisible());
}
