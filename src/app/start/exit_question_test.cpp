// At exit every project asks whether to save it; each is asked with that project in front and
// active, and the one whose question is answered Cancel stays so.

#include "app/start/testing_window_seams.h"

#include <QMdiSubWindow>
#include <QSet>

TEST_F(WindowSeams, EachExitQuestionShowsItsDocumentInFront)
{
    Tnewiconview* second = NewProject("iconsize32", "iconcolorxp");
    Tnewiconview* third = NewProject("iconsize16", "iconcolor16");
    ASSERT_TRUE(second && third);
    // The first project in front, taken there while the last was maximised and then restored:
    // the others are asked about while they stand behind it.
    third->SetWindowState(wsMaximized);
    LetEventsRun();
    ClickTitleBar(doc);
    doc->suiForm1Click(doc);
    LetEventsRun();
    ASSERT_TRUE(ClickComponentByName(iconmain, "mno"));
    LetEventsRun();
    ASSERT_EQ(iconmain->ActiveDocumentName, doc->objectName());

    struct Asked {
        QString Text, InFront, Active;
    };
    std::vector<Asked> asked;
    TDialogAnswererScope person([&](TDialogRequest& r) {
        QMdiSubWindow* front = iconmain->ClientArea()->activeSubWindow();
        asked.push_back({r.Text, front ? front->widget()->objectName() : QString(), iconmain->ActiveDocumentName});
        // No for all but the last project asked about, which stays open.
        r.Result = asked.size() < 3 ? mrNo : mrCancel;
        return true;
    });
    iconmain->Close();
    LetEventsRun();
    ASSERT_EQ(asked.size(), 3u);
    // Each project once, though each question changes which one was in front last.
    QSet<QString> each;
    for (const Asked& a : asked)
        each << a.InFront;
    EXPECT_EQ(each.size(), 3);
    for (const Asked& a : asked) {
        SCOPED_TRACE(a.Text.toStdString());
        auto* document = qobject_cast<Tnewiconview*>(FindForm(a.InFront));
        ASSERT_TRUE(document);
        EXPECT_TRUE(a.Text.contains('"' + document->Caption() + '"'));
        EXPECT_EQ(a.Active, a.InFront);
    }
    // Cancel kept the program and the project last asked about, in front.
    const QString last = asked.back().InFront;
    ASSERT_TRUE(iconmain->isVisible());
    EXPECT_EQ(iconmain->ClientArea()->activeSubWindow()->widget()->objectName(), last);
    EXPECT_EQ(iconmain->ActiveDocumentName, last);
}
