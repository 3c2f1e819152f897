#include "settings/setfile.h"

#include "document/command_dialog.h"
#include "framework/edit.h"
#include "framework/exceptions.h"
#include "framework/label.h"
#include "framework/registry.h"
#include "settings/settings_classes.h"
#include "skin/controls/check_box.h"
#include "skin/controls/message_dialog.h"

#include <QCoreApplication>

#include <algorithm>

Tsetfile* setfile = nullptr;

namespace {

struct TFileType {
    const char* Extension;
    const char* Description;
};

// Rows ok1..ok15; the ProgID is "RozazuviDodiro" followed by the extension with its dot.
constexpr TFileType kTypes[15] = {
    {".ico", "Icon"}, {".cur", "Cursor"}, {".ani", "Animation Cursor"}, {".icl", "Icon Library"},
    {".il", "Image"}, {".nil", "Image"}, {".dll", "Animation link Library"}, {".bmp", "Bitmap"},
    {".gif", "Gif"}, {".jpg", "Jpg"}, {".wmf", "WMF"}, {".tif", "TIF"}, {".png", "PNG"},
    {".psd", "PSD"}, {".tga", "TGA"},
};

const QString kNone = QStringLiteral("Currently Associated with : None");

// The longest name a registry key may have.
constexpr int kMaxKeyName = 255;

QString TooLongText(int letters)
{
    return QStringLiteral("The custom file type is too long: the registry name made from it would have %1 letters, "
                          "and a registry name holds %2 at most.")
        .arg(letters)
        .arg(kMaxKeyName);
}

// The extension Update registers for the custom text: the text without its dots and blanks.
QString CustomExtension(const QString& typed)
{
    QString extension;
    for (QChar c : typed)
        if (c != QLatin1Char('.') && !c.isSpace())
            extension += c;
    return extension;
}

// The class Update registers for the custom text.
QString CustomProgId(const QString& custom)
{
    return QStringLiteral("RozazuviDodiro.") + custom;
}

// Programs keep their own file types, however the custom text spells them: ".exe", "E.XE" and
// " e x e " are all "exe".
bool NamesProgramType(const QString& typed)
{
    static const QStringList refused = {QStringLiteral("exe"), QStringLiteral("ocx"), QStringLiteral("com"),
                                        QStringLiteral("dll")};
    return refused.contains(CustomExtension(typed).toLower());
}

} // namespace

Tsetfile::Tsetfile(QWidget* owner) : TForm(owner)
{
    RegisterSettingsClasses();
    setfile = this;
    LoadDefinition(QStringLiteral(":/settings/setfile.wdf"));
}

Tsetfile::~Tsetfile()
{
    if (setfile == this)
        setfile = nullptr;
}

QString Tsetfile::CommandProgram()
{
    return QCoreApplication::applicationFilePath();
}

void Tsetfile::RegisterFileType(QString extension, QString progId, const QString& program,
                                const QString& description)
{
    extension.remove(QLatin1Char('.'));
    if (extension.isEmpty() || program.isEmpty())
        return;
    if (progId.isEmpty())
        progId = extension + QStringLiteral("_auto_file");
    extension.prepend(QLatin1Char('.'));
    // A name the registry cannot hold writes nothing at all, rather than an extension that points
    // at a class never made.
    for (const QString& name : {extension, progId})
        if (name.size() > kMaxKeyName)
            throw Exception(TooLongText(name.size()));
    // Quoted, so that a program folder with a blank is not cut at the blank.
    const QString command = QLatin1Char('"') + program + QStringLiteral("\" \"%1\"");
    TRegistry reg;
    reg.SetRootKey(HKEY_CLASSES_ROOT);
    const auto write = [&reg](const QString& key, const QString& value) {
        if (!reg.OpenKey(QLatin1Char('\\') + key, true))
            throw Exception(QString::fromLatin1(FrameworkText::RegCreateFailed).arg(key));
        reg.WriteString(QString(), value);
        reg.CloseKey();
    };
    // The class first and the extension's pointer to it last: a write that fails leaves no
    // extension pointing at a class without its commands, and a class made here goes again.
    const bool classExisted = reg.KeyExists(QLatin1Char('\\') + progId);
    try {
        write(progId, description);
        write(progId + QStringLiteral("\\DefaultIcon"), QStringLiteral("%1"));
        write(progId + QStringLiteral("\\shell\\edit\\command"), command);
        write(progId + QStringLiteral("\\shell\\open\\command"), command);
        write(extension, progId);
    } catch (...) {
        if (!classExisted)
            reg.DeleteKey(QLatin1Char('\\') + progId);
        throw;
    }
}

void Tsetfile::SetNote(const QString& text)
{
    if (auto* label = qobject_cast<TLabel*>(FindComponent(QStringLiteral("Label2")))) {
        label->SetCaption(text);
        label->Repaint();
    }
}

QString Tsetfile::NoteText() const
{
    auto* label = qobject_cast<TLabel*>(FindComponent(QStringLiteral("Label2")));
    return label ? label->Caption() : QString();
}

void Tsetfile::ShowCurrentAssociation(const QString& extension)
{
    TRegistry reg;
    reg.SetRootKey(HKEY_CLASSES_ROOT);
    if (!reg.OpenKey(QLatin1Char('\\') + extension, true))
        return;
    const QString progId = reg.ReadString(QString()).trimmed();
    reg.CloseKey();
    if (progId.isEmpty()) {
        SetNote(kNone);
        return;
    }
    if (!reg.OpenKey(QLatin1Char('\\') + progId + QStringLiteral("\\shell\\open\\command"), true))
        return;
    const QString command = reg.ReadString(QString()).trimmed();
    SetNote(command.isEmpty() ? kNone : QStringLiteral("Currently Associated with : ") + command);
}

void Tsetfile::HoverRow(int n)
{
    if (n >= 1 && n <= 15) {
        ShowCurrentAssociation(QLatin1String(kTypes[n - 1].Extension));
        return;
    }
    // The custom box shows what its typed extension opens with, once it names one that Update
    // would register. Only read: hovering over a typed name leaves no key of it behind.
    const QString extension = CustomExtension(CustomText());
    if (extension.isEmpty() || NamesProgramType(extension)) {
        SetNote(note_);
        return;
    }
    TRegistry reg;
    reg.SetRootKey(HKEY_CLASSES_ROOT);
    QString command;
    if (reg.OpenKeyReadOnly(QStringLiteral("\\.") + extension)) {
        const QString progId = reg.ReadString(QString()).trimmed();
        reg.CloseKey();
        if (!progId.isEmpty() && reg.OpenKeyReadOnly(QLatin1Char('\\') + progId + QStringLiteral("\\shell\\open\\command")))
            command = reg.ReadString(QString()).trimmed();
    }
    SetNote(command.isEmpty() ? kNone : QStringLiteral("Currently Associated with : ") + command);
}

bool Tsetfile::Ticked(int n) const
{
    auto* box = qobject_cast<TsuiCheckBox*>(FindComponent(QStringLiteral("ok%1").arg(n)));
    return box && box->Checked();
}

QString Tsetfile::CustomText() const
{
    auto* edit = qobject_cast<TControl*>(FindComponent(QStringLiteral("nameok")));
    return edit ? edit->Text().trimmed() : QString();
}

void Tsetfile::FormCreate(TObject*)
{
    KeepAsSecondaryWindow(*this);
    KeepDialogTitleButtons(*this, false);
    note_ = NoteText();
    TakeMainWindowSkin(*this);
}

void Tsetfile::FormShow(TObject*)
{
    TakeMainWindowSkin(*this);
}

void Tsetfile::suiButton1Click(TObject*)
{
    auto* box = qobject_cast<TsuiMessageDialog*>(FindComponent(QStringLiteral("suiMessageDialog1")));
    if (!box)
        return;
    // Nothing is written unless every ticked type can be.
    const QString refusal = Refusal();
    if (!refusal.isEmpty()) {
        box->SetIconType(suiInformation);
        box->SetText(refusal);
        box->ShowModal();
        return;
    }
    box->SetIconType(suiWarning);
    box->SetText(QStringLiteral("Are you Sure ?"));
    if (box->ShowModal() != 1)
        return;
    const QString program = CommandProgram();
    for (int n = 1; n <= 15; ++n) {
        if (!Ticked(n))
            continue;
        const QString extension = QLatin1String(kTypes[n - 1].Extension);
        RegisterFileType(extension, QStringLiteral("RozazuviDodiro") + extension, program,
                         QLatin1String(kTypes[n - 1].Description));
    }
    if (Ticked(16)) {
        const QString custom = CustomText();
        RegisterFileType(QLatin1Char('.') + custom, CustomProgId(custom), program, custom);
    }
}

QString Tsetfile::Refusal() const
{
    bool any = false;
    for (int n = 1; n <= 16; ++n)
        any = any || Ticked(n);
    if (!any)
        return QStringLiteral("No file type is ticked: tick the types that Brelnova Studio should open.");
    if (!Ticked(16))
        return {};
    const QString custom = CustomText();
    if (CustomExtension(custom).isEmpty())
        return QStringLiteral("Type the extension of the custom file type after \"Custom ( *.\".");
    if (NamesProgramType(custom))
        return QStringLiteral("\"%1\" is a program's file type: programs keep their own.").arg(custom);
    // The extension names a registry key and a file ending: no separators, blanks or wildcards.
    static const QString forbidden = QStringLiteral("\\/:*?\"<>| ");
    for (QChar c : custom)
        if (c.unicode() < 32 || forbidden.contains(c))
            return QStringLiteral("\"%1\" cannot be a file extension.").arg(custom);
    // The longer of the two keys Update makes of it: the class name with its prefix.
    const int longest = int(std::max(CustomProgId(custom).size(), CustomExtension(custom).size() + 1));
    if (longest > kMaxKeyName)
        return TooLongText(longest);
    return {};
}

void Tsetfile::suiButton2Click(TObject*)
{
    Close();
}

void Tsetfile::suiTabSheet1MouseMove(TObject*, TShiftState, int, int)
{
    if (NoteText() != note_)
        SetNote(note_);
}

void ShowFileAssociations()
{
    if (!setfile)
        new Tsetfile(nullptr);
    setfile->Show();
}

#include "moc_setfile.cpp"
