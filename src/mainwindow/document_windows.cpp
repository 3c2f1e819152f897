#include "mainwindow/document_windows.h"

#include "document/editor_state.h"
#include "document/format_list.h"
#include "document/front_document.h"
#include "document/icon_document.h"
#include "document/newiconview.h"
#include "framework/application.h"
#include "framework/forms.h"
#include "framework/menus.h"
#include "mainwindow/icon_project.h"
#include "skin/mdi_form.h"

#include <QApplication>
#include <QEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>

namespace {

const QString kTemplateName = QStringLiteral("newiconview");

bool activating = false;

Tnewiconview* NewDocument()
{
    auto* document = new Tnewiconview(nullptr);
    // Documents live in the main window's client area.
    document->SetFormStyle(fsMDIChild);
    return document;
}

bool IsProject(const Tnewiconview* doc)
{
    return doc && !doc->IsTemplate() && doc->objectName().startsWith(QLatin1String("iconview"), Qt::CaseInsensitive);
}

Tnewiconview* FindDocumentWindow(const QString& name)
{
    for (QWidget* w : QApplication::allWidgets())
        if (auto* doc = qobject_cast<Tnewiconview*>(w))
            if (doc->objectName().compare(name, Qt::CaseInsensitive) == 0)
                return doc;
    return nullptr;
}

bool Minimised(const Tnewiconview* doc)
{
    const auto* frame = qobject_cast<const QMdiSubWindow*>(doc->parentWidget());
    return frame && frame->isMinimized();
}

// The project the frame activated most recently, else any project still open; never leaving,
// the one on its way out, nor a minimised one: that one stays out of sight until it is restored.
Tnewiconview* NextProject(const Tnewiconview* leaving = nullptr)
{
    if (TForm* main = Application->MainForm(); main && main->ClientArea()) {
        const QList<QMdiSubWindow*> order = main->ClientArea()->subWindowList(QMdiArea::ActivationHistoryOrder);
        for (auto it = order.crbegin(); it != order.crend(); ++it) {
            auto* doc = qobject_cast<Tnewiconview*>((*it)->widget());
            if (IsProject(doc) && doc != leaving && (*it)->isVisible() && !(*it)->isMinimized())
                return doc;
        }
    }
    for (QWidget* w : QApplication::allWidgets())
        if (auto* doc = qobject_cast<Tnewiconview*>(w); IsProject(doc) && doc != leaving && !Minimised(doc))
            return doc;
    return nullptr;
}

// What the main window shows of the active document; with no project in sight (none left, or
// the active one minimised), nothing of one: every readout blank and no tile marked.
void ShowDocumentState(TEditorState& s, Tnewiconview* doc)
{
    if (!IsProject(doc) || WindowMinimised(doc)) {
        for (const char* label : {"bigbig", "formaticon", "projectcaption", "openstatus", "beginxy", "whsize"})
            s.SetLabelText(QLatin1String(label), QString());
        s.CurrentFilePath.clear();
        s.SetLabelText(QStringLiteral("userfilename"), QString());
        s.HighlightDocumentTab(0);
        SetUndoControls(false);
        SetRedoControls(false);
        return;
    }
    const int f = doc->CurrentFormat();
    // The colour panel and the formats made next follow the document in front, not the one
    // made or clicked last: its kind decides whether a colour is reduced to a table, and which.
    MakeFormatCurrent(*doc, f);
    SwitchColorPanel(doc->FormatTable.Kind(f), false);
    s.SetLabelText(QStringLiteral("projectcaption"), doc->Caption());
    s.SetLabelText(QStringLiteral("openstatus"), KeptImagesStatus(*doc));
    // The pointer's cell and a drag's size were read in the document that was in front before.
    s.SetLabelText(QStringLiteral("beginxy"), QStringLiteral("0,0"));
    s.SetLabelText(QStringLiteral("whsize"), QStringLiteral("0,0"));
    s.SetLabelText(QStringLiteral("bigbig"), QString::number(doc->Zoom * 100) + QStringLiteral(" %"));
    s.SetLabelText(QStringLiteral("formaticon"), doc->FormatTable.Width(f) + QStringLiteral(" * ") +
                                                     doc->FormatTable.Height(f) + QStringLiteral(" - ") +
                                                     doc->FormatTable.Kind(f));
    doc->ShowHistoryControls();
    // The Edit menu offers the standard format this document lacks.
    doc->MyListBox1MouseMove(doc, TShiftState(), 0, 0);
}

void ShowNoActiveDocument(TEditorState* s);

// The active document named name goes: the next project becomes active, or, with none left, the
// template.
void ActivateNextProject(TEditorState* s, const QString& name, const Tnewiconview* leaving)
{
    if (s->ActiveDocumentName.compare(name, Qt::CaseInsensitive) != 0)
        return;
    if (Tnewiconview* next = NextProject(leaving)) {
        next->suiForm1Click(next);
        return;
    }
    ShowNoActiveDocument(s);
}

void ShowNoActiveDocument(TEditorState* s)
{
    const TFrontWatch::THold hold;
    s->ActiveDocumentName = kTemplateName;
    s->ActiveDocumentNumber = 1;
    ShowDocumentState(*s, nullptr);
    s->ClearPreview();
    ShowCaptionButtonsForFront(*s);
}

void DocumentGone(const QString& name)
{
    TEditorState* s = EditorState();
    if (!s)
        return;
    // Its tile goes with it, unless a new document has taken its name meanwhile.
    if (const int n = name.mid(8).toInt(); !FindDocumentWindow(name) && s->HasDocumentTile(n))
        s->ClearDocumentTile(n);
    ActivateNextProject(s, name, nullptr);
}

// The project in front of the work area after minimised went down: the one activated most
// recently of those the user can see.
QMdiSubWindow* NextShownProject(const QMdiSubWindow* minimised)
{
    QMdiArea* area = minimised->mdiArea();
    if (!area)
        return nullptr;
    const QList<QMdiSubWindow*> order = area->subWindowList(QMdiArea::ActivationHistoryOrder);
    for (auto it = order.crbegin(); it != order.crend(); ++it)
        if (*it != minimised && (*it)->isVisible() && !(*it)->isMinimized() &&
            IsProject(qobject_cast<Tnewiconview*>((*it)->widget())))
            return *it;
    return nullptr;
}

// A document minimised is out of sight: keys, the status bar and the panel go to the next one the
// user sees, or, with none left in sight, to no document. Restored, it is the active one again.
void FollowMinimising(Tnewiconview* doc, QMdiSubWindow* frame, Qt::WindowStates was, Qt::WindowStates now)
{
    TEditorState* s = EditorState();
    if (!s)
        return;
    // The main window's caption buttons stand for a maximised document in front, and only then.
    ShowCaptionButtonsForFront(*s);
    const bool minimised = now.testFlag(Qt::WindowMinimized);
    if (minimised == was.testFlag(Qt::WindowMinimized))
        return;
    if (!minimised) {
        if (frame->isVisible())
            doc->suiForm1Click(doc);
        return;
    }
    if (s->ActiveDocumentName.compare(doc->objectName(), Qt::CaseInsensitive) != 0)
        return;
    if (QMdiSubWindow* next = NextShownProject(frame)) {
        frame->mdiArea()->setActiveSubWindow(next);
        auto* shown = static_cast<Tnewiconview*>(next->widget());
        shown->suiForm1Click(shown);
        return;
    }
    ShowNoActiveDocument(s);
}

// Watches the frame the work area gives the document.
class TMinimiseWatch : public QObject {
public:
    explicit TMinimiseWatch(Tnewiconview* doc) : QObject(doc), doc_(doc) { doc->installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == doc_ && event->type() == QEvent::ParentChange)
            if (auto* frame = qobject_cast<QMdiSubWindow*>(doc_->parentWidget()); frame && frame != frame_) {
                frame_ = frame;
                connect(frame, &QMdiSubWindow::windowStateChanged, this,
                        [this, frame](Qt::WindowStates was, Qt::WindowStates now) {
                            if (frame == frame_)
                                FollowMinimising(doc_, frame, was, now);
                        });
            }
        return false;
    }

private:
    Tnewiconview* doc_;
    QPointer<QMdiSubWindow> frame_;
};

} // namespace

// The preview box shows the picture in front, however it came to the front (another document,
// a document restored), and nothing with none in sight.
void ShowFrontInPreview(TFrontChange change)
{
    TEditorState* s = EditorState();
    if (!s || (change != TFrontChange::Document && change != TFrontChange::DocumentClosed))
        return;
    if (Tnewiconview* doc = TFrontWatch::Instance().Document())
        doc->UpdateThumbnails();
    else
        s->ClearPreview();
}

TForm* CreateTemplateDocument()
{
    Tnewiconview* templ = NewDocument();
    QObject::connect(&TFrontWatch::Instance(), &TFrontWatch::Changed, templ, &ShowFrontInPreview);
    return templ;
}

void ParkTemplateDocument(TForm* templ)
{
    if (templ)
        templ->Hide();
}

TForm* CreateDocumentWindow(const QString& name, const QString& caption)
{
    Tnewiconview* document = NewDocument();
    document->setObjectName(name);
    document->SetCaption(caption);
    // The frame activates a window when it comes to the front (by its title, the keyboard or a
    // window closing): it is then the active document as after a click on it.
    document->OnActivate = [document](TObject*) {
        if (!activating)
            document->suiForm1Click(document);
    };
    new TMinimiseWatch(document);
    // Closed for good, it hands the front to the next project at once: a key pressed as soon as
    // its question is answered (Ctrl+S after Ctrl+W and No) acts on the document then in front,
    // not on one half gone, which it would while the window waits to be deleted.
    const TCloseEvent closing = document->OnClose;
    document->OnClose = [document, closing](TObject* sender, TCloseAction& action) {
        if (closing)
            closing(sender, action);
        if (action == caFree)
            if (TEditorState* s = EditorState()) {
                TFrontWatch::Instance().DocumentClosing(document);
                ActivateNextProject(s, document->objectName(), document);
            }
    };
    // The window is half taken down when it says it goes; one closed some other way hands over
    // once it is gone.
    QObject::connect(document, &QObject::destroyed, [](QObject* gone) {
        QMetaObject::invokeMethod(qApp, [name = gone->objectName()] { DocumentGone(name); }, Qt::QueuedConnection);
    });
    return document;
}

void ShowActiveDocumentState(TEditorState& state)
{
    ShowDocumentState(state, FindDocumentWindow(state.ActiveDocumentName));
}

void ActivateDocumentWindow(TEditorState& state, int number)
{
    if (activating)
        return;
    activating = true;
    {
        // The windows that show the front hear of it once the main window shows it whole.
        const TFrontWatch::THold hold;
        if (Tnewiconview* doc = FindDocumentWindow(QStringLiteral("iconview%1").arg(number)); doc && doc->isVisible() && !doc->Active())
            doc->Show();
        ShowDocumentState(state, FindDocumentWindow(state.ActiveDocumentName));
        ShowCaptionButtonsForFront(state);
    }
    activating = false;
}

void ShowCaptionButtonsForFront(TEditorState& state)
{
    const Tnewiconview* doc = DocumentInSight(&state);
    const bool shown = doc && doc->WindowState() == wsMaximized;
    for (const char* name : {"minok", "mnook", "clsok"})
        state.SetControlVisible(QLatin1String(name), shown);
}

void ArrangeDocumentWindows(TForm& frame, bool tile)
{
    // The skinned frame lays the windows out in its tile direction; the template is none of the
    // windows it arranges.
    auto* skinned = qobject_cast<TsuiMDIForm*>(frame.FindComponent(QStringLiteral("suiMDIForm1")));
    if (!skinned) {
        tile ? frame.Tile() : frame.Cascade();
        return;
    }
    const auto users = [](TForm* child) {
        auto* doc = qobject_cast<Tnewiconview*>(child);
        return !doc || !doc->IsTemplate();
    };
    if (tile)
        skinned->Tile(users);
    else
        skinned->Cascade(users);
}
