#pragma once

// The piece that floats over a document's current format: pixels the selection tool lifted out of
// the picture, a paste, or a text set down. It is one piece from the moment it comes to the
// moment it lands in the picture or goes. It owns its picture and knows where it lies (image
// cells, whose top-left corner is where it lands) and, when it was lifted, where it came from.
//
// What the user sees is the format with the piece composed in where it lies, as it lands: a
// filter's preview, the tile and the dialogs that work on the picture take that picture while the
// piece keeps floating, so a command that needs the pixels takes them for its moment without the
// piece landing.
//
// Undo takes the piece back (TakeBack) and the piece keeps itself with the picture it lay over,
// so that Redo brings it back exactly as it was (BringBack); whatever the history does next
// (a new step, undone steps dropped) forgets it.

#include "framework/types.h"
#include "platform/gdip.h"

class TFloatingPiece {
public:
    enum class TOrigin { None, Lifted, Pasted };

    TFloatingPiece() = default;
    ~TFloatingPiece();
    TFloatingPiece(const TFloatingPiece&) = delete;
    TFloatingPiece& operator=(const TFloatingPiece&) = delete;

    bool Floats() const { return now_.Origin != TOrigin::None; }
    // Pixels taken out of the picture: the format holds transparency where they came from.
    bool Lifted() const { return now_.Origin == TOrigin::Lifted; }
    // A paste or a text: nothing of the format was taken.
    bool Pasted() const { return now_.Origin == TOrigin::Pasted; }
    // Its picture (null when nothing floats); the piece keeps it.
    GpImage* Picture() const { return now_.Picture; }
    TSize Size() const;
    // Where it lies, in image cells; it may reach past the format.
    const TRect& Cells() const { return now_.Cells; }
    // The cells lifted pixels came from.
    const TRect& LiftedFrom() const { return now_.LiftedFrom; }
    // A paste at its own size, rather than stretched or a text.
    bool AtItsSize() const { return now_.AtItsSize; }
    // The paste recorded the picture under it as a step of its own: Undo takes that step back
    // with the piece, and Redo brings both.
    bool StepRecorded() const { return now_.StepRecorded; }
    void SetStepRecorded(bool recorded) { now_.StepRecorded = recorded; }

    // Takes the pixels under cells out of format, which holds transparency there from now on;
    // the piece lies where they came from.
    void Lift(GpBitmap* format, const TRect& cells);
    // The picture (the piece's own from here) floats at the top-left corner of the format.
    void Paste(GpImage* picture, bool atItsSize);
    // The piece lies at cells from now on (its size stays its picture's).
    void MoveTo(int left, int top);
    // Lands in format where it lies; nothing floats afterwards.
    void LandInto(GpBitmap* format);
    // Goes without landing: lifted pixels go back where they came from (true), a paste or a
    // text goes (false, as when nothing floats).
    bool PutBack(GpBitmap* format);
    // Goes, the format untouched (its picture cut, copied or deleted).
    void Discard();

    // ---- Undo and Redo ----
    // Undo takes the piece back: it is kept, with the format's picture under it (a copy of
    // under), for Redo of format f at the state shown while it floated. Call before the piece
    // goes.
    void TakeBack(GpBitmap* under, int f, int state);
    // Whether Redo brings a piece back on format f: alone over the state shown (withItsStep
    // false), or with the step it recorded, the state that step brings (withItsStep true).
    bool ComesBackAt(int f, int state, bool withItsStep) const;
    // The piece kept floats again as it was when taken back; gives the picture it lay over (a
    // new bitmap), null when none is kept.
    GpBitmap* BringBack();
    // The piece kept is forgotten: the history went on without it.
    void ForgetTakenBack();

private:
    struct TState {
        TOrigin Origin = TOrigin::None;
        GpImage* Picture = nullptr;
        TRect Cells;
        TRect LiftedFrom;
        bool AtItsSize = false;
        bool StepRecorded = false;
    };
    static void Clear(TState& state);

    TState now_;
    // Taken back by Undo.
    TState kept_;
    GpBitmap* keptUnder_ = nullptr;
    int keptFormat_ = 0;
    int keptState_ = 0;
};
