/*
 * Shapes a linked window to a bitmap. The copied glyph, the transparent colour and the linked
 * control together decide the window's region and size, and every setter reapplies the shape
 * through Shape. The linked control is watched with free notifications, so its removal clears the
 * reference while the window keeps its shape. A definition reader can load the glyph from an image
 * asset, and a region-changed handler can be bound by name.
 */
#include "skin/controls/skin_control.h"

#include "framework/application.h"
#include "framework/bitmap.h"
#include "framework/definition_reader.h"
#include "framework/qimage_bridge.h"
#include "skin/skin_drawing.h"

#include <QImage>

TsuiSkinControl::TsuiSkinControl(QObject* AOwner) : TComponent(AOwner), glyph_(std::make_unique<TBitmap>()) {}

TsuiSkinControl::~TsuiSkinControl() = default;

void TsuiSkinControl::SetControl(TWinControl* control)
{
    // Setting the same control again still reshapes it, so this call also refreshes the region.
    if (control_ == control) {
        Shape();
        return;
    }
    // The old control stops notifying this component before the new one is watched, so a later
    // removal of a control that is no longer linked cannot clear the reference.
    if (control_)
        RemoveFreeNotification(control_);
    control_ = control;
    if (control_)
        FreeNotification(control_);
    Shape();
}

void TsuiSkinControl::SetGlyph(TBitmap* glyph)
{
    // Assign copies the pixels, so the caller keeps its bitmap; the stack bitmap in
    // ReadDefinitionProperty depends on this.
    glyph_->Assign(glyph);
    Shape();
}

void TsuiSkinControl::SetTransparentColor(TColor c)
{
    transparentColor_ = c;
    Shape();
}

void TsuiSkinControl::Shape()
{
    // With no glyph or no control there is nothing to shape; the settings are kept and applied by
    // the next call that finds both.
    if (glyph_->Empty() || !control_)
        return;
    SetWindowRegionFromBitmap(control_, glyph_.get(), transparentColor_);
    // The window takes the glyph's size at its current position; for example, a 120x40 glyph makes
    // the control 120x40.
    if (glyph_->Width() != 0 && glyph_->Height() != 0)
        control_->SetBounds(control_->Left(), control_->Top(), glyph_->Width(), glyph_->Height());
    // The handler runs only after the region and bounds are set, so it sees the new shape.
    if (OnRegionChanged)
        RunGuarded([this] { OnRegionChanged(this); }, this);
}

void TsuiSkinControl::Notification(QObject* AComponent, TOperation Operation)
{
    TComponent::Notification(AComponent, Operation);
    // The shape stays on the window; only the reference goes.
    if (Operation == opRemove && AComponent == control_)
        control_ = nullptr;
}

bool TsuiSkinControl::ReadDefinitionProperty(const QString& name, const TDefValue& value, TDefinitionReader& reader)
{
    // The property name is matched case-insensitively, and its string value is resolved to a file
    // through the reader's AssetPath.
    if (name.compare(QLatin1String("Glyph"), Qt::CaseInsensitive) == 0) {
        const QString path = reader.AssetPath(reader.StringValue(value));
        const QImage img(path);
        // A failed load is reported through the reader's Error.
        if (img.isNull())
            reader.Error(QStringLiteral("Cannot load picture %1").arg(path));
        TBitmap bmp;
        QImageToBitmap(img, bmp);
        SetGlyph(&bmp);
        return true;
    }
    // False tells the caller that this property was not handled here.
    return false;
}

bool TsuiSkinControl::BindEvent(const QString& name, const TMethodRef& h)
{
    return BindEventTo(name, "OnRegionChanged", OnRegionChanged, h, "TObject*");
}

#include "moc_skin_control.cpp"
