#include "framework/program_pointer.h"

#include <QGuiApplication>
#include <gtest/gtest.h>

namespace {

// The shape the toolkit shows over every window; Qt::BitmapCursor stands for a picture's.
Qt::CursorShape Shown()
{
    const QCursor* cursor = QGuiApplication::overrideCursor();
    return cursor ? cursor->shape() : Qt::LastCursor;
}

} // namespace

// Each owner takes down only its own pointer, and the one put up last of those still up shows:
// a pointer taken down under another leaves the other in sight, and the last taken down gives
// every control its own cursor back.
TEST(ProgramPointer, EachOwnerTakesDownOnlyItsOwnAndTheLastPutUpShows)
{
    TPointerOwner test("test"), busy("busy"), hover("hover");
    test.PutUp(QCursor(Qt::CrossCursor));
    busy.PutUp(QCursor(Qt::WaitCursor));
    EXPECT_EQ(ShownPointerOwner(), &busy);
    EXPECT_EQ(Shown(), Qt::WaitCursor);

    // An animation's next step under another pointer changes nothing in sight.
    test.Change(QCursor(Qt::IBeamCursor));
    EXPECT_EQ(Shown(), Qt::WaitCursor);
    // Taken down in any order: what is left shows, with its latest shape.
    hover.PutUp(QCursor(Qt::PointingHandCursor));
    busy.TakeDown();
    EXPECT_EQ(Shown(), Qt::PointingHandCursor);
    hover.TakeDown();
    EXPECT_EQ(ShownPointerOwner(), &test);
    EXPECT_EQ(Shown(), Qt::IBeamCursor);

    // Put up again, a pointer comes in front of the others; taking down one that is not up, or
    // changing it, does nothing.
    busy.PutUp(QCursor(Qt::WaitCursor));
    test.PutUp(QCursor(Qt::CrossCursor));
    EXPECT_EQ(Shown(), Qt::CrossCursor);
    hover.TakeDown();
    hover.Change(QCursor(Qt::SizeAllCursor));
    EXPECT_FALSE(hover.IsUp());
    EXPECT_EQ(Shown(), Qt::CrossCursor);
    test.TakeDown();
    EXPECT_EQ(Shown(), Qt::WaitCursor);
    {
        // An owner that goes takes its pointer with it.
        TPointerOwner brief("brief");
        brief.PutUp(QCursor(Qt::SizeAllCursor));
        EXPECT_EQ(Shown(), Qt::SizeAllCursor);
    }
    EXPECT_EQ(Shown(), Qt::WaitCursor);
    busy.TakeDown();
    EXPECT_EQ(ShownPointerOwner(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr) << "no pointer left over the controls";
}
