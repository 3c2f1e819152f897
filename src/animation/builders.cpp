#include "animation/builders.h"

#include "animation/animator_form.h"
#include "animation/editani.h"
#include "animation/sethot.h"
#include "document/command_dialog.h"
#include "document/editor_state.h"
#include "document/newiconview.h"
#include "framework/dialogs.h"

void ShowGifBuilder()
{
    TAnimatorForm* form = EnsureAnimatorForm();
    form->Show();
    form->FormActivate(form);
}

void TProgramAnimationBuilders::InsertGifPicture(const QString& fileName)
{
    ShowGifBuilder();
    AnimatorForm->InsertPictureFile(fileName);
}

int TProgramAnimationBuilders::AniFrameCount()
{
    return AniBuilder()->FrameCount();
}

void TProgramAnimationBuilders::AddAniFrame(const QString& marker, const QString& mode)
{
    AddCursorFrame(marker, mode, QPoint(-1, -1));
}

void TProgramAnimationBuilders::AddCursorFrame(const QString& marker, const QString& mode, QPoint hotSpot)
{
    // The one hand-over: the document writes its format in front as the hand-off file.
    Q_UNUSED(marker);
    AniBuilder()->TakeHandOver(mode, hotSpot);
}

void TProgramAnimationBuilders::EnsureAniBuilder()
{
    AniBuilder();
}

void TProgramAnimationBuilders::ShowAniBuilder()
{
    AniBuilder()->Show();
}

bool TProgramAnimationBuilders::MayReplaceAniFrames()
{
    return !editani || editani->AskSaveChanges();
}

void TProgramAnimationBuilders::HandAniFrames(const QStringList& files, const QStringList& durations,
                                              const QList<QPoint>& hotSpots)
{
    Teditani* builder = AniBuilder();
    builder->LoadFrames(files, durations, hotSpots);
    builder->Show();
}

bool TProgramAnimationBuilders::CloseQuery()
{
    // Hidden builders keep their work too: each is asked whether it shows or not.
    return (!AnimatorForm || AnimatorForm->AskSaveChanges()) && (!editani || editani->AskSaveChanges());
}

void TProgramAnimationBuilders::ShowCursorHotSpot(const QImage& picture, const QCursor& cursor)
{
    // The hot spot of the format in front, which its cursor is written with, a pixel of its
    // image at its own size.
    QPoint hotSpot;
    QSize size;
    bool differ = false;
    if (const Tnewiconview* doc = ActiveDocument()) {
        hotSpot = doc->FormatHotSpot(doc->CurrentFormat());
        size = doc->FormatSize(doc->CurrentFormat());
        differ = doc->CursorImagesDiffer();
    } else if (const TEditorState* state = EditorState()) {
        hotSpot = QPoint(state->HotSpotX, state->HotSpotY);
    }
    HotSpotDialog()->ShowForCursor(picture, hotSpot, size, differ, cursor);
}

void InstallAnimationBuilders()
{
    static TProgramAnimationBuilders builders;
    SetAnimationBuilders(&builders);
}
