#include "app/start/testing_window_seams.h"

#include "framework/common_dialogs.h"
#include "imaging/bitmap/image32.h"
#include "testsupport/testdata.h"

#include <QApplication>
#include <QFile>
#include <QTest>

namespace {

class CloseWithNothingOpen : public WindowSeams {
protected:
    // A key as a person presses it, to the control with the focus or the main window.
    static void Press(Qt::Key key, Qt::KeyboardModifiers mods)
    {
        QWidget* focused = QApplication::focusWidget();
        QTest::keyClick(focused ? focused : static_cast<QWidget*>(iconmain), key, mods);
        LetEventsRun();
    }
    static QStringList Projects()
    {
        QStringList names;
        for (TForm* f : Screen->FormList())
            if (f->objectName().startsWith("iconview"))
                names << f->objectName();
        return names;
    }
    // The document is in front in the work area, where a person sees it.
    static void ExpectShown(Tnewiconview* document)
    {
        ASSERT_TRUE(document);
        EXPECT_EQ(iconmain->ActiveDocumentName, document->objectName());
        QWidget* frame = document->MdiFrame();
        ASSERT_TRUE(frame);
        EXPECT_TRUE(frame->isVisible() && document->isVisible());
        EXPECT_EQ(iconmain->ClientArea()->activeSubWindow(), frame);
        const QRect area = iconmain->ClientArea()->viewport()->rect();
        EXPECT_TRUE(area.intersects(frame->geometry())) << frame->geometry().y() << " " << frame->geometry().x();
        EXPECT_GT(document->iconview->visibleRegion().boundingRect().width(), 0);
    }
};

} // namespace

// Ctrl+W and File > Close once more than there are documents do nothing: a new project or an
// opened file afterwards shows in the work area as usual.
TEST_F(CloseWithNothingOpen, ClosingOnceTooOftenLeavesNewAndOpenWorking)
{
    const QString icon = dir.filePath("a.ico");
    ASSERT_TRUE(QFile::copy(TestDataPath("icons/pillow/hopper.ico"), icon));
    iconmain->activateWindow();
    QApplication::setActiveWindow(iconmain);
    int questions = 0;
    TDialogAnswererScope person([&](TDialogRequest& r) {
        if (r.Kind == TDialogRequest::dkOpen) {
            qobject_cast<TOpenDialog*>(r.Dialog)->SetFileName(icon);
            r.Result = 1;
            return true;
        }
        ++questions;
        r.Result = mrNo;
        return true;
    });
    const struct {
        const char* Way;
        std::function<void()> Close;
    } closes[] = {
        {"Ctrl+W", [] { Press(Qt::Key_W, Qt::ControlModifier); }},
        {"File > Close", [] { ASSERT_TRUE(ClickComponentByName(iconmain, "Close1")); }},
    };
    const struct {
        const char* Way;
        std::function<Tnewiconview*()> Make;
    } makes[] = {
        {"New", [] { return NewProject("iconsize32", "iconcolor24"); }},
        {"Open", [] {
             Press(Qt::Key_O, Qt::ControlModifier);
             return Document(iconmain->ActiveDocumentNumber);
         }},
    };
    for (const auto& close : closes)
        for (const auto& make : makes) {
            SCOPED_TRACE(std::string(close.Way) + " then " + make.Way);
            // The last document closed, with No to its question.
            for (const QString& name : Projects()) {
                qobject_cast<Tnewiconview*>(FindForm(name))->suiForm1Click(nullptr);
                Press(Qt::Key_W, Qt::ControlModifier);
            }
            ASSERT_TRUE(Projects().isEmpty());
            questions = 0;
            close.Close();
            close.Close();
            EXPECT_EQ(questions, 0);
            ExpectShown(make.Make());
        }
}
