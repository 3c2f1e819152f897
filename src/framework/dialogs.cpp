/*
 * Lets a replaceable, process-wide answerer reply to message boxes, message dialogs and modal
 * forms before anything is shown, and otherwise shows a QMessageBox built from the request.
 * MessageBox and MessageDlg fill a TDialogRequest and offer it to AnswerDialog. When no answerer
 * takes it, a headless platform gets the escape answer with a warning; anywhere else RunMessageBox
 * runs the box and maps the clicked button back to a result. While a dialog runs, TModalAboveScope
 * lowers the other shown stay-on-top windows and restores them at its end. JoinStayOnTopLayer and
 * LeaveStayOnTopLayer pair up through a widget property.
 */
#include "framework/dialogs.h"

#include "framework/application.h"
#include "framework/forms.h"
#include "framework/modal_scope.h"

#include <QApplication>
#include <QGuiApplication>
#include <QGridLayout>
#include <QWindow>
#include <QMessageBox>
#include <QPushButton>
#include <algorithm>

namespace {

// Created empty on first use and shared by the whole process; AnswerDialog treats an empty
// answerer as no answer.
TDialogAnswerer& Answerer()
{
    static TDialogAnswerer answerer;
    return answerer;
}

} // namespace

void SetDialogAnswerer(TDialogAnswerer answerer) { Answerer() = std::move(answerer); }

// Returns false when no answerer is set or the answerer declines; callers read request.Result only
// after a true return.
bool AnswerDialog(TDialogRequest& request)
{
    if (!Answerer())
        return false;
    // The answerer is copied: it may replace itself while answering.
    TDialogAnswerer a = Answerer();
    return a(request);
}

// modalResult is left untouched unless the answerer takes the dkForm request.
bool AnswerModalForm(TForm* form, int& modalResult)
{
    TDialogRequest r;
    r.Kind = TDialogRequest::dkForm;
    r.Dialog = form;
    r.Caption = form->Caption();
    if (!AnswerDialog(r))
        return false;
    modalResult = r.Result;
    return true;
}

namespace {

// Changes the layer of a window in place: the window system is told through the native window,
// which stays mapped where it is (setting the widget's flags would hide and re-create it).
void SetStaysOnTop(QWidget* window, bool on)
{
    Qt::WindowFlags flags = window->windowFlags();
    flags.setFlag(Qt::WindowStaysOnTopHint, on);
    window->overrideWindowFlags(flags);
    if (QWindow* native = window->windowHandle())
        native->setFlags(flags);
}

// A window of the program shown in the stay-on-top layer. Hints, tool tips, popups and in-place
// editors come and go with the control they serve, and are none.
bool ShownOnTop(const QWidget* w)
{
    if (!w->isVisible() || !(w->windowFlags() & Qt::WindowStaysOnTopHint))
        return false;
    const Qt::WindowType type = w->windowType();
    return (type == Qt::Window || type == Qt::Dialog || type == Qt::Tool) && !(w->windowFlags() & Qt::WindowDoesNotAcceptFocus);
}

// Marks the windows that JoinStayOnTopLayer raised, so LeaveStayOnTopLayer lowers only those and
// leaves windows that are on top by their own style.
const char* const kJoinedLayer = "joinedStayOnTopLayer";

} // namespace

// Lowers every shown on-top window except the dialog, so none of them covers it. The windows are
// held through QPointer because any of them may be deleted before the scope ends.
TModalAboveScope::TModalAboveScope(const QWidget* dialog)
{
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w == dialog || !ShownOnTop(w))
            continue;
        SetStaysOnTop(w, false);
        lowered_.emplace_back(w);
    }
}

// Only windows still alive are put back; QPointer turns deleted ones null.
TModalAboveScope::~TModalAboveScope()
{
    for (const QPointer<QWidget>& w : lowered_)
        if (w)
            SetStaysOnTop(w, true);
}

// A newly shown top-level window enters the on-top layer only when another program window already
// shows there, so it does not open beneath it. Child widgets and windows already on top are
// neither changed nor marked.
void JoinStayOnTopLayer(QWidget* window)
{
    if (!window->isWindow() || (window->windowFlags() & Qt::WindowStaysOnTopHint))
        return;
    const QWidgetList windows = QApplication::topLevelWidgets();
    if (std::none_of(windows.begin(), windows.end(), [window](QWidget* w) { return w != window && ShownOnTop(w); }))
        return;
    SetStaysOnTop(window, true);
    window->setProperty(kJoinedLayer, true);
}

// Clearing the property first keeps a second call from lowering the window again.
void LeaveStayOnTopLayer(QWidget* window)
{
    if (!window->property(kJoinedLayer).toBool())
        return;
    window->setProperty(kJoinedLayer, QVariant());
    SetStaysOnTop(window, false);
}

// Installs answerer for the scope's lifetime and restores the one it replaced. Nested scopes
// restore correctly only when they end in reverse order.
TDialogAnswererScope::TDialogAnswererScope(TDialogAnswerer answerer) : previous_(Answerer())
{
    Answerer() = std::move(answerer);
}

TDialogAnswererScope::~TDialogAnswererScope() { Answerer() = std::move(previous_); }

// The offscreen and minimal Qt platforms show nothing to a user, so callers return the escape
// answer there instead of blocking.
bool HeadlessPlatform()
{
    const QString p = QGuiApplication::platformName();
    return p == QLatin1String("offscreen") || p == QLatin1String("minimal");
}

// The active modal widget comes first, then the active window. With neither, the result is nullptr
// and the box has no parent.
QWidget* DialogOwner()
{
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal;
    return QApplication::activeWindow();
}

namespace {

// The low four bits pick the button set. An OK-only box gives IDOK, yes/no gives IDNO,
// abort/retry/ignore gives IDABORT, and every other set gives IDCANCEL.
int CancelAnswer(unsigned buttons)
{
    switch (buttons & 0xF) {
    case MB_OK: return IDOK;
    case MB_ABORTRETRYIGNORE: return IDABORT;
    case MB_YESNO: return IDNO;
    default: return IDCANCEL;
    }
}

// Bits 4 to 7 pick the icon; a value matching none of the four gives no icon.
QMessageBox::Icon IconFor(unsigned flags)
{
    switch (flags & 0xF0) {
    case MB_ICONSTOP: return QMessageBox::Critical;
    case MB_ICONQUESTION: return QMessageBox::Question;
    case MB_ICONWARNING: return QMessageBox::Warning;
    case MB_ICONINFORMATION: return QMessageBox::Information;
    default: return QMessageBox::NoIcon;
    }
}

struct ButtonSpec {
    int result;
    const char* caption;
};

} // namespace

// Widens the box so its title fits, since the box sizes itself by its text. The title width is
// taken in the bold box font, raised by a quarter, plus 120 pixels: a 200 pixel title asks for
// 370. The width is held by a fixed spacer in a new bottom row spanning every column. A box whose
// layout is not a grid is left unchanged.
void FitCaption(QMessageBox& box)
{
    QFont title = box.font();
    title.setBold(true);
    // The caption in a bold title font, the window icon and three title buttons.
    const int needed = QFontMetrics(title).horizontalAdvance(box.windowTitle()) * 5 / 4 + 120;
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    if (!grid)
        return;
    grid->addItem(new QSpacerItem(needed, 0, QSizePolicy::Fixed, QSizePolicy::Minimum), grid->rowCount(), 0, 1,
                  grid->columnCount());
}

namespace {

// The button at defaultIndex becomes the default, and the one whose result equals escapeResult
// becomes the escape button. An index past the list, or a result with no button, leaves that role
// unset.
int RunMessageBox(const QString& text, const QString& caption, QMessageBox::Icon icon,
                  const QList<ButtonSpec>& buttons, int defaultIndex, int escapeResult)
{
    QMessageBox box(icon, caption, text, QMessageBox::NoButton, DialogOwner());
    QList<QPair<QAbstractButton*, int>> map;
    for (int i = 0; i < buttons.size(); ++i) {
        QPushButton* b = box.addButton(QString::fromLatin1(buttons[i].caption), QMessageBox::ActionRole);
        map << qMakePair(static_cast<QAbstractButton*>(b), buttons[i].result);
        if (i == defaultIndex)
            box.setDefaultButton(b);
        if (buttons[i].result == escapeResult)
            box.setEscapeButton(b);
    }
    FitCaption(box);
    box.exec();
    // A box closed without one of the added buttons returns escapeResult.
    for (const auto& m : map)
        if (box.clickedButton() == m.first)
            return m.second;
    return escapeResult;
}

} // namespace

// The request carries the raw flags, so an answerer sees the button set, icon and default bits as
// given.
int MessageBox(const QString& text, const QString& caption, unsigned flags)
{
    TModalAboveScope above;
    TDialogRequest r;
    r.Kind = TDialogRequest::dkMessageBox;
    r.Caption = caption;
    r.Text = text;
    r.Flags = flags;
    if (AnswerDialog(r))
        return r.Result;
    const unsigned kind = flags & 0xF;
    if (HeadlessPlatform()) {
        qWarning("Unanswered message box \"%s\": %s", qPrintable(caption), qPrintable(text));
        return CancelAnswer(kind);
    }
    QList<ButtonSpec> buttons;
    switch (kind) {
    case MB_OKCANCEL: buttons = {{IDOK, "OK"}, {IDCANCEL, "Cancel"}}; break;
    case MB_ABORTRETRYIGNORE: buttons = {{IDABORT, "&Abort"}, {IDRETRY, "&Retry"}, {IDIGNORE, "&Ignore"}}; break;
    case MB_YESNOCANCEL: buttons = {{IDYES, "&Yes"}, {IDNO, "&No"}, {IDCANCEL, "Cancel"}}; break;
    case MB_YESNO: buttons = {{IDYES, "&Yes"}, {IDNO, "&No"}}; break;
    case MB_RETRYCANCEL: buttons = {{IDRETRY, "&Retry"}, {IDCANCEL, "Cancel"}}; break;
    default: buttons = {{IDOK, "OK"}}; break;
    }
    // Bits 8 to 11 give the default button's position in the list: 0 makes the first button
    // default and 1 the second. A position past the list sets none.
    const int def = int((flags >> 8) & 0xF);
    return RunMessageBox(text, caption, IconFor(flags), buttons, def, CancelAnswer(kind));
}

// The caption comes from the dialog type, or from the application title for mtCustom. Flags holds
// the type in its low bits and the button set from bit 8.
int MessageDlg(const QString& msg, TMsgDlgType type, TMsgDlgButtons buttons, int helpContext)
{
    TModalAboveScope above;
    Q_UNUSED(helpContext);
    static const char* const captions[] = {"Warning", "Error", "Information", "Confirm", ""};
    const QString caption = type == mtCustom ? Application->Title() : QString::fromLatin1(captions[type]);
    TDialogRequest r;
    r.Kind = TDialogRequest::dkMessageDlg;
    r.Caption = caption;
    r.Text = msg;
    r.Flags = unsigned(type) | (buttons << 8);
    if (AnswerDialog(r))
        return r.Result;
    // Escape gives Cancel when there is one, else No, else OK.
    const int escape = (buttons & (1u << mbCancel)) ? mrCancel
                       : (buttons & (1u << mbNo))   ? mrNo
                       : (buttons & (1u << mbOK))   ? mrOk
                                                    : mrCancel;
    if (HeadlessPlatform()) {
        qWarning("Unanswered message dialog \"%s\": %s", qPrintable(caption), qPrintable(msg));
        return escape;
    }
    static const ButtonSpec specs[] = {
        {mrYes, "&Yes"},     {mrNo, "&No"},         {mrOk, "OK"},
        {mrCancel, "Cancel"}, {mrAbort, "&Abort"},   {mrRetry, "&Retry"},
        {mrIgnore, "&Ignore"}, {mrAll, "&All"},      {mrNoToAll, "N&o to All"},
        {mrYesToAll, "Yes to &All"}, {mrNone, "&Help"},
    };
    // Buttons appear in the order of their bit numbers. specs is indexed by that number, so its
    // rows follow the button enumeration. An empty set still shows OK, and the first button listed
    // is the default.
    QList<ButtonSpec> list;
    for (int b = mbYes; b <= mbYesToAll; ++b)
        if (buttons & (1u << b))
            list << specs[b];
    if (list.isEmpty())
        list << specs[mbOK];
    static const QMessageBox::Icon icons[] = {QMessageBox::Warning, QMessageBox::Critical,
                                              QMessageBox::Information, QMessageBox::Question,
                                              QMessageBox::NoIcon};
    return RunMessageBox(msg, caption, icons[type], list, 0, escape);
}

// The box's result is dropped.
void ShowMessage(const QString& msg)
{
    MessageBox(msg, Application->Title(), MB_OK);
}
