/*
 * Tests that parse the server's version text against the installed version, and that build the
 * update service's addresses from the configuration. EvaluateVersionText returns a report whose
 * Kind, Message and Release notes are checked. The address functions read the "liveupdate" server
 * setting that WriteConfiguration stores.
 */
#include "settings/update_service.h"

#include "mainwindow/configuration_file.h"
#include "mainwindow/testing_main_window.h"

namespace {

TEST(VersionText, ComparedByItsVersionField)
{
    // Each case gives the downloaded text, the expected kind and, where not null, the exact
    // message. Every case is checked against version "1.0", build "050206".
    const struct {
        const char* Text;
        TUpdateReport::TKind Kind;
        const char* Message;
    } cases[] = {
        {"  Brelnova: 10050206 Fixes the grid.\r\n", TUpdateReport::NoUpdate,
         "No Update Found.\r\n\r\nPlease read New Release for other release information."},
        {"Brelnova: 11060101 New tools.", TUpdateReport::NewVersion,
         "New Full-Working Version: V1.1+ (Build 60101 ) Found !\r\n\r\nPlease read New Release for more details."},
        // An older version on the server is no update.
        {"Brelnova: 09991231 Old.", TUpdateReport::NoUpdate, nullptr},
        {"abc", TUpdateReport::Unreadable, nullptr},
        {"<html><body>Not Found</body></html>", TUpdateReport::Unreadable, nullptr},
        {"", TUpdateReport::Unreadable, nullptr},
    };
    for (const auto& c : cases) {
        const TUpdateReport r = EvaluateVersionText(c.Text, "1.0", "050206");
        EXPECT_EQ(r.Kind, c.Kind) << c.Text;
        // A null Message leaves the report's text unchecked and tests only its kind.
        if (c.Message) {
            EXPECT_EQ(r.Message, c.Message) << c.Text;
        }
    }
    // The notes run from position 20 of the trimmed text to its end, with or without blanks
    // around the text.
    EXPECT_EQ(EvaluateVersionText("Brelnova: 11060101 New tools.", "1.0", "050206").Release,
              "Product: Brelnova Studio\r\nNew tools.");
    EXPECT_EQ(EvaluateVersionText("  Brelnova: 10050206 Fixes the grid.\r\n", "1.0", "050206").Release,
              "Product: Brelnova Studio\r\nFixes the grid.");
}

class ServiceAddress : public MainWindowTest {};

TEST_F(ServiceAddress, FromTheConfigurationWithItsPort)
{
    // With no server configured, the default root is used. A configured http server keeps its port
    // and path, and the file names are appended to it.
    EXPECT_EQ(UpdateVersionTextUrl().toString(), "http://www.brelnova.com/rozazuvidodiro.txt");
    WriteConfiguration("liveupdate", "server", "http://127.0.0.1:8123/upd");
    EXPECT_EQ(UpdateVersionTextUrl().toString(), "http://127.0.0.1:8123/upd/rozazuvidodiro.txt");
    EXPECT_EQ(UpdateDetailsUrl().toString(), "http://127.0.0.1:8123/upd/update.htm");
    // A root that is not http is ignored, and the default root comes back.
    WriteConfiguration("liveupdate", "server", "ftp://x/");
    EXPECT_EQ(UpdateServiceRoot().toString(), "http://www.brelnova.com/");
}

} // namespace
