#pragma once

// The program's pointer: the cursor shown over every window of the program, above the cursor each
// control shows of its own. This is the one place that sets it. A command that shows one puts up
// its own, under an owner of its own, and takes down only that one; of the pointers up, the one
// put up last is shown, and with none up every control shows its own cursor again.

#include <QCursor>

class TPointerOwner {
public:
    // name says whose pointer it is, in tests and failures.
    explicit TPointerOwner(const char* name) : name_(name) {}
    // An owner that goes takes its pointer with it.
    ~TPointerOwner();
    TPointerOwner(const TPointerOwner&) = delete;
    TPointerOwner& operator=(const TPointerOwner&) = delete;

    // Puts this owner's pointer up with this shape, or brings it up again: it is shown now.
    void PutUp(const QCursor& cursor);
    // Gives this owner's pointer another shape where it stands (the next step of an animation):
    // it shows only while no pointer put up after it is up. Nothing while it is down.
    void Change(const QCursor& cursor);
    // Takes this owner's pointer down; the one put up last of those still up shows again.
    void TakeDown();
    bool IsUp() const;
    const char* Name() const { return name_; }

private:
    const char* name_;
};

// The owner whose pointer is shown; null while none is up.
const TPointerOwner* ShownPointerOwner();
