// F1 with a builder in front opens the builder's own help page, as its title bar's help button
// does, where it opened the main window's contents page ("Getting started").

#include "app/start/testing_window_seams.h"

#include "animation/animator_form.h"
#include "animation/editani.h"
#include "framework/testing_user_input.h"
#include "platform/help_viewer.h"

#include <QApplication>
#include <QDir>

TEST_F(WindowSeams, F1WithABuilderInFrontOpensTheBuildersOwnHelpPage)
{
    // The help pages beside the program: the contents and the builders' pages.
    QDir(dir.path()).mkpath(QStringLiteral("help"));
    for (const char* page : {"index.htm", "6_1.htm", "3_1.htm"}) {
        QFile file(dir.filePath(QStringLiteral("help/") + QLatin1String(page)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("<html><body><a name=\"15\">page</a></body></html>");
    }
    const struct {
        const char* command;
        const char* page;
    } builders[] = {{"AnimationGIFBuilder1", "6_1.htm"}, {"AnimationCursorBuilder1", "3_1.htm#15"}};
    for (const auto& b : builders) {
        SCOPED_TRACE(b.command);
        HtmlHelp(nullptr, QString(), HH_CLOSE_ALL, 0);
        ASSERT_TRUE(ClickComponentByName(iconmain, QLatin1String(b.command)));
        QWidget* builder = QLatin1String(b.command) == QLatin1String("AnimationGIFBuilder1") ? static_cast<QWidget*>(AnimatorForm)
                                                                                            : static_cast<QWidget*>(editani);
        ASSERT_TRUE(builder && builder->isVisible());
        QApplication::setActiveWindow(builder);
        TypeKey(builder, Qt::Key_F1);
        LetEventsRun();
        EXPECT_EQ(HelpWindowPage().toStdString(), b.page);
        builder->hide();
    }
}
