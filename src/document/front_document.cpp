/*
 * Tracks the front, the active project window in sight, and its current format, and emits
 * TFrontWatch::Changed with the kind of change. DocumentMayHaveChanged compares what
 * DocumentInSight gives now with the identity, format and format count last recorded. THold counts
 * nested holds so changes are reported once, on the last release, and FormatMayHaveChanged queues
 * its check to the event loop so a burst of format changes yields one comparison.
 * DocumentWindowInSight finds the active form by name and refuses forms named newiconview, the
 * template and minimised windows.
 */
#include "document/front_document.h"

#include "document/editor_state.h"
#include "document/newiconview.h"
#include "framework/forms.h"

#include <utility>

TFrontWatch& TFrontWatch::Instance()
{
    // Created on first use and kept for the rest of the run.
    static TFrontWatch* watch = new TFrontWatch;
    return *watch;
}

TFrontWatch::THold::~THold()
{
    TFrontWatch& watch = Instance();
    // Only the release of the outermost hold reports; nested ones just count down.
    if (--watch.holds_ > 0)
        return;
    watch.DocumentMayHaveChanged();
    if (std::exchange(watch.picturePending_, false))
        emit watch.Changed(TFrontChange::Picture);
}

void TFrontWatch::DocumentMayHaveChanged()
{
    // Nothing is recorded while held; the last release calls back in.
    if (holds_ > 0)
        return;
    Tnewiconview* now = DocumentInSight();
    const int format = now ? now->CurrentFormat() : 0;
    const int count = now ? now->FormatCount() : 0;
    // Compared by identity: a document gone meanwhile is another front than none.
    const void* identity = now;
    if (identity == identity_ && (!now || (format == format_ && count == formatCount_)))
        return;
    const bool closed = identity_ && identity_ == closing_;
    // The same document with 3 formats before and 2 now gives FormatRemoved; the same count with
    // another current format gives Format.
    const TFrontChange change = identity != identity_  ? (closed ? TFrontChange::DocumentClosed : TFrontChange::Document)
                                : count < formatCount_ ? TFrontChange::FormatRemoved
                                                       : TFrontChange::Format;
    if (identity != identity_)
        closing_ = nullptr;
    document_ = now;
    identity_ = identity;
    format_ = format;
    formatCount_ = count;
    emit Changed(change);
}

void TFrontWatch::DocumentClosing(const Tnewiconview* document)
{
    closing_ = document;
}

void TFrontWatch::FormatMayHaveChanged(const TIconDocument& document)
{
    Tnewiconview* now = DocumentInSight();
    // One queued check at a time; calls made before it runs add nothing.
    if (!now || static_cast<const TIconDocument*>(now) != &document || formatQueued_)
        return;
    // Said once the document's work is done: a format is made current before its picture is
    // built, removed before the list shows the next one.
    formatQueued_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            formatQueued_ = false;
            DocumentMayHaveChanged();
        },
        Qt::QueuedConnection);
}

void TFrontWatch::PictureReplaced(const TIconDocument& document)
{
    Tnewiconview* now = DocumentInSight();
    if (!now || static_cast<const TIconDocument*>(now) != &document)
        return;
    if (holds_ > 0) {
        // Said after the front is compared again, when the last hold is released.
        picturePending_ = true;
        return;
    }
    DocumentMayHaveChanged();
    emit Changed(TFrontChange::Picture);
}

TForm* DocumentWindowInSight(const TEditorState* state)
{
    TForm* form = state ? FindForm(state->ActiveDocumentName) : nullptr;
    if (!form || form->objectName().compare(QLatin1String("newiconview"), Qt::CaseInsensitive) == 0)
        return nullptr;
    if (auto* doc = qobject_cast<Tnewiconview*>(form); doc && doc->IsTemplate())
        return nullptr;
    return WindowMinimised(form) ? nullptr : form;
}

bool WindowMinimised(const TForm* form)
{
    if (!form)
        return false;
    if (form->WindowState() == wsMinimized)
        return true;
    // A work-area window can be minimised through its frame while the form itself is not.
    const QWidget* frame = form->MdiFrame();
    return frame && frame->isMinimized();
}

Tnewiconview* DocumentInSight(const TEditorState* state)
{
    return qobject_cast<Tnewiconview*>(DocumentWindowInSight(state));
}

Tnewiconview* DocumentInSight()
{
    return DocumentInSight(EditorState());
}

#include "moc_front_document.cpp"
