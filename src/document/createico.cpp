/*
 * Starts a new icon project. The size comes from a standard-size radio or from typed sides, and
 * the colour kind from a radio. FormCreate loads the defaults from the "default" section of an ini
 * file (keys x, y and color), and setdefault writes them back. OK hands the size, kind and number
 * to the editor state and names the window iconview<n>, where n is the first free number. The
 * window comes from the installed maker, or is a plain Tnewiconview. The size radios, the
 * custom-size radio and the edits all keep NewWidth and NewHeight current, so OK only rereads the
 * edits when custom size is checked.
 */
#include "document/createico.h"

#include "document/command_dialog.h"
#include "document/document_files.h"
#include "document/editor_state.h"
#include "document/new_size_dialog.h"
#include "document/newiconview.h"
#include "skin/controls/message_dialog.h"
#include "framework/application.h"
#include "framework/ini_file.h"
#include "platform/program_paths.h"

#include <algorithm>

Tcreateico* createico = nullptr;

namespace {

// While this is empty, MakeProjectWindow falls back to MakePlainProjectWindow.
// SetProjectWindowMaker replaces it.
TProjectWindowMaker projectWindowMaker;

// Each of these sides has a radio named iconsize<side>. Any other size, or any size whose sides
// differ, is shown in the width and height edits instead.
constexpr int kStandardSides[] = {16, 32, 48, 64, 72, 96, 128};

struct TKindRadio {
    const char* Radio;
    const char* Kind;
};
// Pairs each colour radio with the kind text stored under "color". FormCreate checks the radio
// whose Kind equals the stored text.
constexpr TKindRadio kKindRadios[] = {
    {"iconcolor1", "Mono"}, {"iconcolor16", "16"}, {"iconcolor256", "256"}, {"iconcolor24", "16.8M"}, {"iconcolorxp", "XP"},
};

const QString kSection = QStringLiteral("default");
const QString kMissing = QStringLiteral("no");

QString ConfigurationPath()
{
    return WritablePath(QStringLiteral("data\\rozazuvidodiro.ini"));
}

// A side stored as the new-image default, or 0 when it is missing or no side 1..255.
int StoredSide(TIniFile& ini, const QString& key)
{
    int v = 0;
    const QString text = ini.ReadString(kSection, key, kMissing);
    // A stored text of exactly "no" counts as missing too, because it equals the fallback.
    return text != kMissing && ReadSideText(text, v) == TSideText::Taken ? v : 0;
}

QString SizeRadioName(int side)
{
    return QStringLiteral("iconsize") + QString::number(side);
}

TForm* MakePlainProjectWindow(const QString& name, const QString& caption)
{
    auto* project = new Tnewiconview;
    project->setObjectName(name);
    project->SetCaption(caption);
    // A child of the main window's client area when there is one.
    if (TForm* main = Application->MainForm(); main && main->FormStyle() == fsMDIForm)
        project->SetFormStyle(fsMDIChild);
    return project;
}

} // namespace

void SetProjectWindowMaker(TProjectWindowMaker maker)
{
    projectWindowMaker = std::move(maker);
}

TForm* MakeProjectWindow(const QString& name, const QString& caption)
{
    return projectWindowMaker ? projectWindowMaker(name, caption) : MakePlainProjectWindow(name, caption);
}

Tcreateico::Tcreateico(QWidget* owner) : TForm(owner)
{
    RegisterDocumentClasses();
    RegisterSkinDialogClasses();
    LoadDefinition(QStringLiteral(":/document/createico.wdf"));
    KeepAsSecondaryWindow(*this);
    KeepDialogTitleButtons(*this, true);
}

Tcreateico::~Tcreateico()
{
    if (createico == this)
        createico = nullptr;
}

Tcreateico& CreateIco()
{
    if (!createico)
        createico = new Tcreateico(nullptr);
    return *createico;
}

void Tcreateico::FormCreate(TObject*)
{
    TakeMainWindowSkin(*this);
    // Every size radio is cleared first, so at most the one matching the loaded size ends up
    // checked.
    for (int side : kStandardSides)
        CheckControl(*this, qPrintable(SizeRadioName(side)), false);

    TIniFile ini(ConfigurationPath());
    // A size that is missing or unreadable gives 48; its radio's click sets both sides.
    if (const int x = StoredSide(ini, QStringLiteral("x")))
        NewWidth = x;
    else
        CheckControl(*this, "iconsize48", true);
    if (const int y = StoredSide(ini, QStringLiteral("y")))
        NewHeight = y;
    else
        CheckControl(*this, "iconsize48", true);

    const QString kind = ini.ReadString(kSection, QStringLiteral("color"), kMissing);
    // A kind text that IsImageKind rejects falls back to XP, just like a missing one.
    if (kind != kMissing && IsImageKind(kind)) {
        NewKind = kind;
        // Every colour radio is cleared before the matching one is checked, so only one stays
        // checked.
        for (const TKindRadio& r : kKindRadios)
            CheckControl(*this, r.Radio, false);
        for (const TKindRadio& r : kKindRadios)
            if (kind == QLatin1String(r.Kind))
                CheckControl(*this, r.Radio, true);
    } else {
        CheckControl(*this, "iconcolorxp", true);
        NewKind = QStringLiteral("XP");
    }

    // For example, 64x64 checks iconsize64. Both 64x40 and 100x100 clear every size radio and put
    // the sides into the edits.
    const bool standard = NewWidth == NewHeight && std::ranges::find(kStandardSides, NewWidth) != std::end(kStandardSides);
    if (standard) {
        CheckControl(*this, qPrintable(SizeRadioName(NewWidth)), true);
    } else {
        // A radio selected for a missing side above would show a size the project won't have.
        for (int side : kStandardSides)
            CheckControl(*this, qPrintable(SizeRadioName(side)), false);
        const int height = NewHeight;
        SetControlText(*this, "iconwidth", QString::number(NewWidth));
        SetControlText(*this, "iconheight", QString::number(height));
    }
}

int Tcreateico::NextProjectNumber()
{
    TEditorState* s = RequiredEditorState();
    // Returns the first n from 1 to DocumentCounter with no form named iconview<n>. For example,
    // counter 3 with iconview1 and iconview3 open gives 2. If all three are open it gives 4.
    return FreeDocumentNumber(s->DocumentCounter, [](int n) {
        return FindForm(QStringLiteral("iconview") + QString::number(n)) != nullptr;
    });
}

void Tcreateico::FormShow(TObject*)
{
    TakeMainWindowSkin(*this);
    // The number is worked out on every show, so the suggested caption follows documents closed
    // since the last show.
    SetControlText(*this, "iconname", QStringLiteral("Project ") + QString::number(NextProjectNumber()));
}

bool Tcreateico::TakeCustomSize()
{
    // The edits are read only when the custom-size radio is checked. Otherwise the sides a size
    // radio set stand as they are.
    if (!IsControlChecked(*this, "suiRadioButton1"))
        return true;
    int width = 0, height = 0;
    QString refusal = SideFromEdit(*this, "iconwidth", QStringLiteral("Icon width mast be integer"), width);
    // Height is read only once width has passed, so just the first refusal is shown. NewWidth and
    // NewHeight change only when both sides are accepted.
    if (refusal.isEmpty())
        refusal = SideFromEdit(*this, "iconheight", QStringLiteral("Icon height mast be integer"), height);
    if (!refusal.isEmpty()) {
        WarnInDialog(*this, refusal);
        return false;
    }
    NewWidth = width;
    NewHeight = height;
    return true;
}

void Tcreateico::iconsetokClick(TObject*)
{
    if (!TakeCustomSize())
        return;
    TEditorState* s = RequiredEditorState();
    // The number is worked out again here rather than taken from the caption, so the caption is
    // whatever text the user left in iconname.
    const int n = NextProjectNumber();
    s->NewImageWidth = NewWidth;
    s->NewImageHeight = NewHeight;
    s->NewImageKind = NewKind;
    s->ActiveDocumentNumber = n;

    const QString name = QStringLiteral("iconview") + QString::number(n);
    const QString caption = ControlText(*this, "iconname");
    TForm* project = MakeProjectWindow(name, caption);
    s->ActiveDocumentName = name;
    s->HighlightDocumentTab(n + 3);
    TakeMainWindowSkin(*project);
    project->update();
    project->Show();
    // The counter only grows. Reusing a freed number below it leaves the counter alone, while a
    // number past it raises it: counter 3 with n = 4 gives 4.
    s->DocumentCounter = std::max(s->DocumentCounter, n);
    Close();
}

void Tcreateico::setdefaultClick(TObject*)
{
    // If a typed side is refused, nothing is written. Otherwise the sides and kind that OK would
    // use are stored.
    if (!TakeCustomSize())
        return;
    TIniFile ini(ConfigurationPath());
    ini.WriteString(kSection, QStringLiteral("x"), QString::number(NewWidth));
    ini.WriteString(kSection, QStringLiteral("y"), QString::number(NewHeight));
    ini.WriteString(kSection, QStringLiteral("color"), NewKind);
}

void Tcreateico::iconcancelClick(TObject*)
{
    Close();
}

void Tcreateico::EnableCustomSize(bool enabled)
{
    // The custom-size edits, their labels and the checkbox are enabled or disabled together.
    for (const char* name : {"iconwidth", "iconheight", "Label2", "Label4", "suiCheckBox1"})
        EnableControl(*this, name, enabled);
}

void Tcreateico::LeaveCustomSize()
{
    EnableCustomSize(false);
    // The custom radio stays clickable but is unchecked, so clicking it again goes back through
    // ChooseCustomSize.
    EnableControl(*this, "suiRadioButton1", true);
    CheckControl(*this, "suiRadioButton1", false);
}

void Tcreateico::SizeRadio(int side)
{
    // A standard size always sets both sides to the same value.
    NewWidth = NewHeight = side;
    LeaveCustomSize();
}

// The sides stay what they are, also when they were typed.
void Tcreateico::ColorRadio(const QString& kind)
{
    NewKind = kind;
    LeaveCustomSize();
}

void Tcreateico::ChooseCustomSize()
{
    // Clicking the custom radio, the checkbox or either edit all lead here, so every size radio is
    // cleared and the edits are enabled.
    CheckControl(*this, "suiRadioButton1", true);
    for (int side : kStandardSides)
        CheckControl(*this, qPrintable(SizeRadioName(side)), false);
    EnableCustomSize(true);
}

void Tcreateico::iconsize16Click(TObject*) { SizeRadio(16); }
void Tcreateico::iconsize32Click(TObject*) { SizeRadio(32); }
void Tcreateico::iconsize48Click(TObject*) { SizeRadio(48); }
void Tcreateico::iconsize64Click(TObject*) { SizeRadio(64); }
void Tcreateico::iconsize72Click(TObject*) { SizeRadio(72); }
void Tcreateico::iconsize96Click(TObject*) { SizeRadio(96); }
void Tcreateico::iconsize128Click(TObject*) { SizeRadio(128); }
void Tcreateico::iconcolor1Click(TObject*) { ColorRadio(QStringLiteral("Mono")); }
void Tcreateico::iconcolor16Click(TObject*) { ColorRadio(QStringLiteral("16")); }
void Tcreateico::iconcolor256Click(TObject*) { ColorRadio(QStringLiteral("256")); }
void Tcreateico::iconcolor24Click(TObject*) { ColorRadio(QStringLiteral("16.8M")); }
void Tcreateico::iconcolorxpClick(TObject*) { ColorRadio(QStringLiteral("XP")); }
void Tcreateico::suiRadioButton1Click(TObject*) { ChooseCustomSize(); }
// The edits are enabled as soon as the mouse goes down. Checking the radio and clearing the size
// radios wait for the click.
void Tcreateico::suiRadioButton1MouseDown(TObject*, TMouseButton, TShiftState, int, int) { EnableCustomSize(true); }
void Tcreateico::suiCheckBox1Click(TObject*) { ChooseCustomSize(); }
void Tcreateico::iconwidthClick(TObject*) { ChooseCustomSize(); }
void Tcreateico::iconheightClick(TObject*) { ChooseCustomSize(); }

void Tcreateico::iconwidthChange(TObject*)
{
    // The shared handler gets the other side's edit and two messages, one for a non-integer and
    // one for a side over 255, along with NewWidth.
    SizeEditChanged(*this, "iconwidth", "iconheight",
                    {QStringLiteral("Icon width mast be integer"), QStringLiteral("Icon width exceeds 255")}, NewWidth);
}

void Tcreateico::iconheightChange(TObject*)
{
    SizeEditChanged(*this, "iconheight", "iconwidth",
                    {QStringLiteral("Icon height mast be integer"), QStringLiteral("Icon height exceeds 255")}, NewHeight);
}

// The key is passed by reference, so FilterSizeKey can replace it.
void Tcreateico::iconwidthKeyPress(TObject*, QChar& Key) { FilterSizeKey(Key); }
void Tcreateico::iconheightKeyPress(TObject*, QChar& Key) { FilterSizeKey(Key); }

void Tcreateico::suiForm1TitleBarHelpBtnClick(TObject*, int)
{
    ShowDialogHelp(*this, QStringLiteral("/2_1.htm#new"));
}

#include "moc_createico.cpp"
