#include "mainwindow/printing.h"

#include "framework/common_dialogs.h"
#include "framework/commands.h"
#include "framework/controls.h"
#include "mainwindow/testing_recording_document.h"

#include <QFile>
#include <QImage>
#include <QPrinter>
#include <QTemporaryDir>
#include <QtEndian>

using Printing = MainWindowWithDocument;

// Without a project the print commands ask for one; the template document behind the projects
// is never printed.
TEST_F(Printing, WithoutAProjectEveryPrintCommandAsksForOne)
{
    TRecordingDocument templ("newiconview");
    for (const char* active : {"newiconview", "iconview9"}) {
        main->ActiveDocumentName = QLatin1String(active);
        for (const char* command : {"Print1", "PrintwithPreview1", "ToolButton56"}) {
            requests.clear();
            ASSERT_TRUE(ClickComponentByName(main, QLatin1String(command))) << command;
            EXPECT_EQ(requests, QStringList{"0: Open or create an icon project first."}) << active << " " << command;
            EXPECT_TRUE(templ.Take().isEmpty()) << active << " " << command;
        }
    }
    EXPECT_TRUE(document->Take().isEmpty());

    // With a project the command reaches it and asks nothing.
    main->ActiveDocumentName = "iconview1";
    requests.clear();
    ClickComponentByName(main, "PrintwithPreview1");
    EXPECT_EQ(document->Take(), QStringList{"Print"});
    EXPECT_TRUE(requests.isEmpty());
}

namespace {

// The first picture a PDF of Qt's holds, decoded: its size and its rows of RGB bytes; empty when
// the PDF keeps it in any other form than deflated bytes (as JPEG, for one).
QImage FirstPdfPicture(const QByteArray& pdf)
{
    const int image = pdf.indexOf("/Subtype /Image");
    if (image < 0)
        return {};
    const int dictEnd = pdf.indexOf(">>", image);
    const QByteArray dict = pdf.mid(image, dictEnd - image);
    auto number = [&dict](const char* key) {
        const int at = dict.indexOf(key);
        return at < 0 ? 0 : dict.mid(at + int(strlen(key))).trimmed().split(' ').value(0).split('\n').value(0).toInt();
    };
    const int w = number("/Width"), h = number("/Height");
    if (!dict.contains("/FlateDecode") || dict.contains("/DCTDecode") || w < 1 || h < 1)
        return {};
    const int start = pdf.indexOf("stream\n", dictEnd) + 7;
    const int end = pdf.indexOf("endstream", start);
    QByteArray packed(4, 0);
    qToBigEndian(quint32(w * h * 3), packed.data());
    const QByteArray rgb = qUncompress(packed + pdf.mid(start, end - start));
    if (rgb.size() < w * h * 3)
        return {};
    QImage picture(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const char* p = rgb.constData() + (y * w + x) * 3;
            picture.setPixel(x, y, qRgb(uchar(p[0]), uchar(p[1]), uchar(p[2])));
        }
    return picture;
}

} // namespace

// A printed icon keeps every pixel: the page holds the picture losslessly, each image pixel a
// square of one colour in the page's units.
TEST_F(Printing, EveryPixelPrintsAsACrispSquare)
{
    QTemporaryDir out;
    QImage icon(48, 48, QImage::Format_RGB32);
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 48; ++x)
            icon.setPixel(x, y, (x + y) % 2 ? qRgb(230, 20, 20) : qRgb(20, 20, 230));
    auto* export_ = qobject_cast<TControl*>(document->form->FindComponent("Button1"));
    auto* save = qobject_cast<TSaveDialog*>(main->FindComponent("SavePictureDialog1"));
    export_->OnClick = [&](TObject*) { icon.save(save->FileName(), "BMP"); };
    const QString pdf = out.filePath("page.pdf");
    DialogPrinter()->setOutputFormat(QPrinter::PdfFormat);
    DialogPrinter()->setOutputFileName(pdf);
    ClickComponentByName(main, "Print1");
    DialogPrinter()->setOutputFileName(QString());
    QFile file(pdf);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QImage printed = FirstPdfPicture(file.readAll());
    ASSERT_FALSE(printed.isNull());
    const TRect r = PrintPictureRect(48, 48);
    ASSERT_EQ(printed.size(), QSize(r.Width(), r.Height()));
    // Every page pixel has an icon pixel's colour, unblended, and the middle of each icon pixel's
    // square holds its own.
    int blended = 0, off = 0;
    for (int y = 0; y < printed.height(); ++y)
        for (int x = 0; x < printed.width(); ++x)
            blended += printed.pixel(x, y) != icon.pixel(0, 0) && printed.pixel(x, y) != icon.pixel(1, 0);
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 48; ++x)
            off += printed.pixel((2 * x + 1) * printed.width() / 96, (2 * y + 1) * printed.height() / 96) !=
                   icon.pixel(x, y);
    EXPECT_EQ(blended, 0);
    EXPECT_EQ(off, 0);
}
