/*
 * Window that searches a chosen folder on a worker thread for icons, pictures or any supported
 * file whose names match a typed fragment. The worker sends matches to the GUI thread in batches;
 * each batch carries the generation number of its search, so batches from an older search are
 * dropped. Results are appended to Results and shown as a report or list view, or as a 6-column
 * grid of 83x117 thumbnail cells. Picking a result sets SelectedResult, which drives the 100x100
 * preview and the commands that open, show full screen or describe the file. StopFlag, generation_
 * and workerRunning_ are shared by Search, Stop, the worker's end and the destructor.
 */
#include "import/searchimage.h"

#include "document/command_dialog.h"
#include "framework/application.h"
#include "framework/bitmap.h"
#include "framework/canvas.h"
#include "framework/combo_box.h"
#include "framework/common_dialogs.h"
#include "framework/controls.h"
#include "framework/dialogs.h"
#include "framework/image.h"
#include "framework/label.h"
#include "framework/list_view.h"
#include "framework/menus.h"
#include "framework/message_flags.h"
#include "framework/picture.h"
#include "framework/qimage_bridge.h"
#include "framework/string_list.h"
#include "framework/tool_bar.h"
#include "imaging/gif/animated_image.h"
#include "import/formscreen.h"
#include "import/import_fonts.h"
#include "import/import_rules.h"
#include "import/loadimagedorv.h"
#include "mainwindow/file_host.h"
#include "mainwindow/open_dispatch.h"
#include "skin/controls/combo_box.h"
#include "skin/controls/status_bar.h"

#include <QDateTime>
#include <QDesktopServices>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLocale>
#include <QPainter>
#include <QUrl>

Tsearchimage* searchimage = nullptr;

namespace {

// A 100x100 checkerboard of 10-pixel squares. For example, pixel (15, 3) gives 1 + 0 = 1, an odd
// sum, so it takes the darker colour.
QImage BackgroundTile()
{
    QImage tile(100, 100, QImage::Format_ARGB32);
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x)
            tile.setPixel(x, y, ((x / 10 + y / 10) & 1) ? qRgb(0xE4, 0xE8, 0xF0) : qRgb(0xF8, 0xF8, 0xFC));
    return tile;
}

// The picture behind every grid cell, and the type pictures drawn over it.
QImage CellBackground()
{
    // The size matches the fixed cell in DrawGrid1DrawCell. The outline is drawn at 82x116 so it
    // stays inside the image, and the white 58x58 square at (13, 18) is where the thumbnail goes.
    QImage cell(83, 117, QImage::Format_ARGB32);
    cell.fill(qRgb(0xF4, 0xF6, 0xFA));
    QPainter p(&cell);
    p.setPen(qRgb(0xB8, 0xC0, 0xD0));
    p.drawRect(0, 0, 82, 116);
    p.fillRect(13, 18, 58, 58, qRgb(0xFF, 0xFF, 0xFF));
    return cell;
}

// Extensions are kept upper case with a leading dot, the form DrawGrid1DrawCell builds from each
// file's suffix.
const QStringList& WholeCellTypes()
{
    static const QStringList t{".BDM", ".DIB", ".EXE", ".ICL", ".PCD", ".PCX", ".PGM",
                               ".PSD", ".RLE", ".SGI", ".VDA", ".VST", ".DLL"};
    return t;
}

const QStringList& BadgeTypes()
{
    static const QStringList t{".BMP", ".EMF", ".GIF", ".ICO", ".JPEG", ".JPG",
                               ".PNG", ".TGA", ".TIF", ".TIFF", ".WEMP", ".WMF"};
    return t;
}

// Each extension gets a colour of its own from its letters, so the pictures tell types apart.
QColor TypeColour(const QString& ext)
{
    // The hue comes from the hash modulo 360, so within a run the same extension always gets the
    // same colour.
    const uint h = qHash(ext);
    return QColor::fromHsv(int(h % 360), 150, 200);
}

void DrawTypePicture(QPainter& p, const QRect& cell, const QString& ext)
{
    // Whole-cell types tint the cell and write the extension in the thumbnail square; a thumbnail
    // drawn later covers that text. Badge types get a 25x10 label under the thumbnail. Any other
    // extension, or none, gets no type picture.
    if (WholeCellTypes().contains(ext)) {
        QColor c = TypeColour(ext);
        c.setAlpha(60);
        p.fillRect(QRect(cell.topLeft(), QSize(83, 117)), c);
        p.setPen(TypeColour(ext).darker());
        p.drawText(QRect(cell.left() + 13, cell.top() + 18, 58, 58), Qt::AlignCenter, ext.mid(1));
    } else if (BadgeTypes().contains(ext)) {
        const QRect badge(cell.left() + 51, cell.top() + 79, 25, 10);
        p.fillRect(badge, TypeColour(ext));
        QFont f(ImportFontFamily(QStringLiteral("MS gothic")));
        f.setPixelSize(7);
        p.setFont(f);
        p.setPen(Qt::white);
        p.drawText(badge, Qt::AlignCenter, ext.mid(1));
    }
}

// Returns null when the status bar is missing or has fewer panels. Panels exist only after
// FormCreate adds them.
TStatusPanel* Panel(Tsearchimage* w, int i)
{
    auto* bar = qobject_cast<TsuiStatusBar*>(w->FindComponent(QStringLiteral("suiStatusBar1")));
    return bar && i < bar->Panels()->Count() ? bar->Panels()->Items(i) : nullptr;
}

// Returns null when no component has that name or it is of another type, so every caller checks
// the result.
template <class T> T* Part(const TForm* w, const char* name)
{
    return qobject_cast<T*>(w->FindComponent(QLatin1String(name)));
}

void ShowPart(const TForm* w, const char* name, bool visible)
{
    if (auto* c = Part<TControl>(w, name))
        c->SetVisible(visible);
}

// Names are tried first as controls and then as menu items, because the command lists mix tool
// buttons with menu items such as N1.
void EnablePart(const TForm* w, const char* name, bool enabled)
{
    if (auto* c = qobject_cast<TControl*>(w->FindComponent(QLatin1String(name))))
        c->SetEnabled(enabled);
    else if (auto* m = Part<TMenuItem>(w, name))
        m->SetEnabled(enabled);
}

// Rounds up to whole kilobytes: 1 byte gives "1 KB", 1024 gives "1 KB" and 1025 gives "2 KB".
QString KilobyteText(qint64 size)
{
    return QString::number((size + 1023) / 1024) + QStringLiteral(" KB");
}

} // namespace

// A run of results found by the worker, handed to the GUI thread in one queued call so that a
// fast walk does not flood the event queue; the folder is the last one scanned.
struct Tsearchimage::TBatch {
    // Compared with generation_ in TakeBatch, so batches still queued from an earlier search are
    // ignored.
    int Generation = 0;
    QList<TSearchResult> Results;
    QString Folder;
    // Set only on the worker's final batch, which makes TakeBatch call WorkerEnded.
    bool Ended = false;
};

Tsearchimage::Tsearchimage(QWidget* owner) : TForm(owner)
{
    RegisterImportClasses();
    LoadDefinition(QStringLiteral(":/import/searchimage.wdf"));
    searchimage = this;
}

Tsearchimage::~Tsearchimage()
{
    // The worker's lambda captures this, so the thread must have ended before the window goes
    // away.
    JoinWorker();
    if (searchimage == this)
        searchimage = nullptr;
}

void Tsearchimage::FormCreate(TObject*)
{
    StopFlag = false;
    if (auto* bar = Part<TsuiStatusBar>(this, "suiStatusBar1")) {
        // Panels 1 (the folder) and 3 (the count) hold values; TakeBatch and suiButton2Click write
        // them through Panel().
        const std::pair<const char*, int> panels[] = {{"Search Directory\uFF1A", 120}, {"", 300}, {"Total\uFF1A", 50}, {"", 50}};
        for (const auto& [text, width] : panels) {
            TStatusPanel* p = bar->Panels()->Add();
            p->SetText(QString::fromUtf8(text));
            p->SetWidth(width);
        }
    }
    if (auto* preview = Part<TImage>(this, "iconviewbg")) {
        TBitmap bitmap;
        QImageToBitmap(BackgroundTile(), bitmap);
        preview->Picture()->Assign(&bitmap);
    }
    // Picks the first location when the definition leaves none chosen.
    if (auto* drives = Part<TsuiDriveComboBox>(this, "suiDriveComboBox1"))
        if (drives->Items()->Count() > 0 && drives->ItemIndex() < 0)
            drives->SetItemIndex(0);
}

void Tsearchimage::FormShow(TObject*)
{
    TakeMainWindowSkin(*this);
}

void Tsearchimage::FormCloseQuery(TObject*, bool& CanClose)
{
    // Closing is refused only while a search runs.
    if (!Searching)
        return;
    MessageBox(QStringLiteral("Please stop searching."), Application->Title(), MB_OK | MB_ICONWARNING);
    CanClose = false;
}

void Tsearchimage::FormClose(TObject*, TCloseAction& Action)
{
    // The window deletes itself on close, and the destructor then joins any worker.
    Action = caFree;
}

void Tsearchimage::FormKeyDown(TObject*, WORD& Key, TShiftState Shift)
{
    // Escape closes the window as its close box does (while a search runs, that asks to stop it).
    if (Key != VK_ESCAPE || (Shift & (TShiftState(ssCtrl) | ssAlt | ssShift)))
        return;
    Key = 0;
    Close();
}

QStringList Tsearchimage::Locations() const
{
    auto* drives = Part<TsuiDriveComboBox>(this, "suiDriveComboBox1");
    QStringList out;
    for (int i = 0; drives && i < drives->Items()->Count(); ++i)
        out << drives->Items()->Strings(i);
    return out;
}

// ---------------------------------------------------------------------------------------------
// Search and its worker

void Tsearchimage::suiButton2Click(TObject*)
{
    auto* kindBox = Part<TCustomComboBox>(this, "suiComboBox2");
    const QString kindText = kindBox ? kindBox->Text().trimmed() : QString();
    TSearchKind kind;
    // The kind is matched on the box's exact text after trimming.
    if (kindText == QLatin1String("Icons or Icon Libraries"))
        kind = TSearchKind::Icons;
    else if (kindText == QLatin1String("Pictures"))
        kind = TSearchKind::Pictures;
    else if (kindText == QLatin1String("All Supported Files"))
        kind = TSearchKind::AllFiles;
    else {
        // An empty box, or a text typed over the list, names no kind.
        Application->MessageBox(QStringLiteral("Please select search type"), QString(), MB_OK);
        return;
    }
    auto* drives = Part<TCustomComboBox>(this, "suiDriveComboBox1");
    const QString root = drives ? drives->Text().trimmed() : QString();
    // The search root must be an existing folder.
    if (root.isEmpty() || !QFileInfo(root).isDir()) {
        Application->MessageBox(QStringLiteral("The location cannot be searched: ") + root, QString(), MB_OK);
        return;
    }
    auto* findEdit = Part<TCustomEdit>(this, "find");
    const QString fragment = findEdit ? findEdit->Text().trimmed() : QString();

    // A new search waits for the previous worker, which a Stop has already asked to end.
    StopFlag = true;
    // StopFlag is raised before the join so a previous worker ends after its current entry. It is
    // cleared only afterwards; clearing it first would let the old worker run on, and leaving it
    // set would stop the new walk at once.
    JoinWorker();
    Searching = true;
    StopFlag = false;
    EnablePart(this, "suiButton2", false);
    EnablePart(this, "suiButton3", true);
    ShowPart(this, "iconviewbg", false);
    ResultCount = 0;
    Results.clear();
    SelectedResult = -1;
    if (auto* list = Part<TListView>(this, "ListView"))
        list->Items()->Clear();
    // A new search always starts in report view.
    ShowView(false, vsReport);
    // A search that finds nothing shows no folder of the one before.
    if (TStatusPanel* p = Panel(this, 1))
        p->SetText(QString());
    if (TStatusPanel* p = Panel(this, 3))
        p->SetText(QStringLiteral("0"));
    StartWorker(kind, root, fragment);
    ShowPart(this, "playgif", true);
    if (auto* anim = Part<TAnimatedImage>(this, "playgif"))
        anim->SetActive(true);
    if (auto* label = Part<TLabel>(this, "Label1")) {
        label->SetCaption(QStringLiteral("Search....."));
        label->SetVisible(true);
    }
}

void Tsearchimage::StartWorker(TSearchKind kind, const QString& root, const QString& fragment)
{
    // Each start takes a new generation, and the worker tags every batch with it.
    const int generation = ++generation_;
    workerRunning_ = true;
    try {
        // Walk is copied into the thread, so the walk that runs is the one set when the search
        // started.
        worker_ = std::thread([this, walk = Walk, kind, root, fragment, generation] {
            auto batch = std::make_shared<TBatch>();
            batch->Generation = generation;
            QElapsedTimer sinceSent;
            sinceSent.start();
            // Posts the current batch to the GUI thread through a queued call; the lambda's
            // shared_ptr keeps the batch alive. A fresh batch is then started, so the worker never
            // touches one it has sent.
            auto send = [&](bool ended) {
                batch->Ended = ended;
                QMetaObject::invokeMethod(this, [this, b = batch] { TakeBatch(b); }, Qt::QueuedConnection);
                batch = std::make_shared<TBatch>();
                batch->Generation = generation;
                sinceSent.restart();
            };
            // Results go on at least every 40 ms, also while folders without a match go by, so
            // that the list and the count keep up with the walk.
            walk(
                root, fragment, kind, StopFlag,
                [&](const TSearchResult& r, const QString& folder) {
                    batch->Results.append(r);
                    batch->Folder = folder;
                    // A batch goes out at 500 results or 40 ms. For example, 1200 quick matches
                    // leave as 500, then 500, with the last 200 in the final send.
                    if (batch->Results.size() >= 500 || sinceSent.elapsed() >= 40)
                        send(false);
                },
                [&] {
                    // Called when no match is added; it sends only a non-empty batch that has
                    // waited 40 ms.
                    if (!batch->Results.isEmpty() && sinceSent.elapsed() >= 40)
                        send(false);
                });
            // The final batch is always sent, even when empty, because its Ended flag is what ends
            // the search.
            send(true);
        });
    } catch (const std::system_error&) {
        // std::thread throws std::system_error when no thread can be started, and no worker then
        // exists to join.
        workerRunning_ = false;
        Application->MessageBox(QString::fromUtf8("Didn\u2019t Create the search Thread"), QString(), MB_OK);
    }
}

void Tsearchimage::TakeBatch(const std::shared_ptr<TBatch>& batch)
{
    if (batch->Generation != generation_)
        return;
    auto* list = Part<TListView>(this, "ListView");
    // Folder and count change only for batches with results, so an empty final batch leaves the
    // last folder shown.
    if (list && !batch->Results.isEmpty()) {
        list->Items()->BeginUpdate();
        for (const TSearchResult& r : batch->Results) {
            Results.append(r);
            ++ResultCount;
            AddRow(r);
        }
        list->Items()->EndUpdate();
        if (TStatusPanel* p = Panel(this, 1))
            p->SetText(batch->Folder);
        if (TStatusPanel* p = Panel(this, 3))
            p->SetText(QString::number(ResultCount));
    }
    if (batch->Ended)
        WorkerEnded(batch->Generation);
}

void Tsearchimage::WorkerEnded(int generation)
{
    // The worker has already posted its last batch, so this join waits only for the thread to
    // return.
    JoinWorker();
    // After a Stop, or once a newer search has begun, the view is left as it is.
    if (generation != generation_ || !Searching)
        return;
    ShowPart(this, "playgif", false);
    if (auto* label = Part<TLabel>(this, "Label1")) {
        label->SetCaption(QStringLiteral("Search has completed"));
        label->SetVisible(true);
    }
    // Reuses Stop to reset the buttons and the animation, then shows the label again.
    suiButton3Click(nullptr);
    // Stop hides the label; the end of a search leaves its word on show.
    ShowPart(this, "Label1", true);
}

void Tsearchimage::JoinWorker()
{
    if (worker_.joinable()) {
        // Only the worker's own end (or the window's end) waits here; either way it is told to stop
        // so that the wait lasts one directory entry at most.
        if (workerRunning_ && !StopFlag)
            StopFlag = true;
        worker_.join();
    }
    workerRunning_ = false;
}

void Tsearchimage::WaitForWorker()
{
    // Pumps events so queued batches reach TakeBatch. The last batch runs WorkerEnded, whose join
    // clears workerRunning_ and ends the loop.
    while (worker_.joinable() && workerRunning_) {
        QCoreApplication::sendPostedEvents(this);
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    QCoreApplication::sendPostedEvents(this);
}

void Tsearchimage::AddRow(const TSearchResult& r)
{
    auto* list = Part<TListView>(this, "ListView");
    if (!list)
        return;
    // Sub-items go in this order: name, extension, size in bytes, local short date of ChangeTime,
    // and full address.
    TListItem* item = list->Items()->Add();
    item->SetCaption(r.FileName);
    TStrings* sub = item->SubItems();
    sub->Add(r.FileName);
    sub->Add(r.Extension);
    sub->Add(QString::number(r.Size));
    sub->Add(QLocale().toString(QDateTime::fromSecsSinceEpoch(r.ChangeTime), QLocale::ShortFormat));
    sub->Add(r.Address);
}

void Tsearchimage::suiButton3Click(TObject*)
{
    // Stop does not join. The worker ends after its current entry, and its final batch still
    // arrives; WorkerEnded then joins and returns early because Searching is false.
    Searching = false;
    ShowPart(this, "Label1", false);
    ShowPart(this, "playgif", false);
    if (auto* anim = Part<TAnimatedImage>(this, "playgif"))
        anim->SetActive(false);
    EnablePart(this, "suiButton3", false);
    EnablePart(this, "suiButton2", true);
    StopFlag = true;
}

void Tsearchimage::suiButton5Click(TObject*)
{
    QString folder;
    if (!SelectDirectory(QStringLiteral("Select Directory"), QString(), folder) || folder.isEmpty())
        return;
    if (!QFileInfo(folder).isDir()) {
        Application->MessageBox(QStringLiteral("The location cannot be searched: ") + folder, QString(), MB_OK);
        return;
    }
    auto* drives = Part<TCustomComboBox>(this, "suiDriveComboBox1");
    if (!drives)
        return;
    // A trailing slash is added so the same folder chosen twice matches one entry. For example,
    // "/home/x" is stored as "/home/x/".
    const QString entry = folder == QLatin1String("/") || folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
    int at = drives->Items()->IndexOf(entry);
    if (at < 0)
        at = drives->Items()->Add(entry);
    drives->SetItemIndex(at);
}

// ---------------------------------------------------------------------------------------------
// Selection, preview and views

QString Tsearchimage::SelectedPath() const
{
    // Returns empty when nothing valid is selected, which SayNothingSelected turns into a message.
    return SelectedResult >= 0 && SelectedResult < Results.size() ? Results[SelectedResult].Address.trimmed() : QString();
}

void Tsearchimage::SetSelectionCommands(bool enabled)
{
    for (const char* name : {"ToolButton12", "ToolButton13", "ToolButton14", "N1", "N6", "N17"})
        EnablePart(this, name, enabled);
}

void Tsearchimage::SelectResult(int k)
{
    auto* list = Part<TListView>(this, "ListView");
    // Out-of-range rows leave the current selection. The click handler runs either way and reads
    // list->Selected().
    if (list && k >= 0 && k < list->Items()->Count())
        list->SetItemIndex(k);
    ListView111Click(list);
}

void Tsearchimage::ListView111Click(TObject*)
{
    EnablePart(this, "ToolButton12", true);
    ShowPart(this, "Label1", false);
    ShowPart(this, "playgif", false);
    ShowPart(this, "iconviewbg", true);
    auto* list = Part<TListView>(this, "ListView");
    TListItem* item = list ? list->Selected() : nullptr;
    if (!item)
        return;
    list->SetFocus();
    item->MakeVisible();
    // Rows are added in the same order as Results, so a row index is also a Results index.
    SelectedResult = item->Index();
    SetSelectionCommands(true);
    DrawPreview();
}

void Tsearchimage::ListView111Enter(TObject*)
{
    auto* list = Part<TListView>(this, "ListView");
    if (list && list->Items()->Count() > 0 && !list->Selected() && Part<TControl>(this, "ListView")->Visible())
        list->Items()->Item(0)->MakeVisible();
}

void Tsearchimage::DrawPreview()
{
    auto* preview = Part<TImage>(this, "iconviewbg");
    if (!preview)
        return;
    // Larger pictures are scaled to fill 100x100 without keeping their shape. Smaller ones are
    // centred: a 40x20 picture goes at (30, 40).
    QImage canvas = BackgroundTile();
    const QImage picture = ReadPicture(SelectedPath());
    if (!picture.isNull()) {
        QPainter p(&canvas);
        if (picture.width() > 100 || picture.height() > 100)
            p.drawImage(QRect(0, 0, 100, 100), picture);
        else
            p.drawImage((100 - picture.width()) / 2, (100 - picture.height()) / 2, picture);
    }
    TBitmap bitmap;
    QImageToBitmap(canvas, bitmap);
    preview->Picture()->Assign(&bitmap);
}

void Tsearchimage::ShowView(bool grid, int listStyle)
{
    ShowPart(this, "DrawGrid1", grid);
    ShowPart(this, "ListView", !grid);
    if (!grid)
        if (auto* list = Part<TListView>(this, "ListView"))
            list->SetViewStyle(TViewStyle(listStyle));
}

void Tsearchimage::ToolButton3Click(TObject*) { ShowView(false, vsReport); }
void Tsearchimage::N14Click(TObject* Sender) { ToolButton3Click(Sender); }
void Tsearchimage::ToolButton2Click(TObject*) { ShowView(false, vsList); }
void Tsearchimage::N13Click(TObject* Sender) { ToolButton2Click(Sender); }

void Tsearchimage::ToolButton15Click(TObject*)
{
    if (ResultCount <= 0) {
        Application->MessageBox(QStringLiteral("There are no results to show as large icons."), QString(), MB_OK);
        return;
    }
    auto* grid = Part<TDrawGrid>(this, "DrawGrid1");
    if (!grid)
        return;
    // Rows are ResultCount / 6 + 6. For example, 13 results give 8 rows where 3 are filled; cells
    // past the results draw nothing.
    grid->SetRowCount(ResultCount / 6 + 6);
    ShowView(true, vsReport);
    grid->Invalidate();
}

void Tsearchimage::N11Click(TObject* Sender) { ToolButton15Click(Sender); }

void Tsearchimage::DrawGrid1DrawCell(TObject* Sender, int ACol, int ARow, TRect Rect, TGridDrawState)
{
    // Cells are numbered row by row, six to a row: row 2, column 3 is result 15.
    const int k = ARow * 6 + ACol;
    auto* grid = dynamic_cast<TDrawGrid*>(Sender);
    if (!grid || k < 0 || k >= Results.size())
        return;
    QPainter* p = grid->Canvas()->Handle();
    if (!p)
        return;
    const TSearchResult& r = Results[k];
    // The cell is always 83x117 from the rect's top-left corner, the size of CellBackground.
    const QRect cell(Rect.Left, Rect.Top, 83, 117);
    p->drawImage(cell.topLeft(), CellBackground());
    DrawTypePicture(*p, cell, QFileInfo(r.Address).suffix().isEmpty() ? QString() : QLatin1Char('.') + QFileInfo(r.Address).suffix().toUpper());
    QFont font(ImportFontFamily(QStringLiteral("MS gothic")));
    font.setPixelSize(8);
    p->setFont(font);
    p->setPen(Qt::black);
    p->setRenderHint(QPainter::TextAntialiasing, true);
    const int ascent = QFontMetrics(font).ascent();
    QImage picture;
    // Files of size 0 are not read and show "0*0" and "0 KB"; a file that cannot be read also
    // shows 0*0, from the null picture.
    if (r.Size >= 1)
        picture = ReadPicture(r.Address);
    const QString dims = r.Size < 1 ? QStringLiteral("0*0") : QString::number(picture.width()) + QLatin1Char('*') + QString::number(picture.height());
    p->drawText(cell.left() + 5, cell.top() + 5 + ascent, dims);
    p->drawText(cell.left() + 5, cell.top() + 80 + ascent, r.Size < 1 ? QStringLiteral("0 KB") : KilobyteText(r.Size));
    if (!picture.isNull()) {
        // Thumbnails follow the preview's rule within the 58x58 square at (13, 18).
        if (picture.width() > 58 || picture.height() > 58)
            p->drawImage(QRect(cell.left() + 13, cell.top() + 18, 58, 58), picture);
        else
            p->drawImage(cell.left() + 13 + (58 - picture.width()) / 2, cell.top() + 18 + (58 - picture.height()) / 2, picture);
    }
    QFont nameFont = font;
    nameFont.setPixelSize(10);
    p->setFont(nameFont);
    p->drawText(QRect(cell.left() + 10, cell.top() + 100, 73, 14), Qt::AlignLeft | Qt::AlignTop, r.FileName);
}

void Tsearchimage::DrawGrid1SelectCell(TObject*, int ACol, int ARow, bool&)
{
    ShowPart(this, "Label1", false);
    ShowPart(this, "playgif", false);
    ShowPart(this, "iconviewbg", true);
    // A cell past the results disables the commands but leaves SelectedResult as it was.
    const int k = ARow * 6 + ACol;
    if (k >= 0 && k < Results.size()) {
        SetSelectionCommands(true);
        SelectedResult = k;
        DrawPreview();
    } else {
        SetSelectionCommands(false);
    }
}

void Tsearchimage::DrawGrid1DblClick(TObject* Sender)
{
    // Double-clicking the grid acts only when results exist.
    if (ResultCount > 0)
        ToolButton12Click(Sender);
}

void Tsearchimage::ListViewDblClick(TObject* Sender)
{
    ToolButton12Click(Sender);
}

// ---------------------------------------------------------------------------------------------
// Commands on the selected result

namespace {

// Returns true, after telling the user, when no file is selected.
bool SayNothingSelected(const QString& path)
{
    if (!path.isEmpty())
        return false;
    Application->MessageBox(QStringLiteral("Please select a file in the results first."), QString(), MB_OK);
    return true;
}

} // namespace

void Tsearchimage::ToolButton12Click(TObject*)
{
    const QString path = SelectedPath();
    if (SayNothingSelected(path))
        return;
    // The file host's dispatch opens the file by its type, as opening it from the program would.
    std::unique_ptr<TFileHost> host = MakeImportFileHost();
    host->OpenFileName = path;
    OpenFileByName(*host);
}

void Tsearchimage::N1Click(TObject* Sender) { ToolButton12Click(Sender); }

void Tsearchimage::N6Click(TObject*)
{
    const QString path = SelectedPath();
    if (SayNothingSelected(path))
        return;
    if (!QFileInfo::exists(path)) {
        Application->MessageBox(QStringLiteral("The file no longer exists: ") + path, QString(), MB_OK);
        return;
    }
    // Hands the file to the desktop's default program; a false result means none opened it.
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(path)))
        Application->MessageBox(QStringLiteral("No program is set to open this file: ") + path, QString(), MB_OK);
}

void Tsearchimage::ShowFullScreen(bool anew)
{
    const QString path = SelectedPath();
    if (SayNothingSelected(path))
        return;
    const QImage picture = ReadPicture(path);
    if (picture.isNull()) {
        Application->MessageBox(QStringLiteral("This file cannot be shown as a picture: ") + path, QString(), MB_OK);
        return;
    }
    // A new viewer is made when asked or when the global formscreen is null; otherwise the
    // existing one is reused.
    LastFullScreen = formscreen && !anew ? formscreen : new Tformscreen;
    LastFullScreen->ShowPicture(picture);
}

// The tool button makes a new viewer every time; the menu item shows the one it made first.
void Tsearchimage::ToolButton13Click(TObject*)
{
    ShowFullScreen(true);
}

void Tsearchimage::N2Click(TObject*)
{
    ShowFullScreen(false);
}

QString Tsearchimage::FileProperties(const QString& path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return QStringLiteral("The file no longer exists: ") + path;
    const QLocale locale;
    // For example: "Permissions: read, write", or "no read" when the file is not readable. The
    // write part appears only when the file is writable.
    return QStringLiteral("Name: %1\nFolder: %2\nSize: %3 bytes\nModified: %4\nPermissions: %5%6")
        .arg(info.fileName(), info.absolutePath(), QString::number(info.size()),
             locale.toString(info.lastModified(), QLocale::LongFormat), info.isReadable() ? QStringLiteral("read") : QStringLiteral("no read"),
             info.isWritable() ? QStringLiteral(", write") : QString());
}

void Tsearchimage::ShowFileProperties(const QString& path)
{
    Application->MessageBox(FileProperties(path), QStringLiteral("Properties"), MB_OK | MB_ICONINFORMATION);
}

void Tsearchimage::ToolButton14Click(TObject*)
{
    const QString path = SelectedPath();
    if (SayNothingSelected(path))
        return;
    ShowFileProperties(path);
}

void Tsearchimage::N17Click(TObject* Sender) { ToolButton14Click(Sender); }

#include "moc_searchimage.cpp"
