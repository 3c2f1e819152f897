#include "settings/selecticon.h"

#include "document/command_dialog.h"
#include "document/scratch_folder.h"
#include "framework/bitmap.h"
#include "framework/canvas.h"
#include "framework/common_dialogs.h"
#include "framework/dialogs.h"
#include "framework/graphics.h"
#include "framework/image.h"
#include "framework/message_flags.h"
#include "framework/picture.h"
#include "framework/qimage_bridge.h"
#include "imaging/icons/hi_res_icon.h"
#include "imaging/icons/icon_format.h"
#include "imaging/icons/icon_image_list.h"
#include "imaging/icons/icon_library.h"
#include "imaging/icons/icon_library1.h"
#include "imaging/icons/multi_icon.h"
#include "platform/icon_handle.h"
#include "platform/module.h"
#include "settings/icon_locations.h"
#include "settings/set_window_icon.h"
#include "settings/settings_classes.h"

#include <QFileInfo>
#include <QPainter>
#include <QScopedValueRollback>

using IconLocations::LocalIconFile;

Tselecticon* selecticon = nullptr;

Tselecticon* SelectIconWindow()
{
    if (!selecticon) {
        selecticon = new Tselecticon();
        KeepAsSecondaryWindow(*selecticon);
    }
    return selecticon;
}

namespace {

constexpr TGridRect kNoCell{-1, -1, -1, -1};

bool IsKind(const QString& kind, const char* lower) { return kind == QLatin1String(lower) || kind == QString::fromLatin1(lower).toUpper(); }

} // namespace

Tselecticon::Tselecticon(QWidget* owner) : TForm(owner)
{
    RegisterSettingsClasses();
    LoadDefinition(QStringLiteral(":/settings/selecticon.wdf"));
    if (auto* grid = qobject_cast<TDrawGrid*>(FindComponent(QStringLiteral("suiDrawGrid1")))) {
        grid->SetTopRow(0);
        grid->SetLeftCol(0);
    }
}

Tselecticon::~Tselecticon()
{
    ForgetDllIcons();
    if (selecticon == this)
        selecticon = nullptr;
}

void Tselecticon::FormCreate(TObject*)
{
    KeepDialogTitleButtons(*this, false);
    TakeMainWindowSkin(*this);
}

void Tselecticon::FormShow(TObject*) { TakeMainWindowSkin(*this); }

QString Tselecticon::FileText() const
{
    QObject* box = FindComponent(QStringLiteral("filepath"));
    return box ? box->property("Text").toString() : QString();
}

void Tselecticon::SetFileText(const QString& text)
{
    if (QObject* box = FindComponent(QStringLiteral("filepath")))
        box->setProperty("Text", text);
    // The edit tells its change handler only when the text differs; a text already shown loads
    // nothing anew, as the handler would find it unchanged.
    if (loadedText_ != text.trimmed() || !Library)
        filepathChange(nullptr);
}

int Tselecticon::IconCount() const
{
    if (!QFileInfo(LocalIconFile(FileText().trimmed())).isFile())
        return 0;
    if (IsKind(FileKind, "dll"))
        return dllCount_;
    if (IsKind(FileKind, "exe") || IsKind(FileKind, "icl") || IsKind(FileKind, "ico"))
        return Library ? Library->Icons()->Count() : 0;
    return 0;
}

int Tselecticon::Columns() const { return (IconCount() + 3) / 4; }

void Tselecticon::filepathChange(TObject*)
{
    LoadFile(FileText());
}

void Tselecticon::LoadFile(const QString& text)
{
    const QString path = text.trimmed();
    // A cell chosen in another file names no icon of this one.
    if (path != namedText_) {
        ClearChoice();
        namedText_ = path;
    }
    if (!QFileInfo(LocalIconFile(path)).isFile()) {
        RepaintGrid();
        return;
    }
    loadedText_ = path;
    if (FileText() != path) {
        if (QObject* box = FindComponent(QStringLiteral("filepath")))
            box->setProperty("Text", path);
    }
    FileKind = path.right(3);
    ForgetDllIcons();
    if (IsKind(FileKind, "dll")) {
        // Whole: a cut path would name another file or none.
        DllPath = path;
        dllCount_ = int(ExtractIconCount(LocalIconFile(DllPath)));
        dllIcons_.assign(size_t(dllCount_), nullptr);
        dllIconRead_.assign(size_t(dllCount_), false);
    } else if (IsKind(FileKind, "exe") || IsKind(FileKind, "icl")) {
        auto library = std::make_unique<TIconLibrary>();
        library->LoadFromFile(LocalIconFile(path));
        Library = library->Icons()->Count() > 0 ? std::move(library) : std::make_unique<TIconLibrary>();
    } else if (IsKind(FileKind, "ico")) {
        // An icon file is shown as a library of one icon, through the scratch library.
        const QString scratch = ScratchPath(QStringLiteral("icldorvicl.icl"));
        auto icon = std::make_unique<TAdvancedIcon>();
        auto library = std::make_unique<TIconLibrary>();
        if (icon->LoadFromFile(LocalIconFile(path))) {
            TIconLibrary1 writer;
            writer.Icons()->AddIcon(QString(), std::move(icon));
            writer.SaveToFile(scratch);
            library->LoadFromFile(scratch);
        }
        Library = std::move(library);
    }
    RepaintGrid();
}

void Tselecticon::RepaintGrid()
{
    auto* grid = qobject_cast<TDrawGrid*>(FindComponent(QStringLiteral("suiDrawGrid1")));
    if (!grid)
        return;
    const int columns = std::max(1, Columns());
    const QScopedValueRollback placing(placing_, true);
    grid->SetColCount(columns);
    // The highlighted cell is one that can be chosen: the chosen icon, else the icon under the
    // highlight, else the first one. A file without icons has no highlighted cell.
    const int count = IconCount();
    if (count == 0) {
        grid->SetSelection(kNoCell);
    } else {
        int k = grid->Row() * columns + grid->Col() + 1;
        if (SelectedCell >= 1 && SelectedCell <= count)
            k = SelectedCell;
        else if (k > count)
            k = 1;
        grid->SetCol((k - 1) % columns);
        grid->SetRow((k - 1) / columns);
    }
    grid->Repaint();
}

HICON Tselecticon::CellIcon(int k) const
{
    if (k < 1 || k > IconCount())
        return nullptr;
    if (IsKind(FileKind, "dll")) {
        const size_t i = size_t(k - 1);
        if (i >= dllIcons_.size())
            return nullptr;
        if (!dllIconRead_[i]) {
            dllIcons_[i] = ExtractIcon(nullptr, LocalIconFile(DllPath), k - 1);
            dllIconRead_[i] = true;
        }
        return dllIcons_[i] ? CopyIcon(dllIcons_[i]) : nullptr;
    }
    auto* multi = dynamic_cast<TMultiIcon*>(Library->Icons()->Objects(k - 1));
    if (!multi)
        return nullptr;
    // The 32 by 32 true-colour image first, then any 32 by 32 one, then any no larger.
    auto pick = [&](auto fits) -> HICON {
        HICON chosen = nullptr;
        for (uint16_t i = 0; i < multi->Count(); ++i) {
            uint8_t entry[IconEntryCommonSize] = {};
            multi->GetEntry(i, entry);
            const int w = entry[0] ? entry[0] : 256, h = entry[1] ? entry[1] : 256;
            const int bits = entry[6] | entry[7] << 8;
            if (!fits(w, h, bits))
                continue;
            if (auto icon = multi->CreateHiResIcon(i); icon && icon->Handle()) {
                if (chosen)
                    DestroyIcon(chosen);
                chosen = CopyIcon(icon->Handle());
            }
        }
        return chosen;
    };
    if (HICON icon = pick([](int w, int h, int bits) { return w == 32 && h == 32 && bits == 32; }))
        return icon;
    if (HICON icon = pick([](int w, int h, int) { return w == 32 && h == 32; }))
        return icon;
    return pick([](int w, int h, int) { return w <= 32 && h <= 32; });
}

void Tselecticon::suiDrawGrid1DrawCell(TObject* Sender, int ACol, int ARow, TRect Rect, TGridDrawState State)
{
    auto* grid = dynamic_cast<TDrawGrid*>(Sender);
    if (!grid)
        return;
    const int columns = Columns();
    if (columns > 0 && grid->ColCount() != columns) {
        const QScopedValueRollback placing(placing_, true);
        grid->SetColCount(columns);
    }
    const int k = ARow * columns + ACol + 1;
    QPainter* p = grid->Canvas()->Handle();
    if (!p)
        return;
    // The grid's highlight waits where the keys would start, on a cell that may not be chosen;
    // only the chosen cell is painted as chosen, the other shows the keyboard's place alone.
    if (k != SelectedCell && (State & (TGridDrawState(gdSelected) | gdFocused))) {
        const QRect cell(Rect.Left, Rect.Top, Rect.Right - Rect.Left, Rect.Bottom - Rect.Top);
        p->fillRect(cell, ColorToQColor(grid->Color()));
        if (grid->Focused()) {
            p->setPen(QPen(Qt::gray, 1, Qt::DotLine));
            p->drawRect(cell.adjusted(1, 1, -2, -2));
        }
    }
    if (!QFileInfo(LocalIconFile(FileText().trimmed())).isFile())
        return;
    if (k == SelectedCell) {
        p->setPen(QColor(0x31, 0x6A, 0xC5));
        p->drawRect(Rect.Left + 1, Rect.Top + 2, 46, 46);
    }
    HICON icon = CellIcon(k);
    if (!icon)
        return;
    DrawIcon(p, Rect.Left + 5, Rect.Top + 5, icon);
    if (k == SelectedCell)
        ShowInImage(QStringLiteral("Image3"), icon);
    DestroyIcon(icon);
}

void Tselecticon::suiDrawGrid1SelectCell(TObject* Sender, int ACol, int ARow, bool& CanSelect)
{
    // The grid following the file shown chooses nothing.
    if (placing_)
        return;
    // Only a cell that shows an icon is a choice; a blank one, or one whose icon cannot be read,
    // is not taken, and the choice made before stays.
    const int k = ARow * Columns() + ACol + 1;
    HICON icon = CellIcon(k);
    if (!icon) {
        CanSelect = false;
        // A click on the current cell has the grid highlight it before asking.
        if (auto* grid = dynamic_cast<TDrawGrid*>(Sender); grid && IconCount() == 0)
            grid->SetSelection(kNoCell);
        return;
    }
    SelectedCell = k;
    ShowInImage(QStringLiteral("Image3"), icon);
    DestroyIcon(icon);
    if (auto* grid = dynamic_cast<TDrawGrid*>(Sender))
        grid->Repaint();
}

void Tselecticon::ForgetDllIcons()
{
    for (HICON icon : dllIcons_)
        if (icon)
            DestroyIcon(icon);
    dllIcons_.clear();
    dllIconRead_.clear();
    dllCount_ = 0;
}

void Tselecticon::ClearChoice()
{
    SelectedCell = 0;
    if (auto* image = qobject_cast<TImage*>(FindComponent(QStringLiteral("Image3"))))
        image->Picture()->Assign(nullptr);
}

void Tselecticon::ShowInImage(const QString& name, HICON icon)
{
    auto* image = qobject_cast<TImage*>(FindComponent(name));
    if (!image)
        return;
    TBitmap bitmap;
    QImage picture = IconToImage(icon);
    if (picture.isNull())
        return;
    QImage opaque(picture.size(), QImage::Format_RGB32);
    opaque.fill(QColor(0xF0, 0xF0, 0xF0));
    QPainter(&opaque).drawImage(0, 0, picture);
    QImageToBitmap(opaque, bitmap);
    image->Picture()->Assign(&bitmap);
}

void Tselecticon::ShowCurrentIcon(HICON icon)
{
    if (icon)
        ShowInImage(QStringLiteral("iconshow"), icon);
    else if (auto* image = qobject_cast<TImage*>(FindComponent(QStringLiteral("iconshow"))))
        image->Picture()->Assign(nullptr);
}

void Tselecticon::suiButton1Click(TObject*)
{
    auto* dialog = qobject_cast<TOpenDialog*>(FindComponent(QStringLiteral("SavePictureDialog1")));
    if (!dialog)
        return;
    // A cancelled dialog leaves the box as it was.
    if (dialog->Execute())
        SetFileText(dialog->FileName());
}

void Tselecticon::suiButton3Click(TObject*)
{
    // A location that names no icon of the file shown (no file, a file without icons, a blank
    // cell or one whose icon cannot be read) would leave the item showing nothing.
    HICON chosen = CellIcon(SelectedCell);
    if (chosen)
        DestroyIcon(chosen);
    if (!chosen) {
        MessageBox(IconCount() == 0 ? QStringLiteral("The file named holds no icons to choose from.")
                                    : QStringLiteral("Please choose an icon in the grid first."),
                   QStringLiteral("Brelnova Studio"), MB_OK | MB_ICONINFORMATION);
        return;
    }
    CustomiserItems::PickedIcon pick;
    pick.Mode = Mode;
    pick.FromPage = FromPage;
    pick.ShellIconNumber = ShellIconNumber;
    pick.ItemRow = ItemRow;
    pick.File = FileText();
    pick.SelectedCell = SelectedCell;
    if (set_window_icon)
        pick.FolderBox = set_window_icon->FolderText();
    QString error, rebuildError;
    if (!CustomiserItems::WritePickedIcon(pick, &error, &rebuildError)) {
        MessageBox(error, QStringLiteral("Brelnova Studio"), MB_OK | MB_ICONERROR);
        return;
    }
    if (set_window_icon && (Mode == CustomiserItems::ModeFolder || Mode == CustomiserItems::ModeDriveRoot))
        set_window_icon->Edit1Change(nullptr);
    RepaintGrid();
    Close();
    // The icon is written by now: a failed rebuild is told once the picker has closed.
    TellRebuildError(rebuildError);
}

void Tselecticon::suiButton2Click(TObject*)
{
    CustomiserItems::PickedIcon pick;
    pick.Mode = Mode;
    pick.ShellIconNumber = ShellIconNumber;
    pick.ItemRow = ItemRow;
    CustomiserItems::PickerDefault(pick);
    if (set_window_icon)
        set_window_icon->RepaintLists();
    Close();
}

void Tselecticon::suiButton4Click(TObject*) { Close(); }

#include "moc_selecticon.cpp"
