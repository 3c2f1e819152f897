/*
 * Makes the 24 by 24 pictures of the builders' tool buttons. Each starts transparent; a tool that
 * shares a command with the main window gets that window's image-list picture scaled onto it, and
 * DrawOwn then paints strokes for the builders' own tools on top. Save As gets both: Save's
 * picture and a pen stroke. Draw gives each stroke lambda an antialiased painter with a
 * round-capped blue pen, which the lambda may replace. Without the main window or its list, the
 * result is a null image.
 */
#include "animation/tool_pictures.h"

#include "framework/imagelist.h"
#include "mainwindow/iconmain.h"

#include <QPainter>
#include <QPainterPath>

namespace {

// The main window's tool bar pictures of the shared commands.
int SharedIndex(TBuilderTool tool)
{
    // Returns -1 for a tool with no shared picture. The highest index used is 9, which is why
    // BuilderToolPicture wants at least ten pictures.
    switch (tool) {
    case TBuilderTool::New: return 0;
    case TBuilderTool::Open: return 1;
    case TBuilderTool::Save:
    case TBuilderTool::SaveAs: return 2;
    case TBuilderTool::Cut: return 6;
    case TBuilderTool::Copy: return 7;
    case TBuilderTool::Paste: return 8;
    case TBuilderTool::Delete: return 9;
    default: return -1;
    }
}

template <class Paint>
void Draw(QImage& glyph, Paint paint)
{
    // The painter lives only while this call runs, so it has ended before the image is returned or
    // painted again.
    QPainter p(&glyph);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(40, 90, 170), 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    paint(p);
}

void DrawOwn(TBuilderTool tool, QImage& glyph)
{
    switch (tool) {
    case TBuilderTool::SaveAs:
        // The Save picture with a pen at its corner: saved under a new name.
        Draw(glyph, [](QPainter& p) {
            p.setPen(QPen(QColor(170, 60, 30), 2.5, Qt::SolidLine, Qt::RoundCap));
            p.drawLine(13, 21, 22, 12);
        });
        break;
    case TBuilderTool::Insert:
        Draw(glyph, [](QPainter& p) {
            p.drawLine(12, 5, 12, 19);
            p.drawLine(5, 12, 19, 12);
        });
        break;
    case TBuilderTool::MoveBackward:
    case TBuilderTool::MoveForward:
        // Forward has tip 19 and back -6: a shaft from x 5 to 19 and heads to (13, 6) and (13,
        // 18). Backward mirrors it: tip 5, heads at x 11.
        Draw(glyph, [forward = tool == TBuilderTool::MoveForward](QPainter& p) {
            const int tip = forward ? 19 : 5, back = forward ? -6 : 6;
            p.drawLine(24 - tip, 12, tip, 12);
            p.drawLine(tip, 12, tip + back, 6);
            p.drawLine(tip, 12, tip + back, 18);
        });
        break;
    case TBuilderTool::Edit:
        Draw(glyph, [](QPainter& p) {
            p.drawLine(6, 18, 17, 7);
            p.setPen(QPen(QColor(40, 90, 170), 1.5));
            p.drawLine(4, 20, 7, 19);
            p.drawLine(4, 20, 5, 17);
        });
        break;
    case TBuilderTool::Preview:
        Draw(glyph, [](QPainter& p) {
            QPainterPath play;
            play.moveTo(7, 5);
            play.lineTo(19, 12);
            play.lineTo(7, 19);
            play.closeSubpath();
            p.setBrush(QColor(60, 150, 70));
            p.setPen(QPen(QColor(30, 100, 40), 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            p.drawPath(play);
        });
        break;
    case TBuilderTool::Browser:
        Draw(glyph, [](QPainter& p) {
            p.setPen(QPen(QColor(40, 90, 170), 2));
            p.drawEllipse(QRectF(4, 4, 16, 16));
            p.drawEllipse(QRectF(9, 4, 6, 16));
            p.drawLine(4, 12, 20, 12);
        });
        break;
    default: break;
    }
}

} // namespace

QImage BuilderToolPicture(TBuilderTool tool)
{
    if (!iconmain || !iconmain->ImageList1 || iconmain->ImageList1->Count() < 10)
        return QImage();
    QImage glyph(24, 24, QImage::Format_ARGB32);
    glyph.fill(Qt::transparent);
    // The shared picture's painter ends with this block, before DrawOwn opens its own painter on
    // the same image; an image takes one active painter at a time.
    if (const int shared = SharedIndex(tool); shared >= 0) {
        QPainter p(&glyph);
        p.drawImage(QRect(0, 0, 24, 24), iconmain->ImageList1->Image(shared));
    }
    DrawOwn(tool, glyph);
    return glyph;
}
