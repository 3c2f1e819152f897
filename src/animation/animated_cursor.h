#pragma once

// The program's own animated cursor: an animated cursor file played as a pointer of its own over
// every window of the program (program_pointer.h), one frame per step at the step's rate. It plays
// until it is stopped or replaced by another file; a pointer another command puts up meanwhile
// shows in front of it, and when that one is taken down the animation shows again, still playing.

#include "framework/program_pointer.h"

#include <QCursor>
#include <QObject>
#include <QString>
#include <vector>

class QTimer;

class TAnimatedCursor : public QObject {
    Q_OBJECT

public:
    // The one player of the program.
    static TAnimatedCursor& Instance();

    // Reads the file and starts playing it, in front of every other pointer up; raises EAniError
    // for a file that is no animated cursor, the file-open error for one that cannot be read. What
    // was shown stays then.
    void Play(const QString& fileName);
    // Takes the animation down: the pointer put up before it, or every control's own, shows again.
    void Stop();
    bool Playing() const;
    const TPointerOwner& Pointer() const { return pointer_; }
    int StepCount() const { return int(steps_.size()); }
    int CurrentStep() const { return step_; }
    // The hot spot of the step's cursor.
    QPoint HotSpot(int step) const;
    // Shows the next step (the timer does this at each step's rate).
    void Advance();

private:
    explicit TAnimatedCursor(QObject* parent = nullptr);
    void ShowStep();

    struct TStep {
        QCursor Cursor;
        int Milliseconds = 0;
    };
    std::vector<TStep> steps_;
    int step_ = 0;
    QTimer* timer_ = nullptr;
    TPointerOwner pointer_{"animated cursor under test"};
};
