/*
 * Shows a picture as-is, stretched, scaled proportionally or centred, and repaints whenever the
 * owned TPicture reports a change. PictureChanged passes the transparency flag on to the current
 * graphic and resizes the control to the picture when AutoSize is on. Paint draws the graphic into
 * the rectangle DestRect works out. Canvas returns the on-screen canvas during painting and the
 * picture's bitmap canvas otherwise.
 */
#include "framework/image.h"

#include "framework/bitmap.h"
#include "framework/canvas.h"
#include "framework/definition_parser.h"
#include "framework/definition_reader.h"
#include "framework/picture.h"

TImage::TImage(QWidget* parent) : TGraphicControl(parent), picture_(std::make_unique<TPicture>())
{
    SetBounds(0, 0, 105, 105);
    picture_->OnChange = [this](TObject*) { PictureChanged(); };
}

// The change handler captures this, so it is cleared before the picture is destroyed.
TImage::~TImage() { picture_->OnChange = nullptr; }

void TImage::SetPicture(TPicture* picture) { picture_->Assign(picture); }

void TImage::PictureChanged()
{
    if (TGraphic* g = picture_->Graphic())
        g->SetTransparent(transparent_);
    if (AutoSize())
        AdjustSize();
    update();
}

void TImage::SetStretch(bool v)
{
    stretch_ = v;
    update();
}

void TImage::SetCenter(bool v)
{
    center_ = v;
    update();
}

void TImage::SetProportional(bool v)
{
    proportional_ = v;
    update();
}

void TImage::SetTransparent(bool v)
{
    transparent_ = v;
    if (TGraphic* g = picture_->Graphic())
        g->SetTransparent(v);
    update();
}

QSize TImage::AutoSizeExtent() const
{
    // With no picture the control keeps its current size.
    if (!picture_->Graphic() || picture_->Graphic()->Empty())
        return size();
    return QSize(picture_->Width(), picture_->Height());
}

TRect TImage::DestRect() const
{
    const int pw = picture_->Width(), ph = picture_->Height();
    int w = pw, h = ph;
    const int cw = Width(), ch = Height();
    // Proportional mode only shrinks a picture that is too big; stretch always resizes. For a
    // 200x100 picture in a 100x100 control, 100*100 is not greater than 100*200, so the width
    // fills and the height becomes 100*100/200 = 50.
    if (stretch_ || (proportional_ && (pw > cw || ph > ch))) {
        if (proportional_ && pw > 0 && ph > 0) {
            // The 64-bit products keep large sizes from overflowing when comparing aspect ratios.
            if (qint64(cw) * ph > qint64(ch) * pw) {
                h = ch;
                w = int(qint64(ch) * pw / ph);
            } else {
                w = cw;
                h = int(qint64(cw) * ph / pw);
            }
        } else {
            w = cw;
            h = ch;
        }
    }
    int x = 0, y = 0;
    if (center_) {
        x = (cw - w) / 2;
        y = (ch - h) / 2;
    }
    return Bounds(x, y, w, h);
}

TCanvas* TImage::Canvas()
{
    // While painting, the control's own canvas is the one on screen.
    if (TGraphicControl::Canvas()->HandleAllocated())
        return TGraphicControl::Canvas();
    // Outside painting, drawing goes into the picture's bitmap, which is first given the control's
    // size if it is empty.
    TBitmap* bmp = picture_->Bitmap();
    if (bmp->Empty())
        bmp->SetSize(Width(), Height());
    return bmp->Canvas();
}

void TImage::Paint()
{
    TGraphic* g = picture_->Graphic();
    if (!g || g->Empty())
        return;
    g->Draw(TGraphicControl::Canvas(), DestRect());
}

bool TImage::ReadDefinitionProperty(const QString& name, const TDefValue& value, TDefinitionReader& reader)
{
    if (name.compare(QLatin1String("Picture"), Qt::CaseInsensitive) == 0) {
        const QString path = reader.AssetPath(reader.StringValue(value));
        // A picture that fails to load is reported to the reader, and the property still counts as
        // handled.
        try {
            picture_->LoadFromFile(path);
        } catch (const Exception& e) {
            reader.Error(QStringLiteral("Cannot load picture %1: %2").arg(path, e.Message()));
        }
        return true;
    }
    return TGraphicControl::ReadDefinitionProperty(name, value, reader);
}

#include "moc_image.cpp"
