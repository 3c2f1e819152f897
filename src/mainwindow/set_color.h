#pragma once

// The filters and effects dialog: a small window that stays on top, with one to three sliders and
// OK, Undo and Cancel. It takes the picture in sight (the current format of the document in
// front), computes the effect of the effect table in memory on the image control (alpha carried
// exactly), and has the document show each result over that picture as a preview, which no save,
// export or undo step ever sees. OK makes the result, computed from the picture in sight at that
// moment, the picture's own as one undo step. Made on the first launch and kept; closing only
// hides it.

#include "document/command_dialog_fields.h"
#include "framework/forms.h"
#include "framework/magick_bridge.h"
#include "mainwindow/effect_table.h"

#include <QPointer>
#include <array>

class ImagingControl;
class Tnewiconview;
enum class TFrontChange;
class TsuiTrackBar;

class Tset_color : public TForm, public TEffectsDialogFields {
    Q_OBJECT

public:
    explicit Tset_color(QWidget* owner = nullptr);
    ~Tset_color() override;

    // 1 when made, 2 from the first change of any slider position on.
    int SliderTouched = 1;
    // The colour of Mask Ellipse, 0x00BBGGRR.
    int MaskColor = 0;
    std::array<bool, 3> SliderPressed{};
    std::array<QString, 3> SliderNames;
    ImagingControl* EffectControl = nullptr;
    // The height of the effect's row in the table; the window is taller by what its title bar
    // needs beyond the 22 pixels the table allows for.
    int DesignHeight = 0;
    // The document in sight the dialog works on: previews and results go there only.
    QPointer<TForm> TargetDocument;

    // Asks document for its current format ("Button2") and makes it the target. False, with
    // nothing changed, when the document hands over no picture.
    bool TakeSourceFrom(TForm* document);
    // The dialog works on the picture in sight: when its picture leaves sight (another format or
    // document in front, its format removed, its document minimised) the preview there goes, and
    // the dialog goes on with the picture now in front, previewing there when it showed a
    // preview, or closes as Cancel with none in sight. It ends with its document: closed, the
    // document takes the dialog with it.
    void FollowFront(TFrontChange change);
    // Set-ups for a code of the table; false (with the reason told) when the source image cannot
    // be worked on.
    bool SetupFilterEffect(int code);
    bool SetupDistortEffect(int code);
    // slider 1..3.
    void SetSliderRange(int slider, int minimum, int maximum, const QString& name, int position);
    // Computes the current effect at the current slider positions and pushes the result.
    void RunCurrentEffect();
    // Has the document show the result over its picture; false when it shows none.
    bool PushPreviewToDocument();
    // The positions of the three sliders (0 for hidden ones).
    TSliderPositions Positions() const;
    // Whether the document shows a result computed since the last set-up or Undo.
    bool HasResult() const { return hasResult_; }

    Q_INVOKABLE void FormCreate(TObject* Sender);
    Q_INVOKABLE void FormShow(TObject* Sender);
    Q_INVOKABLE void FormClose(TObject* Sender, TCloseAction& Action);
    Q_INVOKABLE void suiButton1Click(TObject* Sender);
    Q_INVOKABLE void suiButton2Click(TObject* Sender);
    Q_INVOKABLE void suiButton3Click(TObject* Sender);
    Q_INVOKABLE void v1Change(TObject*) { SliderChanged(1); }
    Q_INVOKABLE void v2Change(TObject*) { SliderChanged(2); }
    Q_INVOKABLE void v3Change(TObject*) { SliderChanged(3); }
    Q_INVOKABLE void v1MouseDown(TObject*, TMouseButton, TShiftState, int, int) { SliderPressed[0] = true; }
    Q_INVOKABLE void v2MouseDown(TObject*, TMouseButton, TShiftState, int, int) { SliderPressed[1] = true; }
    Q_INVOKABLE void v3MouseDown(TObject*, TMouseButton, TShiftState, int, int) { SliderPressed[2] = true; }
    Q_INVOKABLE void v1MouseUp(TObject*, TMouseButton, TShiftState, int, int) { SliderReleased(1); }
    Q_INVOKABLE void v2MouseUp(TObject*, TMouseButton, TShiftState, int, int) { SliderReleased(2); }
    Q_INVOKABLE void v3MouseUp(TObject*, TMouseButton, TShiftState, int, int) { SliderReleased(3); }
    Q_INVOKABLE void text1Change(TObject*) { ValueTyped(1); }
    Q_INVOKABLE void text2Change(TObject*) { ValueTyped(2); }
    Q_INVOKABLE void text3Change(TObject*) { ValueTyped(3); }
    Q_INVOKABLE void suiForm1TitleBarHelpBtnClick(TObject* Sender, int ButtonIndex);

    TsuiTrackBar* Slider(int k) const;

private:
    bool Setup(int code);
    void SliderChanged(int k);
    void SliderReleased(int k);
    void ValueTyped(int k);
    void ShowLayout(const TEffectSpec& spec);
    void FitHeight(int height);
    // The preview goes from the target's sight ("Button4").
    void RestoreDocument();
    // The document the dialog works on, when it is a document window.
    Tnewiconview* Target() const;
    // Asks document for its current format ("Button2") into OriginalImage, what floats there
    // landed first; false when it hands over no picture.
    bool TakeSourceOf(TForm* document);
    // The user changed the target's picture: the source is taken again before the next result,
    // which shows again when one was shown.
    void SourceChanged();
    // The document took the preview from sight for the user's edit.
    void TakeBackForEdit();
    bool TakeSourceAgain();
    void StopWatchingTarget();
    // Makes document's current format the one the dialog works on and watches it for the user's
    // edits.
    void AimAt(Tnewiconview* document);

    TRGBABuffer source_;
    bool hasResult_ = false;
    bool sourceStale_ = false;
    bool ownStep_ = false;
    // Set while the dialog writes a slider's value into its box: that is no number typed.
    bool writingBox_ = false;
    bool closingByOk_ = false;
    // A result went from sight for the user's edit: it is shown again once the edit is done.
    bool showAgain_ = false;
    // The format of the target the dialog works on.
    int targetFormat_ = 0;
};

extern Tset_color* set_color;
