/*
 * Shows, loads and saves images through a C-style imaging toolkit from inside a panel control. The
 * toolkit reports back only through static callbacks, so a process-wide stack of current controls
 * tells those callbacks which control to act on. Small guard objects install callbacks, option
 * families and busy flags for the length of one toolkit call and put them back however the call
 * ends. During a load the row callback builds the bitmap list page by page, fires status and page
 * events and may paint bands as they arrive. ResetView, UpdateRects and SizeToMode then turn the
 * bitmap into source and view rectangles, zoom and scroll ranges. Each operation records
 * LastResult, and ResultCheck raises EToolkitImageError only when EnableMethodErrors is on.
 */
#include "imaging/toolkit/toolkit_image.h"

#include "framework/canvas.h"
#include "framework/definition_reader.h"
#include "framework/graphics.h"

#include <QImage>
#include <QPainter>
#include <QScreen>
#include <QGuiApplication>

#include <algorithm>
#include <cmath>

namespace {

// ---- Process-wide state ----------------------------------------------------------------------

// The controls whose toolkit calls are under way, the innermost last: toolkit callbacks act on it.
std::vector<TToolkitImage*>& CurrentControls()
{
    // One vector for the whole process, made on first use. TCurrentGuard and BeginStatus/EndStatus
    // push and remove entries, so a handler that starts a toolkit call on another control stacks
    // on top of the outer one.
    static std::vector<TToolkitImage*> controls;
    return controls;
}

// Returns null when no toolkit call is under way; Status treats that as a reason to stop.
TToolkitImage* CurrentControl()
{
    const auto& controls = CurrentControls();
    return controls.empty() ? nullptr : controls.back();
}

// Set when EnableProgressEvent is turned off while a load or save runs; a callback turns it into
// the aborted flag and stops the toolkit.
bool g_abortRequested = false;
// Set by a callback when it stops the toolkit. Load and Save clear it first, and Load, EndStatus
// and the callbacks themselves read and clear it afterwards.
bool g_aborted = false;

// Round half to even.
int RoundToEven(double value)
{
    // Relies on the default rounding mode of std::nearbyint, so 2.5 gives 2 and 3.5 gives 4.
    return int(std::nearbyint(value));
}

// The size of `size` pixels shown at `zoom`.
int Scale(int size, double zoom)
{
    // A positive zoom multiplies: 200 pixels at 1.5 give 300. Zero gives one pixel. A negative
    // zoom divides by 1 - zoom: 200 at -1 give 100, and at -3 give 50.
    if (zoom > 0)
        return RoundToEven(size * zoom);
    if (zoom == 0)
        return 1;
    return RoundToEven(size / (1 - zoom));
}

// The toolkit's option families of drawn formats, kept aside around a load.
struct TOptionFamilies {
    TKPDFOptions Pdf;
    int32_t ViewMode = 0;
    int32_t ViewportWidth = 0, ViewportHeight = 0;
    int32_t WmfX = 0, WmfY = 0;
    TKRTFOptions Rtf;
    TKPLTOptions Plt;
    TKPTKOptions Ptk;
    int32_t Cad = 0;

    // Copies the toolkit's current global settings of every family into this struct; Give writes
    // them back in the same order.
    void Take()
    {
        TK_GetPDFOptions(&Pdf);
        TK_Get2DViewMode(&ViewMode);
        TK_Get2DViewport(&ViewportWidth, &ViewportHeight);
        TK_GetWMFResolution(&WmfX, &WmfY);
        TK_GetRTFOptions(&Rtf);
        TK_GetPLTOptions(&Plt);
        TK_GetPTKOptions(&Ptk);
        TK_GetCADColorScheme(&Cad);
    }
    void Give() const
    {
        TK_SetPDFOptions(&Pdf);
        TK_Set2DViewMode(ViewMode);
        TK_Set2DViewport(ViewportWidth, ViewportHeight);
        TK_SetWMFResolution(WmfX, WmfY);
        TK_SetRTFOptions(&Rtf);
        TK_SetPLTOptions(&Plt);
        TK_SetPTKOptions(&Ptk);
        TK_SetCADColorScheme(Cad);
    }
};

// Puts the toolkit's option families back when the load ends, however it ends.
class TOptionGuard {
public:
    // The toolkit's globals are saved before the control's own settings go in, and the destructor
    // puts the saved ones back. Other code therefore sees the globals unchanged after a load, even
    // when the load throws. Copying is deleted because a copy would restore twice.
    explicit TOptionGuard(const TOptionFamilies& own)
    {
        saved_.Take();
        own.Give();
    }
    ~TOptionGuard() { saved_.Give(); }
    TOptionGuard(const TOptionGuard&) = delete;
    TOptionGuard& operator=(const TOptionGuard&) = delete;

private:
    TOptionFamilies saved_;
};

// Makes a control current for toolkit callbacks for the length of a call.
class TCurrentGuard {
public:
    // link records the control that was current before this one; the destructor clears it. The
    // destructor pops whatever entry is last, so these guards must end in the reverse order of
    // their creation, which scoped locals give.
    TCurrentGuard(TToolkitImage* control, TToolkitImage*& link) : link_(link)
    {
        link_ = CurrentControl();
        CurrentControls().push_back(control);
    }
    ~TCurrentGuard()
    {
        CurrentControls().pop_back();
        link_ = nullptr;
    }
    TCurrentGuard(const TCurrentGuard&) = delete;
    TCurrentGuard& operator=(const TCurrentGuard&) = delete;

private:
    TToolkitImage*& link_;
};

class TStatusGuard {
public:
    // TK_SetStatusCallBack returns the callback it replaces; that one is kept and reinstalled when
    // the guard ends.
    explicit TStatusGuard(TKStatusCallback callback) : previous_(TK_SetStatusCallBack(callback)) {}
    ~TStatusGuard() { TK_SetStatusCallBack(previous_); }
    TStatusGuard(const TStatusGuard&) = delete;
    TStatusGuard& operator=(const TStatusGuard&) = delete;

private:
    TKStatusCallback previous_;
};

class TLoadInfoGuard {
public:
    // Same pattern as TStatusGuard, for the load-information callback.
    explicit TLoadInfoGuard(TKLoadInfoCallback callback) : previous_(TK_SetLoadInfoCallback(callback)) {}
    ~TLoadInfoGuard() { TK_SetLoadInfoCallback(previous_); }
    TLoadInfoGuard(const TLoadInfoGuard&) = delete;
    TLoadInfoGuard& operator=(const TLoadInfoGuard&) = delete;

private:
    TKLoadInfoCallback previous_;
};

class TFlagGuard {
public:
    // Sets the flag to true and, at the end, to false rather than back to its earlier value, so a
    // nested guard on the same flag clears it early.
    explicit TFlagGuard(bool& flag) : flag_(flag) { flag_ = true; }
    ~TFlagGuard() { flag_ = false; }
    TFlagGuard(const TFlagGuard&) = delete;
    TFlagGuard& operator=(const TFlagGuard&) = delete;

private:
    bool& flag_;
};

// Passed as userData to Rows during TK_LoadFile. Load sets PagesWanted, and Rows counts PagesDone
// at each page end.
struct TLoadUserData {
    TToolkitImage* Control = nullptr;
    uint32_t PagesWanted = 0;
    uint32_t PagesDone = 0;
};

} // namespace

// ---- Callbacks -------------------------------------------------------------------------------

struct TToolkitImageCallbacks {
    // Called by TK_LoadFile for each band of rows. Once PagesDone reaches PagesWanted, later bands
    // are refused with a user abort. An animation being played hands every band to
    // AnimatedLoadRows. Any other load keeps the list and ToolkitBitmap up to date, fires status
    // and page events, and may paint the band.
    static int Rows(TKBitmap* bitmap, uint8_t* rows, uint32_t flags, int32_t firstRow, int32_t rowCount, void* userData)
    {
        auto* user = static_cast<TLoadUserData*>(userData);
        TToolkitImage* c = user->Control;
        // While the control is being destroyed, 0 stops the toolkit without touching any more of
        // the control's state.
        if (c->busy_ & TToolkitImage::bsDestroying)
            return 0;
        if (user->PagesDone >= user->PagesWanted)
            return TK_ErrUserAbort; // stops the toolkit; the load reads it as success
        // Counted before the first-rows check; for the first band of a load the count is then set
        // to rowCount alone.
        c->rowCounter_ += rowCount;
        if (c->AnimatedLoadRunning()) {
            const int result = c->AnimatedLoadRows(bitmap, flags, firstRow, rowCount, user->PagesDone);
            return Finish(c, result);
        }
        // Height is read here, before the page-end branch can pass bitmap to TK_FreeBitmap.
        const int32_t height = bitmap->Height;
        if (flags & TKRF_FirstRows) {
            if (c->enableProgressEvent_)
                c->Fire(c->OnStatus, c, 0);
            c->rowCounter_ = rowCount;
        }
        // Both flags must be set: a page starts and this is its first band. The page's header
        // becomes the control's bitmap and goes into the list. With painting while loading, the
        // view is laid out at once so bands land in place; otherwise a palette update is left
        // pending.
        if ((flags & (TKRF_PageStart | TKRF_FirstRows)) == (TKRF_PageStart | TKRF_FirstRows)) {
            c->HasBitmap = 1;
            c->ToolkitBitmap = *bitmap;
            TK_InsertBitmapListItem(c->BitmapList, -1, &c->ToolkitBitmap);
            if (c->paintWhileLoad_)
                c->ResetView();
            else
                c->pending_ |= TToolkitImage::pwPalette;
        }
        // A page is done when its last band arrives. Pages before the last one wanted only refresh
        // ToolkitBitmap. For the last page, the list entry made at its start is removed and the
        // pixels are copied into the control's own bitmap, which takes that place in the list. If
        // the copy runs out of memory, the toolkit's bitmap is listed instead.
        if ((flags & (TKRF_PageEnd | TKRF_LastRows)) == (TKRF_PageEnd | TKRF_LastRows)) {
            ++user->PagesDone;
            if (user->PagesDone < user->PagesWanted) {
                c->ToolkitBitmap = *bitmap;
            } else {
                // The last page wanted gets pixels of its own and the toolkit's bitmap goes.
                int32_t count = 0;
                TKBitmap last;
                if (TK_GetBitmapListCount(c->BitmapList, &count) == TK_Success && count > 0)
                    TK_RemoveBitmapListItem(c->BitmapList, count - 1, &last);
                const int copied = TK_CopyBitmap(bitmap, &c->ToolkitBitmap);
                if (copied == TK_Success)
                    TK_InsertBitmapListItem(c->BitmapList, -1, &c->ToolkitBitmap);
                else if (copied == TK_ErrNoMemory)
                    TK_InsertBitmapListItem(c->BitmapList, -1, bitmap);
                TK_FreeBitmap(bitmap);
            }
            c->pending_ |= TToolkitImage::pwPalette;
            c->Fire(c->OnFilePage, c);
        }
        // Percent of rows seen so far: 120 rows of a 480-row page give 25.
        if (c->enableProgressEvent_ && height > 0)
            c->Fire(c->OnStatus, c, RoundToEven(c->rowCounter_ * 100.0 / height));
        // rows can be null; bands are painted only when rows are present and painting while
        // loading is on.
        if (c->paintWhileLoad_ && rows)
            c->PaintBand(c->ToolkitBitmap, rows, firstRow, rowCount, flags);
        return Finish(c, TK_Success);
    }

    // The end of every row callback: the result is kept, and a stop asked for ends the load.
    static int Finish(TToolkitImage* c, int result)
    {
        // The result is kept in LastResult either way. A stop requested by turning
        // EnableProgressEvent off becomes g_aborted here, and returning 0 ends TK_LoadFile, after
        // which Load drops the image.
        c->LastResult = result;
        if (g_abortRequested) {
            g_abortRequested = false;
            g_aborted = true;
            return 0;
        }
        return result;
    }

    // Installed by Save and BeginStatus. With no current control it marks an abort and stops. With
    // progress events on it fires OnStatus and carries on. With them off, a pending stop request
    // ends the operation; 1 means carry on.
    static int Status(int32_t percent)
    {
        TToolkitImage* c = CurrentControl();
        if (!c) {
            g_aborted = true;
            return 0;
        }
        if (c->enableProgressEvent_) {
            c->Fire(c->OnStatus, c, int(percent));
        } else if (g_abortRequested) {
            g_abortRequested = false;
            g_aborted = true;
            return 0;
        }
        return 1;
    }

    // The handler sets the eight load-information values; the toolkit's record takes them in
    // the order it lays them out.
    static int LoadInfo(TKLoadInfo* info)
    {
        // Does nothing unless an OnLoadInfo handler is bound. A handler that leaves the third
        // value at 0 declines, and 0 is returned. Value i of the record takes
        // LoadInfoValues[order[i] - 1], so the record's first value is the handler's third and its
        // last is the handler's second.
        TToolkitImage* c = CurrentControl();
        if (!c || !c->OnLoadInfo)
            return 0;
        c->Fire(c->OnLoadInfo, c);
        if (c->LoadInfoValues[2] == 0)
            return 0;
        static const int order[8] = {3, 6, 4, 1, 7, 8, 5, 2};
        for (int i = 0; i < 8; ++i)
            info->Values[i] = c->LoadInfoValues[order[i] - 1];
        return 1;
    }

    // Row source for TK_SaveFile, called once per row with the control as userData. A short read
    // from rowSource_ stops the save. OnStatus fires without checking EnableProgressEvent because
    // only SaveRowByRow installs this callback, and Save calls that only with progress events on.
    static int Row(uint8_t* buffer, int32_t row, int32_t rowBytes, void* userData)
    {
        auto* c = static_cast<TToolkitImage*>(userData);
        if (TK_GetBitmapRow(c->rowSource_, row, buffer, rowBytes) < rowBytes)
            return 0;
        ++c->rowCounter_;
        // max(1, …) keeps a zero-height bitmap from dividing by zero; 50 rows of 200 give 25
        // percent.
        const int32_t height = std::max(1, c->rowSource_->Height);
        c->Fire(c->OnStatus, c, RoundToEven(double(c->rowCounter_) / height * 100));
        if (g_abortRequested) {
            g_abortRequested = false;
            g_aborted = true;
            return 0;
        }
        return 1;
    }
};

// ---- Construction ----------------------------------------------------------------------------

TToolkitImage::TToolkitImage(QWidget* parent) : TCustomPanel(parent)
{
    // bsCreating is set for the length of construction and cleared at its end.
    busy_ |= bsCreating;
    SetBevelOuter(bvNone);
    SetControlStyle(ControlStyle() | csAcceptsControls);
    textFont_ = std::make_unique<TFont>();
    TKVersionInfo version;
    TK_VersionInfo(&version);
    VersionProduct = QString::fromLatin1(version.Product);
    VersionCopyright = QString::fromLatin1(version.Copyright);
    VersionMajor = version.Major;
    VersionMinor = version.Minor;
    VersionBuild = version.Build;
    VersionControl = QStringLiteral("Toolkit Image Control");
    // 1 is the value ResultCheck takes as no error.
    LastResult = 1;
    // The J2K and PDF save settings start from the toolkit's globals; BuildSaveOptions writes them
    // back into the toolkit before each save.
    TK_GetJ2KOptions(&j2k_);
    TK_GetPDFSaveOptions(&pdfSave_);
    TK_InitBitmap(&ToolkitBitmap);
    // A default 150 by 150 client size that keeps the current position.
    SetBounds(Left(), Top(), 150, 150);
    busy_ &= uint8_t(~bsCreating);
}

TToolkitImage::~TToolkitImage()
{
    // Set first, so Rows, ImageChanged and UpdateRects return early while the subsystems below
    // shut down.
    busy_ |= bsDestroying;
    ShutDownAnimation();
    ShutDownDragDrop();
    ShutDownMemory();
    ShutDownRegion();
    ShutDownScroll();
    ShutDownPaint();
    // The list goes before ToolkitBitmap is freed, and the handle is zeroed so no later code sees
    // a stale list.
    if (BitmapList)
        TK_DestroyBitmapList(BitmapList);
    BitmapList = 0;
    TK_FreeBitmap(&ToolkitBitmap);
}

void RegisterToolkitImageClasses()
{
    // Later calls return at once, so the class is registered only once.
    static bool done = false;
    if (done)
        return;
    done = true;
    RegisterComponentClass<TToolkitImage>("TToolkitImage");
}

bool TToolkitImage::BindEvent(const QString& name, const TMethodRef& handler)
{
    // Tries each event the control fires; the first name that matches takes the handler. The
    // strings give the parameter list each handler must have.
    if (BindEventTo(name, "OnChange", OnChange, handler, "TObject*") ||
        BindEventTo(name, "OnPaint", OnPaint, handler, "TObject*") ||
        BindEventTo(name, "OnPaintNotify", OnPaintNotify, handler, "TObject*,uint,uint") ||
        BindEventTo(name, "OnStatus", OnStatus, handler, "TObject*,int") ||
        BindEventTo(name, "OnLoadInfo", OnLoadInfo, handler, "TObject*") ||
        BindEventTo(name, "OnFilePage", OnFilePage, handler, "TObject*") ||
        BindEventTo(name, "OnAnimate", OnAnimate, handler, "TObject*,bool") ||
        BindEventTo(name, "OnBeforeScroll", OnBeforeScroll, handler, "TObject*") ||
        BindEventTo(name, "OnScroll", OnScroll, handler, "TObject*") ||
        BindEventTo(name, "OnPanWin", OnPanWin, handler, "TObject*,QWidget*,int") ||
        BindEventTo(name, "OnMagGlassCursor", OnMagGlassCursor, handler, "TObject*") ||
        BindEventTo(name, "OnRgnChange", OnRgnChange, handler, "TObject*") ||
        BindEventTo(name, "OnRubberBand", OnRubberBand, handler, "TObject*") ||
        BindEventTo(name, "OnDropFile", OnDropFile, handler, "TObject*,const QString&") ||
        BindEventTo(name, "OnReadyStateChanged", OnReadyStateChanged, handler, "TObject*,TToolkitImage::TReadyState") ||
        BindEventTo(name, "OnBitmapDataPathClosed", OnBitmapDataPathClosed, handler, "") ||
        BindEventTo(name, "OnOLEStartDrag", OnOLEStartDrag, handler, "TMouseButton,TShiftState,int,int") ||
        BindEventTo(name, "OnOLEDragOver", OnOLEDragOver, handler, "TMouseButton,TShiftState,int,int") ||
        BindEventTo(name, "OnOLECompleteDrag", OnOLECompleteDrag, handler, "TMouseButton,TShiftState,int,int") ||
        BindEventTo(name, "OnOLEGiveFeedback", OnOLEGiveFeedback, handler, "bool&"))
        return true;
    // Events the control never fires: the window keeps its handler for them.
    static const char* const kept[] = {
        "OnZoomInDone", "OnTransformMarker", "OnSmooth", "OnLineRemove", "OnInvertedText", "OnHolePunchRemove",
        "OnDotRemove", "OnBorderRemove",
    };
    // Matched without regard to case but stored under the spelling in the table.
    for (const char* event : kept)
        if (name.compare(QLatin1String(event), Qt::CaseInsensitive) == 0) {
            storedEvents_.insert(QLatin1String(event), handler);
            return true;
        }
    // Any other event name goes to the panel.
    return TCustomPanel::BindEvent(name, handler);
}

bool TToolkitImage::ReadDefinitionProperty(const QString& name, const TDefValue& value, TDefinitionReader& reader)
{
    // "TextFont." has nine characters, so mid(9) leaves the font property itself: "TextFont.Size"
    // gives "Size".
    if (name.startsWith(QLatin1String("TextFont."), Qt::CaseInsensitive))
        return TDefinitionReader::ApplyFontProperty(name.mid(9), value, textFont_.get());
    return TCustomPanel::ReadDefinitionProperty(name, value, reader);
}

// ---- Result convention -----------------------------------------------------------------------

QString TToolkitImage::MessageName() const
{
    return Name();
}

// Always records the code. It throws only when the code is not 1, EnableMethodErrors is on and the
// caller allows raising; otherwise the code is handed back for the caller to return.
int TToolkitImage::ResultCheck(const char* operation, int code, bool mayRaise)
{
    LastResult = code;
    if (code != 1 && enableMethodErrors_ && mayRaise)
        throw EToolkitImageError(QStringLiteral("%1 \nError code: %2\n%3: %4 ")
                                     .arg(MessageName())
                                     .arg(code)
                                     .arg(QLatin1String(operation), ToolkitErrorText(code)));
    return code;
}

// Both checks raise whatever EnableMethodErrors says. Animation reports TK_ErrNotSupported; a
// load, save or other processing under way reports 0.
void TToolkitImage::BusyCheck()
{
    const auto raise = [this](int code, const char* operation) {
        LastResult = code;
        throw EToolkitImageError(QStringLiteral("%1 \nError code: %2\n%3: %4 ")
                                     .arg(MessageName())
                                     .arg(code)
                                     .arg(QLatin1String(operation), ToolkitErrorText(code)));
    };
    if (animating_)
        raise(TK_ErrNotSupported, "Animation");
    if ((busy_ & bsProcessing) || processing_)
        raise(0, "Processing Not allowed");
}

// With skip == 1, only the busy check runs and the earlier LastResult is returned unchanged.
// Otherwise a missing image raises, whatever EnableMethodErrors says, and success is recorded.
int TToolkitImage::ImageCheck(const char* operation, int skip)
{
    BusyCheck();
    if (skip != 1) {
        if (!HasBitmap) {
            LastResult = TK_ErrBitmapHandle;
            throw EToolkitImageError(
                QStringLiteral("%1 \n%2: Image Not allocated.").arg(MessageName(), QLatin1String(operation)));
        }
        LastResult = 1;
    }
    return LastResult;
}

// Raises in every case, so setters that call it never store the rejected value.
void TToolkitImage::InvalidValue(const char* property)
{
    LastResult = TK_ErrParameter;
    throw EToolkitImageError(QStringLiteral("%1 \n %2: Invalid value passed.").arg(MessageName(), QLatin1String(property)));
}

// Does nothing when already begun, so calls do not stack. The control is pushed as current and
// Status is installed, with the replaced callback kept for EndStatus.
void TToolkitImage::BeginStatus()
{
    if (statusInstalled_)
        return;
    g_aborted = false;
    callbackLink_ = CurrentControl();
    CurrentControls().push_back(this);
    statusBefore_ = TK_SetStatusCallBack(TToolkitImageCallbacks::Status);
    statusInstalled_ = true;
}

// Returns false when BeginStatus was never called. The last entry holding this control is erased
// rather than popped, so entries pushed after it stay; std::next(it).base() turns the reverse
// iterator into a forward one at the same element. The abort flag is returned and cleared.
bool TToolkitImage::EndStatus()
{
    if (!statusInstalled_)
        return false;
    TK_SetStatusCallBack(statusBefore_);
    auto& controls = CurrentControls();
    const auto it = std::find(controls.rbegin(), controls.rend(), this);
    if (it != controls.rend())
        controls.erase(std::next(it).base());
    callbackLink_ = nullptr;
    statusInstalled_ = false;
    const bool aborted = g_aborted;
    g_aborted = false;
    return aborted;
}

// ---- View geometry ---------------------------------------------------------------------------

void TToolkitImage::ResetView()
{
    // The published Bitmap* properties always follow ToolkitBitmap; source rectangle, scroll
    // position and layout change only with AutoSetRects on.
    BitmapWidth = ToolkitBitmap.Width;
    BitmapHeight = ToolkitBitmap.Height;
    BitmapBits = ToolkitBitmap.BitsPerPixel;
    BitmapXResolution = ToolkitBitmap.XResolution;
    BitmapYResolution = ToolkitBitmap.YResolution;
    BitmapViewPerspective = ToolkitBitmap.ViewPerspective;
    BitmapTransparent = (ToolkitBitmap.Flags & TKBF_Transparent) != 0;
    BitmapTransparentColor = ToolkitBitmap.TransparentColor;
    if (!autoSetRects_)
        return;
    scrollX_ = scrollY_ = 0;
    // A transposed view swaps the sides: a 640 by 480 bitmap shown turned gives a source 480 wide
    // and 640 high.
    const bool transposed = IsViewTransposed(ToolkitBitmap);
    source_ = TRect4{0, 0, transposed ? ToolkitBitmap.Height : ToolkitBitmap.Width,
                     transposed ? ToolkitBitmap.Width : ToolkitBitmap.Height};
    sourceClip_ = source_;
    UpdateRects();
}

// Works out the view size in client pixels for the current size mode and sets the zoom to match. A
// view side of zero empties the view and, with auto scroll on, the scroll ranges.
void TToolkitImage::SizeToMode()
{
    int w = BitmapViewWidth(ToolkitBitmap);
    int h = BitmapViewHeight(ToolkitBitmap);
    if (paintSizeUseDpi_) {
        const QScreen* screen = QGuiApplication::primaryScreen();
        const double dpiX = screen ? screen->logicalDotsPerInchX() : 96.0;
        const double dpiY = screen ? screen->logicalDotsPerInchY() : 96.0;
        const bool transposed = IsViewTransposed(ToolkitBitmap);
        const int resX = transposed ? ToolkitBitmap.YResolution : ToolkitBitmap.XResolution;
        const int resY = transposed ? ToolkitBitmap.XResolution : ToolkitBitmap.YResolution;
        // With DPI sizing, 1000 pixels at 300 dpi on a 96 dpi screen show as 320. max(1, …) keeps
        // a zero resolution from dividing by zero.
        w = RoundToEven(w * dpiX / std::max(1, resX));
        h = RoundToEven(h * dpiY / std::max(1, resY));
    }
    if (w == 0 || h == 0) {
        view_.Width = view_.Height = 0;
        if (autoScroll_)
            scrollRangeX_ = scrollRangeY_ = 0;
        return;
    }
    const int clientW = ClientWidth() - 2 * inset_;
    const int clientH = ClientHeight() - 2 * inset_;
    switch (paintSizeMode_) {
    // Fills the client area, so each axis gets its own zoom and the picture may be distorted.
    case smStretch:
        view_.Width = clientW;
        view_.Height = clientH;
        zoomX_ = double(view_.Width) / w;
        zoomY_ = double(view_.Height) / h;
        break;
    case smFitSides:
        // Fitted as if the vertical bar did not show, so that showing it does not change the fit.
        zoomX_ = double(clientW + ShownScrollBarWidth()) / w;
        zoomY_ = zoomX_;
        break;
    case smFit:
        // One zoom for both axes, the smaller of the two: a 400 by 300 client area and an 800 by
        // 400 image give min(0.5, 0.75) = 0.5 and a 400 by 200 view.
        zoomX_ = std::min(double(clientW) / w, double(clientH) / h);
        zoomY_ = zoomX_;
        break;
    // The zoom set earlier stays: 1.0 from SetPaintSizeMode, or the one from SetPaintZoomFactor.
    case smNormal:
    case smZoom:
        break;
    }
    view_.Height = Scale(h, zoomY_);
    view_.Width = Scale(w, zoomX_);
    SynchroniseView();
}

// Publishes view_ through the View* properties. Bits 1, 2, 4 and 8 of viewSetBits_ mark left, top,
// width and height values that Centre set. Those keep their earlier values, and left and top are
// taken less the new view offset. The bits are then cleared, so they count for one call only.
void TToolkitImage::SynchroniseView()
{
    if (viewSetBits_ == 0) {
        ViewLeft = view_.Left;
        ViewTop = view_.Top;
        ViewWidth = view_.Width;
        ViewHeight = view_.Height;
        return;
    }
    const int32_t left = ViewLeft, top = ViewTop, width = ViewWidth, height = ViewHeight;
    ViewLeft = view_.Left;
    ViewTop = view_.Top;
    ViewWidth = view_.Width;
    ViewHeight = view_.Height;
    if (viewSetBits_ & 1)
        ViewLeft = left - view_.Left;
    if (viewSetBits_ & 2)
        ViewTop = top - view_.Top;
    if (viewSetBits_ & 4)
        ViewWidth = width;
    if (viewSetBits_ & 8)
        ViewHeight = height;
    viewSetBits_ = 0;
}

// bsInUpdateRects keeps a nested call, such as Resize would make, from running while this one lays
// out. After destruction begins it does nothing.
void TToolkitImage::UpdateRects()
{
    if (busy_ & (bsDestroying | bsInUpdateRects))
        return;
    busy_ |= bsInUpdateRects;
    const bool fitSides = paintSizeMode_ == smFitSides;
    // In fit-sides mode the shown bars' sizes are added back, so the available area is measured as
    // if no bars showed.
    const int availH = ClientHeight() - 2 * inset_ + (fitSides ? ShownScrollBarHeight() : 0);
    const int availW = ClientWidth() - 2 * inset_ + (fitSides ? ShownScrollBarWidth() : 0);
    if (autoSetRects_)
        SizeToMode();
    // The scroll range is what the view overhangs: a view 1000 wide in 600 available pixels gives
    // a range of 400, and the position is clamped into 0..400.
    scrollRangeX_ = std::max(0, view_.Width - availW);
    scrollRangeY_ = std::max(0, view_.Height - availH);
    scrollX_ = std::clamp(scrollX_, 0, scrollRangeX_);
    scrollY_ = std::clamp(scrollY_, 0, scrollRangeY_);
    // AutoSize makes the control fit the view plus the frame on both sides. Otherwise, with auto
    // scroll, the view is shifted by the scroll position.
    if (AutoSize() && HasBitmap) {
        SetClientWidth(view_.Width + 2 * inset_);
        SetClientHeight(view_.Height + 2 * inset_);
    } else if (autoScroll_) {
        view_.Left = -scrollX_;
        view_.Top = -scrollY_;
    }
    if (autoSetRects_)
        SynchroniseView();
    if (centerImage_ && (view_.Width < ClientWidth() || view_.Height < ClientHeight()))
        Centre();
    // Cleared before the pan window and magnifier are updated, so layout those updates start can
    // run again.
    busy_ &= uint8_t(~bsInUpdateRects);
    UpdatePanWindow();
    UpdateMagnifier();
}

void TToolkitImage::Centre()
{
    // Only an axis on which the view is smaller than the client area moves. Width halves in
    // integers and height halves in floating point before truncating: in a 500 by 500 client area
    // a 301 by 301 view gets left 250 - 150 = 100 and top trunc(250 - 150.5) = 99.
    int left = view_.Left, top = view_.Top;
    if (view_.Width < ClientWidth())
        left = ClientWidth() / 2 - view_.Width / 2;
    if (view_.Height < ClientHeight())
        top = int(std::trunc(ClientHeight() / 2.0 - view_.Height / 2.0));
    ViewLeft = left;
    ViewTop = top;
    ViewWidth = view_.Width;
    ViewHeight = view_.Height;
    // All four bits set, so the next SynchroniseView keeps the centred values instead of
    // overwriting them from view_.
    viewSetBits_ = 15;
    view_.Left = left;
    view_.Top = top;
    if (autoRepaint_)
        Invalidate();
}

// Scales the client offset, less view position and frame, by source size over view size. With a
// 1000-wide source, a 500-wide view at left 0 and inset 2, client x 102 gives 1000 * 100 / 500 =
// 200. The toolkit then converts the point for the bitmap. An empty view gives the origin.
TPoint TToolkitImage::ClientToBitmap(const TPoint& client) const
{
    if (view_.Width == 0 || view_.Height == 0)
        return TPoint{0, 0};
    int x = source_.Width * (client.X - view_.Left - inset_) / view_.Width + source_.Left;
    int y = source_.Height * (client.Y - view_.Top - inset_) / view_.Height + source_.Top;
    TK_PointToBitmap(&ToolkitBitmap, &x, &y);
    return TPoint{x, y};
}

// ---- Properties ------------------------------------------------------------------------------

void TToolkitImage::SetAutoSize(bool v)
{
    // Same pattern as the other view setters: store, report success, redo the layout, and repaint
    // only with AutoRepaint on.
    TCustomPanel::SetAutoSize(v);
    LastResult = 1;
    UpdateRects();
    if (autoRepaint_)
        Invalidate();
}

void TToolkitImage::SetAutoSetRects(bool v)
{
    autoSetRects_ = v;
    LastResult = 1;
    // Turning it on lays the view out again from the current bitmap; turning it off keeps the
    // current rectangles.
    if (v) {
        ResetView();
        UpdateRects();
    }
    if (autoRepaint_)
        Invalidate();
}

void TToolkitImage::SetAutoRepaint(bool v)
{
    autoRepaint_ = v;
    LastResult = 1;
    if (v)
        Invalidate();
}

void TToolkitImage::SetCenterImage(bool v)
{
    centerImage_ = v;
    LastResult = 1;
    UpdateRects();
    if (autoRepaint_)
        Invalidate();
}

void TToolkitImage::SetPaintSizeUseDPI(bool v)
{
    paintSizeUseDpi_ = v;
    LastResult = 1;
    UpdateRects();
    if (autoRepaint_)
        Invalidate();
}

void TToolkitImage::SetPaintSizeMode(TPaintSizeMode v)
{
    // Clearing the set bits lets the new mode's layout be published whole.
    viewSetBits_ = 0;
    paintSizeMode_ = v;
    // Normal mode starts at zoom 1 with no scroll, showing the bitmap at its view size.
    if (v == smNormal) {
        scrollX_ = scrollY_ = 0;
        zoomX_ = zoomY_ = 1.0;
        view_.Width = BitmapViewWidth(ToolkitBitmap);
        view_.Height = BitmapViewHeight(ToolkitBitmap);
    }
    LastResult = 1;
    UpdateRects();
    if (autoRepaint_)
        Invalidate();
}

int TToolkitImage::PaintZoomFactor() const
{
    // A getter that still records success, hence the const_cast.
    const_cast<TToolkitImage*>(this)->LastResult = 1;
    // In stretch mode the axes differ, so the smaller is reported: zoom 0.5 by 0.75 gives 50.
    if (paintSizeMode_ == smStretch)
        return RoundToEven(std::min(zoomX_, zoomY_) * 100);
    return RoundToEven(zoomX_ * 100);
}

void TToolkitImage::SetPaintZoomFactor(int v)
{
    // Raises whatever EnableMethodErrors says.
    if (v < 0) {
        LastResult = TK_ErrParameter;
        throw EToolkitImageError(QStringLiteral("%1 \nPaintZoomFactor: Invalid value passed.").arg(MessageName()));
    }
    // While a load runs, only the zoom changes and the size mode stays. Otherwise the control
    // switches to zoom mode. 150 gives zoom 1.5; 0 gives zoom 0, which Scale shows as one pixel.
    if (!IsLoading()) {
        viewSetBits_ = 0;
        paintSizeMode_ = smZoom;
    }
    zoomX_ = zoomY_ = v / 100.0;
    LastResult = 1;
    UpdateRects();
    if (autoRepaint_)
        Invalidate();
}

void TToolkitImage::SetFrameThickness(uint v)
{
    frameThickness_ = v;
    // inset_ is the total of the three thicknesses: 2 + 1 + 1 = 4, and the layout loses 8 pixels
    // on each axis.
    inset_ = int(frameThickness_ + frameInnerThickness_ + frameOuterThickness_);
    LastResult = 1;
    UpdateRects();
    if (autoRepaint_)
        Invalidate();
}

void TToolkitImage::SetFrameInnerThickness(uint v)
{
    frameInnerThickness_ = v;
    // Recomputes inset_ and the layout through SetFrameThickness with its current value.
    SetFrameThickness(frameThickness_);
}

void TToolkitImage::SetFrameOuterThickness(uint v)
{
    frameOuterThickness_ = v;
    SetFrameThickness(frameThickness_);
}

void TToolkitImage::SetEnableMethodErrors(bool v)
{
    enableMethodErrors_ = v;
    LastResult = 1;
}

void TToolkitImage::SetEnableProgressEvent(bool v)
{
    // Turning events on drops any pending stop. Turning them off during a load, save or processing
    // asks the next callback to stop the operation. Turning them off while idle only silences
    // OnStatus.
    if (v)
        g_abortRequested = false;
    else if (loading_ || processing_ || (busy_ & bsProcessing))
        g_abortRequested = true;
    enableProgressEvent_ = v;
    LastResult = 1;
}

void TToolkitImage::SetPDFXResolution(int v)
{
    // Negative values raise through InvalidValue; the setters below follow the same pattern with
    // their own accepted values.
    if (v < 0)
        InvalidValue("PDFXResolution");
    pdf_.XResolution = v;
    LastResult = 1;
}

void TToolkitImage::SetPDFYResolution(int v)
{
    if (v < 0)
        InvalidValue("PDFYResolution");
    pdf_.YResolution = v;
    LastResult = 1;
}

void TToolkitImage::SetPDFDisplayDepth(int v)
{
    // Only depths 1, 4, 8 and 24 are accepted.
    if (v != 1 && v != 4 && v != 8 && v != 24)
        InvalidValue("PDFDisplayDepth");
    pdf_.DisplayDepth = v;
    LastResult = 1;
}

void TToolkitImage::SetPDFTextAlpha(int v)
{
    if (v != 1 && v != 2 && v != 4)
        InvalidValue("PDFTextAlpha ");
    pdf_.TextAlpha = v;
    LastResult = 1;
}

void TToolkitImage::SetPDFGraphicsAlpha(int v)
{
    if (v != 1 && v != 2 && v != 4)
        InvalidValue("PDFGraphicsAlpha");
    pdf_.GraphicsAlpha = v;
    LastResult = 1;
}

void TToolkitImage::SetRasterizeViewportWidth(int v)
{
    if (v < 0)
        InvalidValue("RasterizeViewportWidth");
    rasterizeViewportWidth_ = v;
    LastResult = 1;
}

void TToolkitImage::SetRasterizeViewportHeight(int v)
{
    if (v < 0)
        InvalidValue("RasterizeViewportHeight");
    rasterizeViewportHeight_ = v;
    LastResult = 1;
}

void TToolkitImage::SetRasterizeViewMode(int v)
{
    // Only 0 to 3 are accepted.
    if (v < 0 || v > 3)
        InvalidValue("RasterizeViewMode");
    rasterizeViewMode_ = v;
    LastResult = 1;
}

void TToolkitImage::SetTextFont(TFont* font)
{
    // A null font is ignored. Otherwise its settings are copied into the control's own font, which
    // stays owned here.
    if (font)
        textFont_->Assign(font);
    LastResult = 1;
}

// ---- Kept properties -------------------------------------------------------------------------












































void TToolkitImage::SetPaintWhileLoad(bool v)
{
    // Read by BuildLoadOptions and Rows: with it on, passes go into the load options and each band
    // is painted as it arrives.
    paintWhileLoad_ = v;
    LastResult = 1;
}

void TToolkitImage::SetPDFUseLibFonts(bool v)
{
    // Turned into the toolkit's -1 or 0 form when Load builds its PDF options.
    pdfUseLibFonts_ = v;
    LastResult = 1;
}


































// ---- Image state -----------------------------------------------------------------------------

void TToolkitImage::DropImage()
{
    // Releases the list and the bitmap without firing events; callers follow with ImageChanged or
    // NotifyBitmapReset. The index goes back to the first page.
    BitmapListIndex = 0;
    if (BitmapList)
        TK_DestroyBitmapList(BitmapList);
    BitmapList = 0;
    TK_FreeBitmap(&ToolkitBitmap);
    HasBitmap = 0;
    if (backErase_ && !transparent_)
        Invalidate();
}

void TToolkitImage::ClearImage()
{
    // Raises when busy before anything is released; the pan window closes before its image goes.
    BusyCheck();
    ClosePanWindow();
    DropImage();
    NotifyBitmapReset();
}

// Skipped during destruction. The view is refreshed from the bitmap before the repaint, pan window
// and magnifier updates, and OnChange fires last so its handler sees the new state.
void TToolkitImage::ImageChanged()
{
    if (busy_ & bsDestroying)
        return;
    FreeGlobalBitmapCopy();
    ResetView();
    pending_ |= pwPalette;
    if (autoRepaint_)
        Invalidate();
    UpdatePanWindow();
    RestartMagnifier();
    Fire(OnChange, this);
}

// For code that has changed ToolkitBitmap directly: the change is written back into the list at
// the current index before the view is refreshed. While animating or busy, it only sets LastResult
// and never raises.
void TToolkitImage::ExternalBitmapChange()
{
    if (animating_) {
        LastResult = TK_ErrNotSupported;
        return;
    }
    if (processing_ || (busy_ & bsProcessing)) {
        LastResult = 0;
        return;
    }
    if (BitmapList && IsBitmapAllocated(&ToolkitBitmap))
        TK_SetBitmapListItem(BitmapList, BitmapListIndex, &ToolkitBitmap);
    ImageChanged();
    AfterExternalChange();
}

// Fills the animation settings from one bitmap, so a later save with animation has a screen size,
// depth and background. At most 256 palette entries are copied, and the rest stay zero.
void TToolkitImage::TakeAnimationFromBitmap(const TKBitmap& bitmap)
{
    Animation.ScreenWidth = bitmap.Width;
    Animation.ScreenHeight = bitmap.Height;
    Animation.Bits = bitmap.BitsPerPixel;
    Animation.BackgroundColor = bitmap.TransparentColor;
    // Every entry of a palette bitmap's palette, the last one included: a save with the palette
    // would otherwise write that colour black.
    Animation.HasPalette = bitmap.BitsPerPixel <= 8 && !bitmap.Palette.empty();
    std::fill(std::begin(Animation.Palette), std::end(Animation.Palette), 0u);
    if (Animation.HasPalette)
        std::copy_n(bitmap.Palette.begin(), std::min<size_t>(256, bitmap.Palette.size()), Animation.Palette);
}

// ---- Options ---------------------------------------------------------------------------------

TKLoadOptions TToolkitImage::BuildLoadOptions(int page) const
{
    // Starts from the toolkit's default load options. Passes apply only with painting while
    // loading, and a load resolution counts only above 7.
    TKLoadOptions options;
    TK_GetDefaultLoadFileOption(&options);
    options.PageNumber = page;
    if (paintWhileLoad_)
        options.Passes = Passes;
    options.Flags = LoadSwitch10 ? (options.Flags | 0x10) : (options.Flags & ~0x10u);
    if (LoadSwitch80)
        options.Flags |= 0x80;
    if (LoadResolution > 7) {
        options.Flags |= TKLO_Resolution;
        options.Resolution = LoadResolution;
    }
    return options;
}

// Also writes the control's J2K and PDF save settings into the toolkit's globals, where they stay
// after the save. A save option of -1 is treated as 1. Options 0 and 1 set page 1 and page 2;
// options 2 and 3 insert or replace at SavePage; any other value keeps the default page.
TKSaveOptions TToolkitImage::BuildSaveOptions(int saveOption, int bits, bool withAnimation)
{
    TKSaveOptions o;
    TK_GetDefaultSaveFileOption(&o);
    if (saveOption == -1)
        saveOption = 1;
    TK_SetJ2KOptions(&j2k_);
    TK_SetPDFSaveOptions(&pdfSave_);
    if (SaveValue > 0) {
        o.Flags |= TKSO_Value;
        o.Value = SaveValue;
    }
    switch (saveOption) {
    case 0: o.PageNumber = 1; break;
    case 1: o.PageNumber = 2; break;
    case 2: o.Flags |= TKSO_InsertPage; o.PageNumber = SavePage; break;
    case 3: o.Flags |= TKSO_ReplacePage; o.PageNumber = SavePage; break;
    default: break;
    }
    o.Passes = Passes;
    o.Flags = SaveSwitch10 ? (o.Flags | 0x10) : (o.Flags & ~0x10u);
    if (SaveSwitch1)
        o.Flags |= 0x1;
    // This switch works the other way round: the flag is set when the switch is off.
    if (!SaveSwitch8000)
        o.Flags |= 0x8000;
    if (SaveSwitch40)
        o.Flags |= 0x40;
    if (SaveSwitch400000)
        o.Flags |= 0x400000;
    // Runs after the switches and before the animation block, so the animation values and the
    // later flags are applied on top of what it sets.
    BeforeSaveOptions(o);
    if (withAnimation) {
        // At the animation's own depth the stored palette and background go with the save. At
        // another depth, a background whose top byte is 1 is resolved through the palette by its
        // low byte: 0x01000005 becomes Palette[5].
        if (bits == Animation.Bits) {
            if (Animation.Bits <= 8 && Animation.HasPalette) {
                std::copy(std::begin(Animation.Palette), std::end(Animation.Palette), o.Palette);
                o.Flags |= TKSO_Palette;
            }
            o.BackgroundColor = Animation.BackgroundColor;
            o.Flags |= TKSO_Background;
        } else if (Animation.Bits <= 8 && (Animation.BackgroundColor >> 24) == 1) {
            o.BackgroundColor = Animation.Palette[Animation.BackgroundColor & 0xFF];
        }
        o.ScreenWidth = Animation.ScreenWidth;
        o.ScreenHeight = Animation.ScreenHeight;
        // Looping saves a loop count of 0 with the loop flag.
        if (Animation.Loop) {
            o.LoopCount = 0;
            o.Flags |= TKSO_Loop;
        }
    } else {
        o.ScreenWidth = Animation.ScreenWidth;
        o.ScreenHeight = Animation.ScreenHeight;
        // Without animation the loop, palette and background flags are cleared, even if the
        // defaults had them.
        o.Flags &= ~(TKSO_Loop | TKSO_Palette | TKSO_Background);
    }
    if (SaveSwitch1000000)
        o.Flags |= 0x1000000;
    // The extra values are sent only when either is nonzero.
    if (SaveValue1 != 0 || SaveValue2 != 0) {
        o.Flags |= TKSO_Values;
        o.Value1 = SaveValue1;
        o.Value2 = SaveValue2;
    }
    return o;
}

// ---- Files -----------------------------------------------------------------------------------

int TToolkitImage::Load(const QString& FileName, int Bits, int FirstPage, int Pages)
{
    // ClearImage runs the busy check, so a busy control raises before anything else. The old image
    // is gone even if the new load fails.
    ClearImage();
    busy_ |= bsLoading;
    // Zero pages loads nothing and reports success with an empty image; -1 means every page.
    if (Pages == 0) {
        busy_ &= uint8_t(~bsLoading);
        ImageChanged();
        LastResult = 1;
        return 1;
    }
    TKLoadOptions options = BuildLoadOptions(FirstPage);
    TOptionFamilies own;
    own.Pdf = pdf_;
    // The toolkit takes -1 for on and 0 for off.
    own.Pdf.UseLibFonts = pdfUseLibFonts_ ? -1 : 0;
    own.ViewMode = rasterizeViewMode_;
    own.ViewportWidth = rasterizeViewportWidth_;
    own.ViewportHeight = rasterizeViewportHeight_;
    own.WmfX = wmfX_;
    own.WmfY = wmfY_;
    own.Rtf = rtf_;
    own.Plt = plt_;
    own.Ptk = ptk_;
    own.Cad = cadColorScheme_;

    int result = TK_Success;
    bool animated = false, playing = false;
    {
        // All three guards end with this block, in reverse order: the load-info callback first,
        // then the current control, then the option families. All are restored before
        // FinishAnimatedLoad runs.
        TOptionGuard families(own);
        TCurrentGuard current(this, callbackLink_);
        TLoadInfoGuard loadInfo(TToolkitImageCallbacks::LoadInfo);

        TKFileInfo info;
        result = TK_FileInfo(FileName, &info, sizeof info, 1, &options);
        if (result == TK_Success) {
            FileInfoFormat = info.Format;
            FileInfoWidth = info.Width;
            FileInfoHeight = info.Height;
            FileInfoBits = info.BitsPerPixel;
            FileInfoPages = info.TotalPages;
            InfoLayerCount = info.LayerCount;
            FileInfoCompression = info.Compression;
            FileInfoXResolution = info.XResolution;
            FileInfoYResolution = info.YResolution;
            FileInfoViewPerspective = info.ViewPerspective;
            FileInfoColorsUsed = info.ColorsUsed;
            FileInfoAlpha = info.AlphaPresent;
            FileInfoInterlaced = info.Interlaced;
            FileInfoVersion = info.Version;
            // FormatText need not end in a null, so strnlen bounds the read to the array.
            FileInfoText = QString::fromLatin1(info.FormatText, int(strnlen(info.FormatText, sizeof info.FormatText)));

            const int f = info.Format;
            // Animated means a GIF with a page count other than one, an MNG, or a WebP.
            animated = (f == TKFMT_GIF && info.TotalPages != 1) || f == TKFMT_MNG || f == TKFMT_WEBP;
            if (animated) {
                // The animation loops when auto looping is 1 with auto animate on, or when a GIF
                // carries the loop flag with a loop count of 0.
                Animation.Loop = (autoAnimationLoop_ == 1 && autoAnimate_) ||
                                 (f == TKFMT_GIF && (info.Flags & TKFI_Loop) && info.LoopCount == 0);
                Animation.ScreenWidth = info.ScreenWidth;
                Animation.ScreenHeight = info.ScreenHeight;
                Animation.Bits = info.BitsPerPixel;
                Animation.HasPalette = (info.Flags & TKFI_GlobalPalette) != 0;
                if (Animation.HasPalette)
                    std::copy(std::begin(info.GlobalPalette), std::end(info.GlobalPalette), Animation.Palette);
                Animation.BackgroundColor = (info.Flags & TKFI_Background) ? info.BackgroundColor : 0;
            }
            if (animated)
                ReadAnimationFrames(FileName, FirstPage);
            // An animation to play shows its pages on a canvas while they arrive; other loads
            // keep the pages in the list.
            playing = animated && autoAnimate_ && BeginAnimatedLoad(info.Width, info.Height);
            if (!playing) {
                // A fresh list, plus a header sized from the file information, so ResetView can
                // lay out the view before any pixels arrive.
                TK_CreateBitmapList(&BitmapList);
                TK_InitBitmap(&ToolkitBitmap);
                ToolkitBitmap.Width = info.Width;
                ToolkitBitmap.Height = info.Height;
                ToolkitBitmap.BitsPerPixel = info.BitsPerPixel;
                ResetView();
            }

            g_aborted = false;
            rowCounter_ = 0;
            TLoadUserData user;
            user.Control = this;
            // Loading 3 pages of a 10-page file: Rows refuses further bands once the third page
            // ends.
            user.PagesWanted = uint32_t(Pages == -1 ? info.TotalPages : Pages);
            // One set of flags for a single page and another for several.
            const uint32_t flags = user.PagesWanted == 1 ? 3 : 19;
            // The file information is reused as input to TK_LoadFile: its flags are cleared, then
            // a forced format and load resolution are added when set.
            info.Flags = 0;
            if (ForcedFormat != -1) {
                info.Format = ForcedFormat;
                info.Flags = TKFI_ForcedFormat;
            }
            if (LoadResolution > 7) {
                info.Resolution = LoadResolution;
                info.Flags |= TKFI_Resolution;
            }
            TKBitmap scratch;
            TK_InitBitmap(&scratch);
            {
                // loading_ and processing_ are true only during TK_LoadFile, which is when
                // SetEnableProgressEvent turns a stop into a request.
                TFlagGuard loading(loading_);
                TFlagGuard processing(processing_);
                result = TK_LoadFile(FileName, &scratch, sizeof scratch, Bits, 4, flags,
                                     TToolkitImageCallbacks::Rows, &user, &options, &info);
            }
            // The user abort Rows returns at the page limit is a normal end.
            if (result == TK_ErrUserAbort)
                result = TK_Success;
            // A stop requested during the load drops everything loaded. User abort is reported
            // even when the toolkit itself succeeded.
            if (g_aborted) {
                DropAnimatedLoad();
                DropImage();
                ImageChanged();
                if (result == TK_Success)
                    result = TK_ErrUserAbort;
            } else if (result == TK_Success) {
                LastFileName = FileName;
                if (!playing) {
                    // The entry at BitmapListIndex, the first page after ClearImage, becomes the
                    // shown bitmap.
                    result = TK_GetBitmapListItem(BitmapList, BitmapListIndex, &ToolkitBitmap);
                    if (result == TK_Success) {
                        HasBitmap = 1;
                        if (animated)
                            TagAnimationFrames();
                        else
                            TakeAnimationFromBitmap(ToolkitBitmap);
                    }
                }
            }
        }
        // Cleared inside the block, so the busy flag is off on every path before the guards end.
        busy_ &= uint8_t(~bsLoading);
    }
    // While the animation still plays, the control returns without ImageChanged. A failure
    // refreshes the view but keeps the pages.
    if (result == TK_Success && playing) {
        // Raises when the playback cannot go on and EnableMethodErrors is set; the pages stay.
        result = FinishAnimatedLoad();
        if (animating_) {
            LastResult = result;
            return result;
        }
        if (result != TK_Success) {
            ImageChanged();
            LastResult = result;
            return result;
        }
    }
    // On failure the image is dropped. ImageChanged runs either way, so OnChange fires whether the
    // load worked or not.
    if (result != TK_Success) {
        DropAnimatedLoad();
        DropImage();
    }
    ImageChanged();
    LastResult = result;
    return result;
}

int TToolkitImage::LoadLayer(const QString& FileName, int Bits, int Layer)
{
    // An earlier failure does not stand in the way of a new load: only the busy check does.
    ImageCheck("LoadLayer", 1);
    // The options are built before ClearImage, and ResetView runs on the freed bitmap before the
    // layer loads into it. ResultCheck may raise on failure.
    const TKLoadOptions options = BuildLoadOptions(0);
    ClearImage();
    ResetView();
    int result = TK_LoadLayer(FileName, &ToolkitBitmap, sizeof ToolkitBitmap, Bits, 4, Layer, &LayerInfo, &options);
    if (result == TK_Success) {
        HasBitmap = 1;
        TK_CreateBitmapList(&BitmapList);
        result = TK_InsertBitmapListItem(BitmapList, -1, &ToolkitBitmap);
        ImageChanged();
    }
    return ResultCheck("LoadLayer", result);
}

int TToolkitImage::Save(const QString& FileName, int Format, int Bits, int Quality, int SaveOption)
{
    // The busy and no-image checks raise whatever EnableMethodErrors says.
    BusyCheck();
    if (!HasBitmap) {
        LastResult = TK_ErrBitmapHandle;
        throw EToolkitImageError(QStringLiteral("%1 \nSave: Image not allocated.").arg(MessageName()));
    }
    rowCounter_ = 0;
    g_aborted = false;
    int result = TK_Success;
    {
        // For the length of the save, the Status callback reports progress and processing_ lets
        // SetEnableProgressEvent ask for a stop.
        TCurrentGuard current(this, callbackLink_);
        TStatusGuard status(TToolkitImageCallbacks::Status);
        TFlagGuard processing(processing_);
        // Layers are saved with their table when asked and a list exists. A GIF writes the whole
        // list with the animation settings. With progress events on, rows are fed one by one;
        // otherwise the bitmap is saved in one call.
        if (SaveWithLayers && BitmapList) {
            result = SaveWithLayerTable(FileName, Format, Bits, Quality, BuildSaveOptions(SaveOption, Bits, false));
        } else if (Format == TKFMT_GIF) {
            const TKSaveOptions options = BuildSaveOptions(SaveOption, Bits, true);
            result = TK_SaveBitmapList(FileName, BitmapList, Format, Bits, Quality, &options);
        } else if (enableProgressEvent_) {
            result = SaveRowByRow(FileName, Format, Bits, Quality, BuildSaveOptions(SaveOption, Bits, false));
        } else {
            const TKSaveOptions options = BuildSaveOptions(SaveOption, Bits, false);
            // With an offset set the picture goes into the file there, with or without progress:
            // writing the whole file instead would lose what the rest of it holds.
            if (SaveOffsetHandle)
                result = TK_SaveFileOffset(FileName, &ToolkitBitmap, SaveOffset, &SaveSize, Format, Bits, Quality, 2,
                                           &options);
            else
                result = TK_SaveBitmap(FileName, &ToolkitBitmap, Format, Bits, Quality, &options);
        }
    }
    // A stopped save has written nothing: the toolkit replaces a file only once it is complete,
    // so whatever stands at FileName is not this save's and stays.
    return ResultCheck("Save", result);
}

int TToolkitImage::SaveRowByRow(const QString& fileName, int format, int bits, int quality, const TKSaveOptions& options)
{
    // Bits 0 means the bitmap's own depth.
    if (bits == 0)
        bits = ToolkitBitmap.BitsPerPixel;
    static const int keepPerspective[] = {3, 17, 25, 27, 28, 29, 85, 86, 87, 88, 93, 94, 95};
    // For formats outside this list, a transposed bitmap has its view perspective changed in
    // place, which changes the control's own image before the save.
    if (IsViewTransposed(ToolkitBitmap) &&
        std::find(std::begin(keepPerspective), std::end(keepPerspective), format) == std::end(keepPerspective)) {
        const int r = TK_ChangeBitmapViewPerspective(&ToolkitBitmap, 1);
        if (r != TK_Success)
            return r;
    }
    // This format's frames have one size: the toolkit is handed a copy of that size.
    TKBitmap sized;
    const TKBitmap* source = &ToolkitBitmap;
    if (format == TKFMT_FRAME && (ToolkitBitmap.Width != TKFRAME_Width || ToolkitBitmap.Height != TKFRAME_Height)) {
        int r = TK_CopyBitmap(&ToolkitBitmap, &sized);
        if (r == TK_Success)
            r = TK_SizeBitmap(&sized, TKFRAME_Width, TKFRAME_Height);
        if (r != TK_Success)
            return r;
        source = &sized;
    }
    // Access and release bracket the save on the control's bitmap whichever source is written.
    TK_AccessBitmap(&ToolkitBitmap);
    int result;
    if (SaveOffsetHandle) {
        result = TK_SaveFileOffset(fileName, source, SaveOffset, &SaveSize, format, bits, quality, 2, &options);
    } else {
        // One flag value when the bits match the source depth or exceed 4, another otherwise: an
        // 8-bit source saved at 1 bit gives 1.
        const uint32_t flags = bits == source->BitsPerPixel || bits > 4 ? 2 : 1;
        // rowSource_ is set only for this call; Row reads from it.
        rowSource_ = source;
        result = TK_SaveFile(fileName, source, format, bits, quality, flags, TToolkitImageCallbacks::Row, this,
                             &options);
        rowSource_ = nullptr;
    }
    TK_ReleaseBitmap(&ToolkitBitmap);
    return result;
}

int TToolkitImage::SaveWithLayerTable(const QString& fileName, int format, int bits, int quality,
                                      const TKSaveOptions& options)
{
    TKBitmap composite;
    // Entry 0 holds the composite. It is taken out so the list holds only layers during the save,
    // then put back at index 0, or freed if that fails.
    int result = TK_RemoveBitmapListItem(BitmapList, 0, &composite);
    if (result != TK_Success)
        return result;
    int32_t count = 0;
    result = TK_GetBitmapListCount(BitmapList, &count);
    if (result == TK_Success)
        result = TK_SaveBitmapWithLayers(fileName, &composite, format, bits, quality, BitmapList,
                                         LayerTable.empty() ? nullptr : LayerTable.data(), int32_t(LayerTable.size()),
                                         &options);
    if (TK_InsertBitmapListItem(BitmapList, 0, &composite) != TK_Success)
        TK_FreeBitmap(&composite);
    return result;
}

// ---- Window ----------------------------------------------------------------------------------

void TToolkitImage::Resize()
{
    // The layout is redone for the new client size before the panel's own resize handling.
    UpdateRects();
    TCustomPanel::Resize();
}


#include "moc_toolkit_image.cpp"
