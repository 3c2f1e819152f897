#include "app/start/testing_window_seams.h"

#include "document/addimage.h"
#include "document/deleteicon.h"
#include "document/my_list_box.h"
#include "mainwindow/configuration_file.h"

#include <QApplication>
#include <QKeyEvent>
#include <functional>

namespace {

class DocumentSeams : public WindowSeams {
protected:
    // List popup > "Create a New Image Format", the dialog's kind and size radios, OK.
    static void AddFormat(Tnewiconview* document, const char* kind, const char* size)
    {
        bool shown = false;
        TDialogAnswererScope person([&](TDialogRequest& r) {
            auto* dialog = qobject_cast<Taddimage*>(r.Dialog);
            if (!dialog)
                return false;
            shown = true;
            ClickComponentByName(dialog, QLatin1String(kind));
            ClickComponentByName(dialog, QLatin1String(size));
            ClickComponentByName(dialog, "suiButton1");
            r.Result = mrOk;
            return true;
        });
        ASSERT_TRUE(ClickComponentByName(document, "addimageSHOW1"));
        EXPECT_TRUE(shown);
    }
};

} // namespace

// A format added from the list popup is the chosen one at once: its entry is highlighted and the
// Delete button, the Delete key, the Edit menu and the popup each ask to remove it; adding it
// leaves the drawing colour as the user set it, on screen and in the configuration file.
TEST_F(DocumentSeams, ANewFormatIsTheChosenOneAndLeavesTheDrawingColourAlone)
{
    const QString alpha = iconmain->EditText(QStringLiteral("upa"));
    const int bar = iconmain->TrackBarPosition(QStringLiteral("colorbara"));
    ASSERT_EQ(alpha, "255");

    const struct {
        const char* Name;
        std::function<void()> Remove;
    } removers[] = {
        {"the Delete button", [] { ClickComponentByName(iconmain, "ToolButton11"); }},
        {"the Delete key",
         [] {
             QKeyEvent down(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
             QApplication::sendEvent(iconmain, &down);
         }},
        {"Edit > Remove This Image Format", [] { ClickComponentByName(iconmain, "RemoveThisImageFormat1"); }},
        {"the list popup's Remove", [this] { ClickComponentByName(doc, "RemoveImageFormat1"); }},
    };
    for (const auto& r : removers) {
        SCOPED_TRACE(r.Name);
        AddFormat(doc, "icon32", "size16");
        ASSERT_EQ(doc->FormatCount(), 2);
        EXPECT_EQ(doc->CurrentWidth, 16);
        EXPECT_EQ(iconmain->EditText(QStringLiteral("upa")), alpha);
        EXPECT_EQ(iconmain->TrackBarPosition(QStringLiteral("colorbara")), bar);
        EXPECT_TRUE(iconmain->FindComponent(QStringLiteral("colorbara"))->property("Visible").toBool());
        // What the next start reads: nothing stored yet, or the colour as it is.
        const QString storedAlpha = ReadConfiguration(QStringLiteral("up_color"), QStringLiteral("a"));
        EXPECT_TRUE(ConfigurationValueMissing(storedAlpha) || storedAlpha == alpha) << storedAlpha.toStdString();
        // The entry of the new format is drawn as the clicked one.
        EXPECT_TRUE(doc->ListClicked);
        EXPECT_EQ(doc->FormatList()->ItemIndex(), doc->CurrentFormat() - 1);

        QString asked;
        TDialogAnswererScope person([&](TDialogRequest& q) {
            auto* question = qobject_cast<Tdeleteicon*>(q.Dialog);
            if (!question)
                return false;
            asked = question->FindComponent(QStringLiteral("Label2"))->property("Caption").toString();
            ClickComponentByName(question, "suiButton1");
            q.Result = mrOk;
            return true;
        });
        r.Remove();
        EXPECT_EQ(asked, "16 * 16 - XP");
        ASSERT_EQ(doc->FormatCount(), 1);
        EXPECT_EQ(doc->CurrentWidth, 48);
    }
}
