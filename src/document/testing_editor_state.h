/*
 * Installs itself as the editor state when constructed, keeping the one it displaced, and puts
 * that one back when destroyed. Every setter writes into a public map that tests read directly,
 * and every reader returns from those maps or a fixed default. Calls that have no state to keep
 * are appended to Log. RunMainCommand also forwards to OnMainCommand so a test can react to a
 * command. The lifetimes of these objects must nest, because each destructor restores only the
 * state it saw at construction.
 */
#pragma once

// An editor state for tests of the document windows: it keeps what a document writes to the main
// window in plain maps and records the routines it runs, and installs itself while it lives.

#include "document/editor_state.h"
#include "platform/gdip.h"

#include <QHash>
#include <functional>
#include <QMap>
#include <QStringList>

class TTestingEditorState : public TEditorState {
public:
    TTestingEditorState()
    {
        // Saved before installing this object, so the destructor can reinstate it.
        previous_ = EditorState();
        SetEditorState(this);
        // The upper colour starts as opaque black and the lower as opaque white, each stored as
        // the a, r, g and b channel texts.
        Edits = {{"upa", "255"}, {"upr", "0"}, {"upg", "0"}, {"upb", "0"},
                 {"downa", "255"}, {"downr", "255"}, {"downg", "255"}, {"downb", "255"}};
        // A lookup with an empty name gets a rectangle at 0,0 sized 1024 x 768.
        Bounds[QString()] = ::Bounds(0, 0, 1024, 768);
        Bounds["Panel3"] = ::Bounds(0, 0, 60, 600);
        Bounds["Panel4"] = ::Bounds(800, 0, 200, 600);
        Bounds["Panel17"] = ::Bounds(0, 690, 1024, 30);
        Bounds["CoolBar1"] = ::Bounds(0, 0, 1024, 60);
        Bounds["Imageoo"] = ::Bounds(10, 10, 84, 84);
        // Names iconbg4 to iconbg27, each 40 x 40 in one row at y 700; n = 1 gives iconbg4 at x
        // 40, and n = 24 gives iconbg27 at x 960.
        for (int n = 1; n <= 24; ++n)
            Bounds["iconbg" + QString::number(n + 3)] = ::Bounds(40 * n, 700, 40, 40);
    }
    ~TTestingEditorState() override
    {
        SetEditorState(previous_);
        GdipDisposeImage(SelectionBuffer);
        // When both slots hold the same image, it is disposed only once.
        if (PasteBuffer != SelectionBuffer)
            GdipDisposeImage(PasteBuffer);
    }

    QString EditText(const QString& name) const override { return Edits.value(name); }
    void SetEditText(const QString& name, const QString& text) override { Edits[name] = text; }
    void SetLabelText(const QString& name, const QString& text) override { Labels[name] = text; }
    void SetControlEnabled(const QString& name, bool enabled) override { Enabled[name] = enabled; }
    void SetControlVisible(const QString& name, bool visible) override { Visible[name] = visible; }
    void SetMenuChecked(const QString& name, bool checked) override { Checked[name] = checked; }
    void SetControlCaption(const QString& name, const QString& caption) override { Captions[name] = caption; }
    void SetControlHint(const QString& name, const QString& hint) override { Hints[name] = hint; }
    void SetTrackBarPosition(const QString& name, int position) override { TrackBars[name] = position; }
    // A track bar that was never set reads 255.
    int TrackBarPosition(const QString& name) const override { return TrackBars.value(name, 255); }
    // An unknown name gives a default-constructed TRect.
    TRect ControlBounds(const QString& name) const override { return Bounds.value(name); }

    // Tiles 1 to 24 exist, matching the 24 iconbg bounds set in the constructor.
    bool HasDocumentTile(int n) const override { return n >= 1 && n <= 24; }
    void SetDocumentTile(int n, const TRect& bounds, const QImage& picture) override
    {
        TileBounds[n] = bounds;
        Tiles[n] = picture;
    }
    // A clear is only logged, so Tiles and TileBounds still hold the last picture that was set.
    void ClearDocumentTile(int n) override { Log << "ClearDocumentTile " + QString::number(n); }
    void SetPreview(const TRect& bounds, const QImage& picture) override
    {
        PreviewBounds = bounds;
        Preview = picture;
    }
    void ClearPreview() override { Log << "ClearPreview"; }
    QImage Picture(const QString& name) const override
    {
        // bgokbg is 76 x 76 and every other name is 38 x 38; all are filled opaque white.
        QImage img(name == "bgokbg" ? 76 : 38, name == "bgokbg" ? 76 : 38, QImage::Format_ARGB32);
        img.fill(0xFFFFFFFF);
        return img;
    }

    void ActivateDocument(int number) override { Log << "ActivateDocument " + QString::number(number); }
    void HighlightDocumentTab(int tile) override { Log << "HighlightDocumentTab " + QString::number(tile); }
    void RedrawToolImages() override { Log << "RedrawToolImages"; }
    void SelectToolImage(int n, int group) override
    {
        Log << QStringLiteral("SelectToolImage %1 %2").arg(n).arg(group);
    }
    void RunMainCommand(const QString& handlerName) override
    {
        // The name is logged before the hook runs, so anything the hook logs comes after it.
        Log << handlerName;
        if (OnMainCommand)
            OnMainCommand(handlerName);
    }


    QHash<QString, QString> Edits;
    QHash<QString, QString> Labels;
    QHash<QString, bool> Enabled;
    QHash<QString, bool> Visible;
    QHash<QString, bool> Checked;
    QHash<QString, QString> Captions;
    QHash<QString, QString> Hints;
    QHash<QString, int> TrackBars;
    QHash<QString, TRect> Bounds;
    QMap<int, TRect> TileBounds;
    QMap<int, QImage> Tiles;
    TRect PreviewBounds;
    QImage Preview;
    QStringList Log;
    // An empty hook means commands are only logged.
    std::function<void(const QString&)> OnMainCommand;

private:
    TEditorState* previous_ = nullptr;
};
