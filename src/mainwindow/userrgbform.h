#pragma once

// The colour balance dialog: three bars add a signed offset (-255..255) to the red, green and
// blue of every visible pixel of the document's current format (what floats over it included).
// Each release of a bar, and each number typed into a box, has the document show the result over
// its picture as a preview, as a filter's is; OK makes it the picture's as one undo step, Undo,
// Cancel and closing without OK take it from sight. Alpha is kept exactly. Modal; made on first
// use and kept.

#include "document/command_dialog_fields.h"
#include "framework/forms.h"
#include "framework/magick_bridge.h"

#include <QPointer>
#include <array>

class TsuiTrackBar;

class TuserRGBForm : public TForm, public TColorBalanceFields {
    Q_OBJECT

public:
    explicit TuserRGBForm(QWidget* owner = nullptr);
    ~TuserRGBForm() override;

    int OkPressed = 0;
    bool SliderPressed = false;
    // The document the dialog works on: results and restores go there only.
    QPointer<TForm> TargetDocument;

    // Asks document for its current format ("Button5"); false when it hands over no picture.
    bool TakeSourceFrom(TForm* document);
    // Takes the source as the work copy and sets the bars and labels to 0.
    void LoadBalanceWorkCopy();
    // The balanced picture for the offsets, alpha kept, fully transparent pixels (0, 0, 0, 0).
    static TRGBABuffer Balanced(const TRGBABuffer& source, int red, int green, int blue);
    void PushBalanceToDocument();

    Q_INVOKABLE void RedTrackBarChange(TObject* Sender);
    Q_INVOKABLE void RedTrackBarMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    Q_INVOKABLE void RedTrackBarMouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);
    Q_INVOKABLE void text1Change(TObject*) { ValueTyped(1); }
    Q_INVOKABLE void text2Change(TObject*) { ValueTyped(2); }
    Q_INVOKABLE void text3Change(TObject*) { ValueTyped(3); }
    Q_INVOKABLE void suiButton1Click(TObject* Sender);
    Q_INVOKABLE void suiButton2Click(TObject* Sender);
    Q_INVOKABLE void suiButton3Click(TObject* Sender);
    Q_INVOKABLE void FormShow(TObject* Sender);
    Q_INVOKABLE void FormClose(TObject* Sender, TCloseAction& Action);

    // Bar 1 red, 2 green, 3 blue.
    TsuiTrackBar* Bar(int k) const;

private:
    void ValueTyped(int k);
    // A number typed into box k is done (Return, or the box left): computed and pushed as a
    // released bar's is.
    void TypedValueTaken(int k);
    // The balance of the bars' positions computed from the work copy and pushed to the document.
    void ComputeAndPush();
    std::array<int, 3> Positions() const;
    bool RunOnTarget(const QString& control);

    TRGBABuffer source_;
    bool hasResult_ = false;
    // Set while the dialog writes a bar's value into its box: that is no number typed.
    bool writingBox_ = false;
    // The offsets of the picture the document shows: pushed last, or 0 after a take-over or Undo.
    std::array<int, 3> pushed_{};
};

extern TuserRGBForm* userRGBForm;
