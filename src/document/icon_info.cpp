/*
 * Shows facts about one icon document: its saved path, its file name and its size in bytes in
 * three labels, and one line per format in a memo. The window's controls come from a definition
 * resource, so each method looks them up by name on every call and quietly skips any that is
 * missing. A single global instance is made on first use by IconInfo() and forgotten again by its
 * destructor.
 */
#include "document/icon_info.h"

#include "document/command_dialog.h"
#include "document/icon_document.h"
#include "document/newiconview.h"
#include "framework/memo.h"
#include "framework/string_list.h"

#include <QFileInfo>

// The global instance; the destructor resets it, so IconInfo() makes a fresh window after this one
// is deleted.
Ticon_info* icon_info = nullptr;

namespace {
// Shown in every file label when there is no saved path, and as the size when the path is not a
// regular file.
const QString kUnknown = QStringLiteral("-");
} // namespace

Ticon_info::Ticon_info(QWidget* owner) : TForm(owner)
{
    RegisterDocumentClasses();
    LoadDefinition(QStringLiteral(":/document/icon_info.wdf"));
    KeepAsSecondaryWindow(*this);
    KeepDialogTitleButtons(*this, false);
}

Ticon_info::~Ticon_info()
{
    // Only the global window clears the pointer, so deleting any other instance leaves the global
    // in place.
    if (icon_info == this)
        icon_info = nullptr;
}

Ticon_info& IconInfo()
{
    if (!icon_info)
        icon_info = new Ticon_info(nullptr);
    return *icon_info;
}

QString Ticon_info::LabelText(const QString& name) const
{
    QObject* label = FindComponent(name);
    // An empty string when no component has that name.
    return label ? label->property("Caption").toString() : QString();
}

QString Ticon_info::FormatLines() const
{
    auto* memo = qobject_cast<TCustomMemo*>(FindComponent(QStringLiteral("suiMemo1")));
    return memo ? memo->Lines()->Text() : QString();
}

void Ticon_info::ShowDocument(const TIconDocument& doc)
{
    auto set = [this](const char* name, const QString& text) {
        if (QObject* label = FindComponent(QLatin1String(name)))
            label->setProperty("Caption", text);
    };
    // Trimmed only for the emptiness test: a path of spaces counts as none, while the untrimmed
    // path is shown and checked on disk.
    const QString path = doc.SavedFileName.trimmed();
    const QFileInfo file(doc.SavedFileName);
    if (path.isEmpty()) {
        set("filename", kUnknown);
        set("tel", kUnknown);
        set("filesize", kUnknown);
    } else {
        set("filename", doc.SavedFileName);
        set("tel", file.fileName());
        set("filesize", file.isFile() ? QString::number(file.size()) : kUnknown);
    }
    auto* memo = qobject_cast<TCustomMemo*>(FindComponent(QStringLiteral("suiMemo1")));
    if (!memo)
        return;
    TStrings* lines = memo->Lines();
    lines->Clear();
    // Formats count from 1; format 2 with width "48", height "48" and kind "XP" gives "2) 48 * 48
    // - XP". A count of zero leaves the memo empty.
    for (int f = 1; f <= doc.FormatCount(); ++f)
        lines->Add(QString::number(f) + QStringLiteral(") ") + doc.FormatTable.Width(f) + QStringLiteral(" * ") +
                   doc.FormatTable.Height(f) + QStringLiteral(" - ") + doc.FormatTable.Kind(f));
}

void Ticon_info::FormShow(TObject*)
{
    TakeMainWindowSkin(*this);
}

#include "moc_icon_info.cpp"
