#include "app/start/testing_window_seams.h"

#include "framework/common_dialogs.h"
#include "framework/testing_user_input.h"

#include <QApplication>
#include <QFileInfo>
#include <QTimer>
#include <functional>
#include <vector>

namespace {

// A key as typed, with its modifiers.
struct TTyped {
    Qt::Key Key;
    Qt::KeyboardModifiers Mods = Qt::NoModifier;
};

class DialogKeys : public WindowSeams {
protected:
    // Once the window named dialog is on screen (in its own modal loop, for a modal one), gives
    // field the focus, selects its text and types text into it, then types keys, all through
    // the window system as a person's keys arrive. Returns whether the dialog was reached, and
    // closes it when the keys left it open.
    bool TypeInto(const char* dialog, const char* field, const QString& text, const std::vector<TTyped>& keys,
                  const std::function<void()>& open)
    {
        bool reached = false;
        leftOpen = false;
        std::function<void()> type = [&] {
            TForm* form = FindForm(QLatin1String(dialog));
            if (!form || !form->isVisible()) {
                // Not shown yet: the road to it may still be on its way.
                QTimer::singleShot(0, iconmain, type);
                return;
            }
            reached = true;
            QApplication::setActiveWindow(form);
            auto* control = qobject_cast<TWinControl*>(form->FindComponent(QLatin1String(field)));
            EXPECT_TRUE(control) << field;
            if (!control)
                return form->Close();
            control->SetFocus();
            if (!text.isEmpty()) {
                TypeKey(form, Qt::Key_A, Qt::ControlModifier);
                for (QChar c : text)
                    QTest::keyClick(form->windowHandle(), c.toLatin1());
            }
            for (const TTyped& k : keys)
                TypeKey(form, k.Key, k.Mods);
            // A modal dialog goes once its loop ends; one of its own, at once.
            leftOpen = form->isVisible() && form->ModalResult() == mrNone;
            if (leftOpen)
                form->Close();
        };
        QTimer::singleShot(0, iconmain, type);
        open();
        // A window that is not modal is typed into once the program's events run.
        for (int i = 0; i < 20 && !reached; ++i)
            QCoreApplication::processEvents();
        LetEventsRun();
        return reached;
    }

    bool leftOpen = false;
};

} // namespace

// Return presses the default button of the program's dialogs and Escape their Cancel, whichever
// field has the focus, and the arrows move among the radio buttons of "Create a New Icon"; the
// keys go through the window system to the dialog, and none of them reaches the document in
// front meanwhile.
TEST_F(DialogKeys, ReturnEscapeAndArrowsInTheProgramsDialogs)
{
    // A picture that the main window's arrow keys would shift.
    QImage* image = GdipImageData(doc->CurrentImage());
    for (int y = 0; y < image->height(); ++y)
        for (int x = 0; x < image->width(); ++x)
            image->setPixel(x, y, x < 10 && y < 7 ? qRgba(200, 40 + x, 90 + y, 255) : 0);
    const QImage first = Picture(doc);
    const QString jpeg = dir.filePath(QStringLiteral("keys.jpg"));
    TDialogAnswererScope saveAs([&](TDialogRequest& r) {
        if (r.Kind != TDialogRequest::dkSave)
            return false;
        static_cast<TSaveDialog*>(r.Dialog)->SetFileName(jpeg);
        r.Result = 1;
        return true;
    });

    auto front = [] { return qobject_cast<Tnewiconview*>(FindForm(iconmain->ActiveDocumentName)); };
    auto documents = [] {
        int n = 0;
        for (TForm* f : Screen->FormList())
            n += f->objectName().startsWith(QLatin1String("iconview")) ? 1 : 0;
        return n;
    };
    auto main = [](const char* command) { return [command] { ClickComponentByName(iconmain, command); }; };
    auto inFront = [front](const char* command) { return [front, command] { ClickComponentByName(front(), command); }; };
    const std::function<QString()> projects = [&] {
        return QStringLiteral("%1 documents, %2 wide").arg(documents()).arg(front()->CurrentWidth);
    };
    // Resize scales the picture inside its format: the opaque pixels tell.
    const std::function<QString()> opaque = [&] {
        const QImage picture = Picture(front());
        int n = 0;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                n += qAlpha(picture.pixel(x, y)) == 255 ? 1 : 0;
        return QStringLiteral("%1 opaque of %2 x %3").arg(n).arg(picture.width()).arg(picture.height());
    };
    const std::function<QString()> formats = [&] { return QString::number(front()->FormatCount()); };
    const std::function<QString()> floating = [&] { return QString::number(front()->Piece.Pasted()); };
    const std::function<QString()> colour = [] { return iconmain->EditText(QStringLiteral("coloredit")); };
    const std::function<QString()> written = [&] { return QString::number(QFileInfo::exists(jpeg)); };
    struct Case {
        const char* Dialog;
        std::function<void()> Open;
        const char* Field;
        QString Text;
        std::vector<TTyped> Keys;
        std::function<QString()> Seen;
        const char* After; // nothing: what Seen shows stays as it was
        std::function<void()> Prepare = [] {};
    };
    const Case cases[] = {
        {"createico", main("New1"), "iconsize48", {}, {{Qt::Key_Down}, {Qt::Key_Return}}, projects, "2 documents, 64 wide"},
        {"createico", main("New1"), "iconsize64", {}, {{Qt::Key_Up}, {Qt::Key_Up}, {Qt::Key_Right}, {Qt::Key_Escape}}, projects, nullptr},
        {"createico", main("New1"), "iconname", "Keys", {{Qt::Key_Return}}, projects, "3 documents, 48 wide"},
        {"entercolor", main("coloredit"), "Edit1", "FF0000", {{Qt::Key_Return}}, colour, "FF0000"},
        {"entercolor", main("coloredit"), "Edit1", "00FF00", {{Qt::Key_Escape}}, colour, nullptr},
        {"addimage", inFront("addimageSHOW1"), "size16", {}, {{Qt::Key_Escape}}, formats, nullptr},
        {"addimage", inFront("addimageSHOW1"), "size16", {}, {{Qt::Key_Down}, {Qt::Key_Return}}, formats, "2"},
        {"setsize", main("Resize1"), "width", "20", {{Qt::Key_Escape}}, opaque, nullptr, [&] { Fill(front(), qRgb(9, 90, 200)); }},
        {"setsize", main("Resize1"), "width", "20", {{Qt::Key_Return}}, opaque, "480 opaque of 24 x 24"},
        {"iconset", main("Text1"), "Edit1", "Ab", {{Qt::Key_Escape}}, floating, nullptr},
        {"iconset", main("Text1"), "Edit1", "Cd", {{Qt::Key_Tab}, {Qt::Key_Return}}, floating, "1"},
        {"GifOptions", main("Saveas1"), "colorbara", {}, {{Qt::Key_Escape}}, written, nullptr},
        {"GifOptions", main("Saveas1"), "Edit1", {}, {{Qt::Key_Return}}, written, "1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.Dialog) + " with the focus on " + c.Field);
        c.Prepare();
        const QString before = c.Seen();
        ASSERT_TRUE(TypeInto(c.Dialog, c.Field, c.Text, c.Keys, c.Open));
        EXPECT_FALSE(leftOpen);
        EXPECT_EQ(c.Seen(), c.After ? QString::fromLatin1(c.After) : before);
    }

    // The paste box, on a project of its own so that the text above is not what shows.
    ASSERT_TRUE(ProjectFromActiveDocument());
    ASSERT_TRUE(ClickComponentByName(iconmain, "Selectall1"));
    ASSERT_TRUE(ClickComponentByName(iconmain, "ToolButton9"));
    for (const auto& [key, after] : {std::pair{Qt::Key_Escape, "0"}, {Qt::Key_Return, "1"}}) {
        ASSERT_TRUE(TypeInto("copyimageokok", "suiRadioButton2", {}, {{key}}, main("ToolButton10")));
        EXPECT_FALSE(leftOpen);
        EXPECT_EQ(floating(), after);
    }
    EXPECT_EQ(Picture(doc), first);
}
