/*
 * When an icon document's current kind has no alpha, its format is reduced to that kind and the
 * view and thumbnails are redrawn.
 */
#include "mainwindow/palette_results.h"

#include "document/canvas_mouse.h"
#include "document/icon_document.h"
#include "document/newiconview.h"

void FitResultToFormatPalette(TForm* document)
{
    auto* doc = qobject_cast<Tnewiconview*>(document);
    if (!doc || !KindWithoutAlpha(doc->CurrentKind))
        return;
    ReduceFormatToKind(*doc);
    doc->RebuildView();
    doc->UpdateThumbnails();
}
