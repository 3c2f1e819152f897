/*
 * Carries the floating piece through its life: Lift or Paste, any number of MoveTo calls, then
 * LandInto, PutBack or Discard. Each of these first or last goes through Clear, which disposes the
 * picture and resets the state to no origin. On Undo, TakeBack stores its own copies of the
 * piece's picture and of the bitmap under it, tagged with a format and state number. ComesBackAt
 * matches those tags, and BringBack swaps the stored state back in and hands the under-bitmap to
 * the caller.
 */
#include "document/floating_piece.h"

#include "document/selection.h"

#include <utility>

TFloatingPiece::~TFloatingPiece()
{
    Clear(now_);
    ForgetTakenBack();
}

void TFloatingPiece::Clear(TState& state)
{
    GdipDisposeImage(state.Picture);
    state = TState();
}

TSize TFloatingPiece::Size() const
{
    return ImageSize(now_.Picture);
}

void TFloatingPiece::Lift(GpBitmap* format, const TRect& cells)
{
    Clear(now_);
    // If the copy fails, the piece stays empty, because Clear has already run.
    GpBitmap* picture = CopyCells(format, cells, true);
    if (!picture)
        return;
    now_.Origin = TOrigin::Lifted;
    now_.Picture = picture;
    now_.Cells = cells;
    now_.LiftedFrom = cells;
}

void TFloatingPiece::Paste(GpImage* picture, bool atItsSize)
{
    Clear(now_);
    if (!picture)
        return;
    now_.Origin = TOrigin::Pasted;
    now_.Picture = picture;
    const TSize size = ImageSize(picture);
    // A pasted piece lies at the origin at its picture's size: a 10 x 6 picture covers
    // (0,0)-(10,6).
    now_.Cells = Rect(0, 0, size.cx, size.cy);
    now_.AtItsSize = atItsSize;
}

void TFloatingPiece::MoveTo(int left, int top)
{
    const TSize size = ImageSize(now_.Picture);
    now_.Cells = Rect(left, top, left + size.cx, top + size.cy);
}

void TFloatingPiece::LandInto(GpBitmap* format)
{
    if (Floats())
        CompositeInto(format, now_.Picture, now_.Cells.Left, now_.Cells.Top);
    Clear(now_);
}

bool TFloatingPiece::PutBack(GpBitmap* format)
{
    const bool lifted = Lifted();
    if (lifted)
        CompositeInto(format, now_.Picture, now_.LiftedFrom.Left, now_.LiftedFrom.Top);
    Clear(now_);
    return lifted;
}

void TFloatingPiece::Discard()
{
    Clear(now_);
}

void TFloatingPiece::TakeBack(GpBitmap* under, int f, int state)
{
    ForgetTakenBack();
    if (!Floats() || !under)
        return;
    kept_ = now_;
    // kept_ = now_ copied only the pointer. The clone gives kept_ a picture of its own, so a later
    // Clear(now_) cannot dispose it.
    kept_.Picture = CloneImage(now_.Picture);
    keptUnder_ = CloneImage(under);
    keptFormat_ = f;
    keptState_ = state;
}

bool TFloatingPiece::ComesBackAt(int f, int state, bool withItsStep) const
{
    return keptUnder_ && kept_.Origin != TOrigin::None && f == keptFormat_ && state == keptState_ &&
           kept_.StepRecorded == withItsStep;
}

GpBitmap* TFloatingPiece::BringBack()
{
    if (!keptUnder_ || kept_.Origin == TOrigin::None)
        return nullptr;
    Clear(now_);
    // exchange leaves kept_ and keptUnder_ empty, so a later ForgetTakenBack frees nothing twice.
    // The returned bitmap belongs to the caller.
    now_ = std::exchange(kept_, TState());
    GpBitmap* under = std::exchange(keptUnder_, nullptr);
    keptFormat_ = keptState_ = 0;
    return under;
}

void TFloatingPiece::ForgetTakenBack()
{
    Clear(kept_);
    GdipDisposeImage(std::exchange(keptUnder_, nullptr));
    keptFormat_ = keptState_ = 0;
}
