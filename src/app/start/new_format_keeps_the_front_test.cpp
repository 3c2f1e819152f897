// A dialog's OK leaves in front the document that was there when it opened: with a number just
// typed into a box of the colour panel (the box keeps the focus), Create a New Image Format adds
// the format to the document in front and that document stays in front, whatever the kind, also
// when the kind hides the box.

#include "app/start/testing_window_seams.h"

#include "document/format_list.h"
#include "document/front_document.h"

#include <QLineEdit>
#include <QTimer>

namespace {

class NewFormatKeepsTheFront : public WindowSeams {
protected:
    // A number typed into the colour panel's box as a person types it, ended with Return: the
    // box keeps the focus.
    static void TypeIntoColourBox(const char* box, const QString& number)
    {
        iconmain->activateWindow();
        QApplication::setActiveWindow(iconmain);
        QObject* edit = iconmain->FindComponent(QLatin1String(box));
        auto* text = edit ? edit->findChild<QLineEdit*>() : nullptr;
        ASSERT_TRUE(text);
        text->setFocus(Qt::MouseFocusReason);
        text->selectAll();
        for (QChar c : number)
            QTest::keyClick(text, c.toLatin1());
        QTest::keyClick(text, Qt::Key_Return);
        LetEventsRun();
        ASSERT_EQ(QApplication::focusWidget(), text);
    }
    // Edit > Create a New Image Format, shown modally as the program shows it, its kind and size
    // chosen and OK pressed in it.
    static void CreateFormatThroughTheDialog(const char* kind, const char* size)
    {
        bool reached = false;
        std::function<void()> answer = [&] {
            auto* dialog = qobject_cast<Taddimage*>(FindForm(QStringLiteral("addimage")));
            if (!dialog || !dialog->isVisible()) {
                QTimer::singleShot(0, iconmain, answer);
                return;
            }
            reached = true;
            QApplication::setActiveWindow(dialog);
            ClickComponentByName(dialog, QLatin1String(kind));
            ClickComponentByName(dialog, QLatin1String(size));
            ClickComponentByName(dialog, "suiButton1");
        };
        QTimer::singleShot(0, iconmain, answer);
        ASSERT_TRUE(ClickComponentByName(iconmain, "CreateaNewImageFormat1"));
        LetEventsRun();
        ASSERT_TRUE(reached);
        // The window system gives the main window back its activation once the dialog is gone.
        QApplication::setActiveWindow(iconmain);
        LetEventsRun();
    }
    static QMdiSubWindow* FrameInFront() { return iconmain->ClientArea()->activeSubWindow(); }
};

} // namespace

TEST_F(NewFormatKeepsTheFront, EveryKindOfNewFormatLeavesTheSameDocumentInFront)
{
    Tnewiconview* first = doc;
    Tnewiconview* second = NewProject("iconsize16", "iconcolorxp");
    ASSERT_TRUE(second);
    LetEventsRun();
    const struct {
        const char* Kind;
        const char* Size;
        const char* Made;
    } kinds[] = {
        {"icon1", "size16", "16 * 16 - Mono"},   {"icon4", "size24", "24 * 24 - 16"},
        {"icon8", "size32", "32 * 32 - 256"},    {"icon24", "size48", "48 * 48 - 16.8M"},
        {"icon1", "size128", "128 * 128 - Mono"}, {"icon32", "size64", "64 * 64 - XP"},
    };
    for (const auto& k : kinds) {
        SCOPED_TRACE(k.Made);
        ASSERT_EQ(iconmain->ActiveDocumentName, second->objectName());
        TypeIntoColourBox("colorr", QStringLiteral("200"));
        const int formats = second->FormatCount();
        CreateFormatThroughTheDialog(k.Kind, k.Size);
        EXPECT_EQ(second->FormatCount(), formats + 1);
        EXPECT_EQ(FormatCaption(*second, second->CurrentFormat()).toStdString(), k.Made);
        EXPECT_EQ(iconmain->ActiveDocumentName, second->objectName());
        EXPECT_EQ(TFrontWatch::Instance().Document(), second) << "a preview would follow another document";
        EXPECT_EQ(FrameInFront(), second->MdiFrame());
        QWidget* focused = QApplication::focusWidget();
        EXPECT_FALSE(focused && first->isAncestorOf(focused)) << "the keys would go to the other document";
        EXPECT_EQ(iconmain->FindComponent("formaticon")->property("Caption").toString().toStdString(), k.Made);
        ClickTitleBar(second);
    }
}
