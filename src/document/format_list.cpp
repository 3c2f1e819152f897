/*
 * Manages a document's list of image formats. The table rows hold width, height and kind texts,
 * and FormatImages holds one bitmap per number, both numbered from 1 to FormatCount. The routines
 * check, append, sort and remove formats while keeping rows, pictures and per-format histories at
 * the same numbers. MakeFormatCurrent ends each change that moves the current format. It copies
 * the format's size and kind into the document and the editor state, then refreshes the history
 * controls and the front watch. Pictures for palette kinds are built by reducing a source format's
 * colours and thresholding its alpha.
 */
#include "document/format_list.h"

#include "document/editor_state.h"
#include "document/front_document.h"
#include "document/icon_document.h"
#include "framework/bitmap.h"
#include "framework/qimage_bridge.h"

#include <QImage>
#include <algorithm>

namespace {

constexpr int kMaxSide = 255;
// Below this source alpha a pixel of a palette kind is left transparent.
constexpr int kOpaqueAlpha = 130;

// Text that is not a number gives 0, which CheckNewFormat reports as an unset size.
int Side(const QString& text) { return text.trimmed().toInt(); }

// A new ARGB bitmap of w x h holding source scaled to it with the given modes.
GpBitmap* ScaledCopy(GpBitmap* source, int w, int h, InterpolationMode interpolation, bool setInterpolation)
{
    // The caller owns the returned bitmap. The interpolation mode is changed only when
    // setInterpolation is true; otherwise the graphics' default applies.
    GpBitmap* out = TIconDocument::NewTransparentBitmap(w, h);
    GpGraphics* g = nullptr;
    GdipGetImageGraphicsContext(out, &g);
    if (setInterpolation)
        GdipSetInterpolationMode(g, interpolation);
    GdipSetPixelOffsetMode(g, PixelOffsetModeHalf);
    GdipSetSmoothingMode(g, SmoothingModeHighQuality);
    GdipDrawImageRectI(g, source, 0, 0, w, h);
    GdipDeleteGraphics(g);
    return out;
}

TPixelFormat PixelFormatOfKind(const QString& kind)
{
    if (kind == QLatin1String("256"))
        return pf8bit;
    if (kind == QLatin1String("16"))
        return pf4bit;
    if (kind == QLatin1String("Mono"))
        return pf1bit;
    // "XP", "16.8M" and any unknown kind all reduce to 24 bits.
    return pf24bit;
}

void ShowWellsFor(TEditorState* s, const QString& kind)
{
    // Only XP and Mono switch the wells; every other kind leaves them as they are.
    if (kind == QLatin1String("XP")) {
        s->SetControlVisible(QStringLiteral("colorxp"), true);
        s->SetControlVisible(QStringLiteral("color1"), false);
    } else if (kind == QLatin1String("Mono")) {
        s->SetControlVisible(QStringLiteral("color1"), true);
        s->SetControlVisible(QStringLiteral("colorxp"), false);
    }
}

} // namespace

int FormatKindRank(const QString& kind)
{
    // The position among the first five FormatKindOrder names. An unknown kind ranks 5, which
    // sorts last and fails CheckNewFormat.
    for (int i = 0; i < 5; ++i)
        if (kind == QLatin1String(FormatKindOrder[i]))
            return i;
    return 5;
}

TNewFormatChoice& NewFormatChoice()
{
    // A function-local static: one choice for the whole program, built on the first call.
    static TNewFormatChoice choice;
    return choice;
}

QString FormatCaption(const TIconDocument& doc, int f)
{
    // Built from the table texts as they stand, e.g. "32 * 32 - XP".
    return doc.FormatTable.Width(f) + QStringLiteral(" * ") + doc.FormatTable.Height(f) + QStringLiteral(" - ") +
           doc.FormatTable.Kind(f);
}

QString CheckNewFormat(const TIconDocument& doc, int width, int height, const QString& kind)
{
    // Zero is tested before the range so that an unset size gets its own message. An empty result
    // means the format may be added.
    if (width == 0 || height == 0)
        return QStringLiteral("Please set image size");
    if (width < 1 || height < 1 || width > kMaxSide || height > kMaxSide)
        return QStringLiteral("The image size must be from 1 to 255 pixels");
    if (FormatKindRank(kind) > 4)
        return QStringLiteral("Unknown image format \"%1\"").arg(kind);
    // Duplicates are compared as texts against the decimal form of the requested size.
    for (int f = 1; f <= doc.FormatCount(); ++f)
        if (doc.FormatTable.Width(f) == QString::number(width) && doc.FormatTable.Height(f) == QString::number(height) &&
            doc.FormatTable.Kind(f) == kind)
            return QStringLiteral("The icon format has existed");
    if (doc.FormatCount() >= TFormatTable::MaxFormats)
        return QStringLiteral("A project holds at most 100 image formats");
    return QString();
}

void MakeFormatCurrent(TIconDocument& doc, int f)
{
    // A dialog's preview on the format that leaves the front is taken back while that format is
    // still the current one.
    if (f != doc.CurrentFormat())
        doc.TakeBackDialogPreview();
    // The dialog preview must already be taken back at this point, because it belongs to the
    // format that was current before this line.
    doc.FormatTable.SetCurrentFormat(f);
    doc.CurrentWidth = Side(doc.FormatTable.Width(f));
    doc.CurrentHeight = Side(doc.FormatTable.Height(f));
    doc.CurrentKind = doc.FormatTable.Kind(f);
    if (TEditorState* s = EditorState()) {
        s->NewImageWidth = doc.CurrentWidth;
        s->NewImageHeight = doc.CurrentHeight;
        s->NewImageKind = doc.CurrentKind;
    }
    // Undo and Redo take the steps of the format in front.
    if (doc.IsActiveDocument())
        doc.ShowHistoryControls();
    // Runs last, after the document's fields and the editor state already describe the new format.
    TFrontWatch::Instance().FormatMayHaveChanged(doc);
}

int AppendFormat(TIconDocument& doc, bool setCells, int width, int height, const QString& kind)
{
    // The new format always takes the next number after the last one.
    const int f = doc.FormatCount() + 1;
    // With setCells false, the row is expected to be filled already, as OfferStandardFormat does.
    if (setCells)
        doc.FormatTable.SetFormat(f, width, height, kind);
    // A number that a removed format left behind starts with no history, and a picture made here
    // takes its kind's fixed colour table and the document's hot spot.
    doc.ClearFormatHistory(f);
    doc.SetFormatPalette(f, {}, 0);
    doc.ForgetFormatHotSpot(f);
    if (doc.AddingStandardFormat) {
        const int j = doc.StandardFormatIndex;
        if (j >= 1 && j <= TFormatTable::StandardFormatCount)
            doc.FormatTable.SetStandardFormat(j, doc.FormatTable.StandardWidth(j), doc.FormatTable.StandardHeight(j),
                                              doc.FormatTable.StandardKind(j), true);
    }
    // The count grows only after the history, palette and hot spot of number f have been reset.
    doc.FormatTable.SetFormatCount(f);
    MakeFormatCurrent(doc, f);
    if (TEditorState* s = EditorState())
        ShowWellsFor(s, doc.CurrentKind);
    return f;
}

void SwitchColorPanel(const QString& kind, bool asListClick)
{
    TEditorState* s = EditorState();
    if (!s)
        return;
    const bool xp = kind == QLatin1String("XP");
    // The colours chosen and their opacity stay as they are: a format without alpha draws them
    // opaque, and a palette format shows and draws the nearest colours of its table.
    for (const char* name : {"colorbara", "colora", "ca"})
        s->SetControlVisible(QLatin1String(name), xp);
    // 16.8M shows the colour well but none of the alpha controls.
    s->SetControlVisible(QStringLiteral("colorxp"), xp || kind == QLatin1String("16.8M"));
    s->SetControlVisible(QStringLiteral("color256"), kind == QLatin1String("256"));
    s->SetControlVisible(QStringLiteral("color16"), kind == QLatin1String("16"));
    s->SetControlVisible(QStringLiteral("color1"), kind == QLatin1String("Mono"));
    s->SetControlVisible(QStringLiteral("layer_a"), xp);
    s->SetControlVisible(QStringLiteral("layerok"), xp);
    // A list click also runs a bar's change handler: the alpha bar for XP, the red bar for 16.8M
    // and 256, and none for 16 or Mono.
    if (asListClick) {
        if (xp)
            s->RunMainCommand(QStringLiteral("colorbaraChange"));
        else if (kind == QLatin1String("16.8M") || kind == QLatin1String("256"))
            s->RunMainCommand(QStringLiteral("colorbarrChange"));
    }
    for (const char* name : {"Panel14", "Label1", "Label11", "opacity"})
        s->SetControlVisible(QLatin1String(name), xp);
}

void BuildFormatImage(TIconDocument& doc, const QString& marker)
{
    const int w = doc.CurrentWidth, h = doc.CurrentHeight;
    const int f = doc.CurrentFormat();
    // The new picture starts fully transparent, and it stays that way when there is no source or
    // when an XP format is being loaded.
    doc.SetFormatImage(f, TIconDocument::NewTransparentBitmap(w, h));
    const int sf = doc.SourceFormat;
    // SourceFormat picks the picture to convert from; outside 1..MaxFormats there is none.
    GpBitmap* source = sf >= 1 && sf <= TFormatTable::MaxFormats ? doc.FormatImages[size_t(sf)] : nullptr;

    // The colour panel shows the kind's controls; the colour the user set stays as it was, its
    // opacity with it. Moving a bar would push its position into the colour and the
    // configuration file: on a kind with a table, the colour the table makes of it would become
    // the colour chosen, for every format after.
    SwitchColorPanel(doc.CurrentKind, false);
    if (doc.CurrentKind == QLatin1String("XP")) {
        if (source && marker != QLatin1String("load"))
            doc.SetFormatImage(f, ScaledCopy(source, w, h, InterpolationModeDefault, false));
        return;
    }
    if (!source)
        return;
    // A nearest-neighbour scale that only decides which pixels are kept, by their alpha.
    GpBitmap* coverage = ScaledCopy(source, w, h, InterpolationModeNearestNeighbor, true);
    // Partly transparent pixels are blended over white before the colours are reduced.
    QImage white(w, h, QImage::Format_ARGB32);
    white.fill(0xFFFFFFFFu);
    GpBitmap* ground = GdipImageFromQImage(white);
    GpGraphics* g = nullptr;
    GdipGetImageGraphicsContext(ground, &g);
    GdipSetInterpolationMode(g, InterpolationModeHighQualityBicubic);
    GdipSetPixelOffsetMode(g, PixelOffsetModeHalf);
    GdipSetSmoothingMode(g, SmoothingModeHighQuality);
    // The colours come from a bicubic scale drawn over white, so translucent edges are lightened
    // rather than darkened.
    GdipDrawImageRectI(g, source, 0, 0, w, h);
    GdipDeleteGraphics(g);
    TBitmap reduced;
    QImageToBitmap(*GdipImageData(ground), reduced);
    reduced.SetPixelFormat(PixelFormatOfKind(doc.CurrentKind));

    const QImage& alpha = *GdipImageData(coverage);
    QImage& target = *GdipImageData(doc.FormatImages[size_t(f)]);
    for (int y = 0; y < h; ++y) {
        const auto* a = reinterpret_cast<const QRgb*>(alpha.constScanLine(y));
        auto* t = reinterpret_cast<QRgb*>(target.scanLine(y));
        for (int x = 0; x < w; ++x)
            t[x] = qAlpha(a[x]) >= kOpaqueAlpha ? (reduced.PixelArgb(x, y) | 0xFF000000u) : 0u;
    }
    GdipDisposeImage(coverage);
    GdipDisposeImage(ground);
}

std::vector<int> SortFormats(TIconDocument& doc)
{
    const int count = doc.FormatCount();
    struct Entry {
        QString w, h, kind;
        int old;
    };
    std::vector<Entry> entries;
    for (int f = 1; f <= count; ++f)
        entries.push_back({doc.FormatTable.Width(f), doc.FormatTable.Height(f), doc.FormatTable.Kind(f), f});
    // A stable sort by kind rank, then wider first. Formats of equal rank and width keep their
    // order.
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        const int ra = FormatKindRank(a.kind), rb = FormatKindRank(b.kind);
        if (ra != rb)
            return ra < rb;
        return Side(a.w) > Side(b.w);
    });

    // order[k] is the old number of the format now at k; index 0 is unused. E.g. 16 x 16 XP at 1
    // and 32 x 32 XP at 2 give {0, 2, 1}.
    std::vector<int> order(size_t(count) + 1, 0);
    // The pictures are gathered first so that no slot is overwritten before it has been read.
    std::vector<GpBitmap*> pictures(size_t(count) + 1, nullptr);
    for (int k = 1; k <= count; ++k) {
        const Entry& e = entries[size_t(k - 1)];
        order[size_t(k)] = e.old;
        pictures[size_t(k)] = doc.FormatImages[size_t(e.old)];
        doc.FormatTable.SetText(TFormatTable::WidthCell(k), e.w);
        doc.FormatTable.SetText(TFormatTable::HeightCell(k), e.h);
        doc.FormatTable.SetText(TFormatTable::KindCell(k), e.kind);
    }
    // The pictures change places: none is freed.
    for (int k = 1; k <= count; ++k)
        doc.FormatImages[size_t(k)] = pictures[size_t(k)];
    doc.ReorderFormatHistories(order);
    return order;
}

bool RemoveCurrentFormat(TIconDocument& doc)
{
    const int count = doc.FormatCount();
    const int c = doc.CurrentFormat();
    // The last remaining format, or a current number out of range, cannot be removed.
    if (count < 2 || c < 1 || c > count)
        return false;
    // A dialog's preview goes with the format it lay on.
    doc.HideDialogPreview();
    const int w = Side(doc.FormatTable.Width(c)), h = Side(doc.FormatTable.Height(c));
    // StandardIndexOf yields 0 when the size and kind match no standard format, so nothing is
    // unchecked then.
    if (const int j = TFormatTable::StandardIndexOf(w, h, doc.FormatTable.Kind(c)))
        doc.FormatTable.SetStandardFormat(j, doc.FormatTable.StandardWidth(j), doc.FormatTable.StandardHeight(j),
                                          doc.FormatTable.StandardKind(j), false);

    GdipDisposeImage(doc.FormatImages[size_t(c)]);
    for (int i = c; i < count; ++i) {
        doc.FormatTable.SetText(TFormatTable::WidthCell(i), doc.FormatTable.Width(i + 1));
        doc.FormatTable.SetText(TFormatTable::HeightCell(i), doc.FormatTable.Height(i + 1));
        doc.FormatTable.SetText(TFormatTable::KindCell(i), doc.FormatTable.Kind(i + 1));
        doc.FormatImages[size_t(i)] = doc.FormatImages[size_t(i + 1)];
    }
    // The last slot is cleared, so the pointer moved down is not held twice.
    doc.FormatImages[size_t(count)] = nullptr;
    doc.RemoveFormatHistory(c, count);
    doc.FormatTable.SetFormatCount(count - 1);
    // The same number now holds the next format. Only when the last one was removed does the
    // previous one become current: removing 3 of 3 selects 2.
    MakeFormatCurrent(doc, c == count ? c - 1 : c);
    return true;
}

void UpdateStandardChecklist(TIconDocument& doc)
{
    TFormatTable& t = doc.FormatTable;
    // Marks every standard format that some format matches by trimmed texts, and never unmarks
    // any.
    for (int f = 1; f <= doc.FormatCount(); ++f)
        for (int j = 1; j <= TFormatTable::StandardFormatCount; ++j)
            if (t.Width(f).trimmed() == t.StandardWidth(j).trimmed() &&
                t.Height(f).trimmed() == t.StandardHeight(j).trimmed() && t.Kind(f).trimmed() == t.StandardKind(j).trimmed())
                t.SetStandardFormat(j, t.StandardWidth(j), t.StandardHeight(j), t.StandardKind(j), true);
}

int OfferStandardFormat(TIconDocument& doc)
{
    TFormatTable& t = doc.FormatTable;
    // Offers the first standard format not yet present and returns its index, or 0 when all are
    // present.
    for (int j = 1; j <= TFormatTable::StandardFormatCount; ++j) {
        if (t.StandardPresent(j))
            continue;
        const int next = doc.FormatCount() + 1;
        // When the list is full, no row is written, but the offer flags are still set.
        if (next <= TFormatTable::MaxFormats) {
            t.SetText(TFormatTable::WidthCell(next), t.StandardWidth(j).trimmed());
            t.SetText(TFormatTable::HeightCell(next), t.StandardHeight(j).trimmed());
            t.SetText(TFormatTable::KindCell(next), t.StandardKind(j).trimmed());
        }
        doc.StandardFormatIndex = j;
        doc.AddingStandardFormat = true;
        return j;
    }
    return 0;
}

QString StandardFormatOfferCaption(const TIconDocument& doc, int j)
{
    const TFormatTable& t = doc.FormatTable;
    // E.g. "Create 48 * 48 XP Image Format" for a standard entry of those texts.
    return QStringLiteral("Create ") + t.StandardWidth(j).trimmed() + QStringLiteral(" * ") +
           t.StandardHeight(j).trimmed() + QLatin1Char(' ') + t.StandardKind(j).trimmed() +
           QStringLiteral(" Image Format");
}
