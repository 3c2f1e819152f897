#pragma once

// The front: the project whose picture the user sees (the active document, in the work area and
// not minimised) and its current format. This is the one place that says the front changed:
// another document came to the front or none is left in sight, the front document shows another
// format, or Undo or Redo replaced the picture in front. Every window that shows a value of the
// front listens to TFrontWatch::Changed and shows (or applies) the front as it is now; with no
// document in sight, document commands reach no picture.

#include <QObject>
#include <QPointer>

class TEditorState;
class TForm;
class TIconDocument;
class Tnewiconview;

enum class TFrontChange {
    Document, // another document, or none, is in sight
    DocumentClosed, // the document in front was closed; another one, or none, is in sight
    Format,   // the front document shows another format
    FormatRemoved, // the format shown was removed; the document shows another
    Picture,  // Undo or Redo replaced the picture in front
};

class TFrontWatch : public QObject {
    Q_OBJECT

public:
    static TFrontWatch& Instance();

    // What the front was when it last changed (null and 0 with no document in sight).
    Tnewiconview* Document() const { return document_; }
    int Format() const { return format_; }

    // Said by whoever brings a document to the front or takes the last one out of sight: the
    // front is what DocumentInSight() gives now.
    void DocumentMayHaveChanged();
    // Said when the document goes for good (closed), before the front passes on.
    void DocumentClosing(const Tnewiconview* document);
    // Said by the document whenever it makes a format current or loses one; heard only for the
    // document in front, once the events of the moment are handled.
    void FormatMayHaveChanged(const TIconDocument& document);
    // Said by the document when Undo or Redo replaced its current picture.
    void PictureReplaced(const TIconDocument& document);

    // While one is held, the changes are said once, when the last is released: the front is
    // told when the windows it touches (status bar, colour panel) show it whole.
    class THold {
    public:
        THold() { ++Instance().holds_; }
        ~THold();
        THold(const THold&) = delete;
        THold& operator=(const THold&) = delete;
    };

signals:
    void Changed(TFrontChange change);

private:
    int holds_ = 0;
    bool picturePending_ = false;
    bool formatQueued_ = false;
    QPointer<Tnewiconview> document_;
    const void* identity_ = nullptr;
    const void* closing_ = nullptr;
    int format_ = 0;
    int formatCount_ = 0;
};

// Whether the window is minimised, by itself or by the frame the work area gives it: out of sight.
bool WindowMinimised(const TForm* form);

// The project in sight: the active document window of the state (the program's by default) when
// it is a project that is not minimised; null with none (the template, hidden below the work
// area, is no document the user sees).
TForm* DocumentWindowInSight(const TEditorState* state);
Tnewiconview* DocumentInSight(const TEditorState* state);
Tnewiconview* DocumentInSight();
