/*
 * Shows a push button whose icon comes from a TBitmap glyph and whose caption and modal result can
 * come from a stock kind. Any change to the glyph fires its OnChange, which rebuilds the icon
 * through UpdateGlyph. SetGlyph and the "Glyph" definition property both fill the glyph, guess how
 * many glyphs its strip holds, then rebuild the icon.
 */
#include "framework/bit_btn.h"

#include "framework/bitmap.h"
#include "framework/qimage_bridge.h"
#include "framework/definition_parser.h"
#include "framework/definition_reader.h"
#include "framework/forms.h"

#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QPushButton>

TBitBtn::TBitBtn(QWidget* parent) : TButton(parent), glyph_(std::make_unique<TBitmap>())
{
    glyph_->OnChange = [this](TObject*) { UpdateGlyph(); };
}

// Drops the callback, which captures this, before the glyph is destroyed.
TBitBtn::~TBitBtn() { glyph_->OnChange = nullptr; }

void TBitBtn::SetKind(TBitBtnKind k)
{
    kind_ = k;
    if (k == bkCustom)
        return;
    struct KindInfo {
        const char* caption;
        int modalResult;
    };
    // Indexed by k, so the entries follow the order of TBitBtnKind's values.
    static const KindInfo info[] = {
        {"", mrNone},       {"OK", mrOk},         {"Cancel", mrCancel}, {"&Help", mrNone},
        {"&Yes", mrYes},    {"&No", mrNo},        {"&Close", mrNone},   {"Abort", mrAbort},
        {"&Retry", mrRetry}, {"&Ignore", mrIgnore}, {"&All", mrAll},
    };
    SetCaption(QString::fromLatin1(info[k].caption));
    SetModalResult(info[k].modalResult);
    if (k == bkOK || k == bkYes)
        SetDefault(true);
    if (k == bkCancel || k == bkNo)
        SetCancel(true);
}

void TBitBtn::SetGlyph(TBitmap* glyph)
{
    glyph_->Assign(glyph);
    GuessNumGlyphs();
    UpdateGlyph();
}

void TBitBtn::GuessNumGlyphs()
{
    // A strip as wide as a whole number of squares holds that many glyphs.
    const int gw = glyph_->Width(), gh = glyph_->Height();
    // A 64 x 16 strip gives 4 and an 80 x 16 strip is clamped to 4; a 20 x 16 strip leaves the
    // count as it was.
    if (gh > 0 && gw % gh == 0)
        numGlyphs_ = std::clamp(gw / gh, 1, 4);
}

void TBitBtn::UpdateGlyph()
{
    if (glyph_->Empty()) {
        Button()->setIcon(QIcon());
        return;
    }
    const int gw = glyph_->Width(), gh = glyph_->Height();
    // Only the leftmost of the numGlyphs_ equal slices is shown.
    QImage first = glyph_->ToImage().copy(0, 0, gw / numGlyphs_, gh).convertToFormat(QImage::Format_ARGB32);
    // The bottom-left pixel is the key colour. When it is opaque, every pixel equal to it becomes
    // fully transparent.
    const QRgb key = first.pixel(0, first.height() - 1);
    if (qAlpha(key) == 255)
        for (int y = 0; y < first.height(); ++y)
            for (int x = 0; x < first.width(); ++x)
                if (first.pixel(x, y) == key)
                    first.setPixel(x, y, 0);
    Button()->setIcon(QIcon(QPixmap::fromImage(first)));
    Button()->setIconSize(first.size());
}

bool TBitBtn::ReadDefinitionProperty(const QString& name, const TDefValue& value, TDefinitionReader& reader)
{
    if (name.compare(QLatin1String("Glyph"), Qt::CaseInsensitive) == 0) {
        const QString path = reader.AssetPath(reader.StringValue(value));
        QImage img(path);
        if (img.isNull())
            reader.Error(QStringLiteral("Cannot load picture %1").arg(path));
        QImageToBitmap(img, *glyph_);
        // The count is guessed before UpdateGlyph so the icon is cut from the new strip.
        GuessNumGlyphs();
        UpdateGlyph();
        return true;
    }
    return TButton::ReadDefinitionProperty(name, value, reader);
}

#include "moc_bit_btn.cpp"
