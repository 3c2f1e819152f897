// Ctrl+S writes the file the "Recently Used:" box names. A cursor saved with Save As becomes the
// project's file whatever happens to the picture afterwards; a library or an export leaves the
// project's file as it was, and the box names that file as soon as the export is written.

#include "app/start/testing_window_seams.h"

#include "framework/combo_box.h"
#include "testsupport/testdata.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QTest>

namespace {

class DocumentFileRoad : public WindowSeams {
protected:
    // A key as a person presses it, to the control with the focus or the main window.
    static void Press(Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        iconmain->activateWindow();
        QApplication::setActiveWindow(iconmain);
        QWidget* focused = QApplication::focusWidget();
        QTest::keyClick(focused ? focused : static_cast<QWidget*>(iconmain), key, mods);
        LetEventsRun();
    }
    // One dot of the pencil on the canvas, in the colour given.
    static void Stroke(Tnewiconview* document, int cell)
    {
        ASSERT_TRUE(ClickComponentByName(iconmain, "tool_1"));
        const int z = document->Zoom;
        QTest::mouseClick(document->iconview, Qt::LeftButton, {}, QPoint(cell * z + z / 2, z / 2));
        LetEventsRun();
    }
    static QString Box()
    {
        auto* box = qobject_cast<TCustomComboBox*>(iconmain->FindComponent("userfilename"));
        return box ? box->ComboWidget()->currentText() : QString("(no box)");
    }
    // The save dialog answered with a name and an entry of "Files of type"; every other question
    // is recorded and answered No.
    struct Person {
        QString Name;
        int Entry = 1;
        QStringList Asked;
        TDialogAnswererScope Scope{[this](TDialogRequest& r) {
            if (r.Kind == TDialogRequest::dkSave) {
                Asked << QStringLiteral("a file name");
                auto* dialog = static_cast<TSaveDialog*>(r.Dialog);
                dialog->SetFileName(Name);
                dialog->SetFilterIndex(Entry);
                r.Result = 1;
                return true;
            }
            Asked << r.Text;
            r.Result = mrNo;
            return true;
        }};
    };
};

} // namespace

// New project, a dot, Ctrl+S as a.ico; F2 as c.cur under "Cursors": from then on every Ctrl+S
// writes c.cur without a question, after a dot, after New ANI and New GIF Project From Current
// Image, after an export and a library written with Save As; a.ico stays as it was.
TEST_F(DocumentFileRoad, ACursorSavedWithSaveAsIsTheFileCtrlSWrites)
{
    Tnewiconview* project = NewProject("iconsize32", "iconcolorxp");
    ASSERT_TRUE(project);
    const QString a = dir.filePath("a.ico"), c = dir.filePath("c.cur");
    Person person;
    Stroke(project, 1);
    person.Name = dir.filePath("a");
    Press(Qt::Key_S, Qt::ControlModifier);
    ASSERT_EQ(person.Asked, QStringList{"a file name"});
    ASSERT_TRUE(QFile::exists(a));
    EXPECT_EQ(Box(), a);
    const QByteArray aBytes = ReadFileBytes(a);

    person.Name = dir.filePath("c");
    person.Entry = 2;
    Press(Qt::Key_F2);
    ASSERT_TRUE(QFile::exists(c));
    EXPECT_EQ(Box(), c);
    person.Asked.clear();

    const struct {
        const char* Between;
        std::function<void()> Act;
    } roads[] = {
        {"nothing", [] {}},
        {"a dot", [&] { Stroke(project, 3); }},
        {"New ANI Project From Current Image", [&] {
             ClickComponentByName(iconmain, "NewANIProjectFromCurrentImage1");
             ClickTitleBar(project);
             Stroke(project, 5);
         }},
        {"New GIF Project From Current Image", [&] {
             ClickComponentByName(iconmain, "NewGIFProjectFromCurrentImage1");
             ClickTitleBar(project);
             Stroke(project, 7);
         }},
        {"an export with Save As", [&] {
             person.Name = dir.filePath("e.png");
             person.Entry = 9;
             Press(Qt::Key_F2);
             EXPECT_TRUE(QFile::exists(dir.filePath("e.png")));
             EXPECT_EQ(Box(), c) << "the box does not name the project's file once the export is written";
             person.Asked.clear();
             Stroke(project, 9);
         }},
        {"a library with Save As", [&] {
             person.Name = dir.filePath("l.icl");
             person.Entry = 3;
             Press(Qt::Key_F2);
             EXPECT_TRUE(QFile::exists(dir.filePath("l.icl")));
             EXPECT_EQ(Box(), c);
             person.Asked.clear();
             Stroke(project, 11);
         }},
    };
    for (const auto& road : roads) {
        SCOPED_TRACE(road.Between);
        road.Act();
        ClickTitleBar(project);
        ASSERT_EQ(iconmain->ActiveDocumentName, project->objectName());
        EXPECT_EQ(Box(), c);
        const QByteArray before = ReadFileBytes(c);
        Press(Qt::Key_S, Qt::ControlModifier);
        EXPECT_TRUE(person.Asked.isEmpty()) << person.Asked.join(" | ").toStdString();
        person.Asked.clear();
        EXPECT_EQ(ReadFileBytes(c).mid(0, 4), QByteArray("\0\0\2\0", 4));
        if (QLatin1String(road.Between) != QLatin1String("nothing")) {
            EXPECT_NE(ReadFileBytes(c), before) << "Ctrl+S did not write c.cur";
        }
        EXPECT_EQ(ReadFileBytes(a), aBytes) << "Ctrl+S wrote a.ico";
    }
}

// A new project saved only as a cursor: after a dot Ctrl+S writes it again instead of asking for
// a name.
TEST_F(DocumentFileRoad, AProjectSavedOnlyAsACursorIsSavedAgainWithoutAName)
{
    // A 16-colour format draws with the pattern pictures the program ships.
    InstallPatterns(dir.path());
    Tnewiconview* project = NewProject("iconsize16", "iconcolor16");
    ASSERT_TRUE(project);
    const QString c = dir.filePath("only.cur");
    Person person;
    person.Name = c;
    person.Entry = 2;
    Stroke(project, 1);
    Press(Qt::Key_S, Qt::ControlModifier);
    ASSERT_TRUE(QFile::exists(c));
    EXPECT_EQ(Box(), c);
    person.Asked.clear();
    const QByteArray before = ReadFileBytes(c);
    Stroke(project, 4);
    EXPECT_EQ(Box(), c);
    Press(Qt::Key_S, Qt::ControlModifier);
    EXPECT_TRUE(person.Asked.isEmpty()) << person.Asked.join(" | ").toStdString();
    EXPECT_NE(ReadFileBytes(c), before);
}
