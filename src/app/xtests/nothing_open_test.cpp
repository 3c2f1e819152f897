// Closing once more than there are documents breaks nothing: the next new document shows in the
// work area as every document does.

#include "app/xtests/layout_probe.h"
#include "app/xtests/testing_user_session.h"

#include "framework/forms.h"

namespace {

using NothingOpen = UserSession;

TEST_F(NothingOpen, CloseWithNoDocumentLeavesTheNextNewDocumentShown)
{
    QPoint ok;
    Measure({}, [&](InProcessProgram& program) {
        program.WhileModal("New1", [&](TForm* dialog) { ok = CentreOf(dialog, "iconsetok"); });
    });
    StartProgram();
    const XWindowInfo main = Shown("Brelnova Studio");

    x.Key("ctrl+w");
    const XWindowInfo question = InFront("Warning");
    ASSERT_TRUE(question.Id);
    x.Key("n");
    ASSERT_TRUE(Gone(question, "No"));
    ASSERT_TRUE(WaitFor([&] { return !ShowsDocument(main); })) << "the document did not close";

    // Nothing is open: this close has nothing to do.
    x.Key("ctrl+w");
    x.Key("ctrl+n");
    const XWindowInfo create = InFront("Create a New Icon");
    ASSERT_TRUE(create.Id);
    Click(create, ok);
    ASSERT_TRUE(Gone(create, "OK"));
    EXPECT_TRUE(WaitFor([&] { return ShowsDocument(main); })) << "the new document is not shown";
}

} // namespace
