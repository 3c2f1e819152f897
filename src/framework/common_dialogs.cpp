/*
 * Runs the common dialogs: file open and save, colour, font, print, printer setup and folder
 * browsing. Each Execute first passes a TDialogRequest to AnswerDialog, and an answer found there
 * is used as given. With no answer, a headless platform logs a warning and counts the dialog as
 * cancelled. Otherwise a non-native Qt dialog runs, and its result is copied back into the
 * component's fields. A TModalAboveScope is held for the whole of each Execute. The print and
 * printer setup dialogs share a single QPrinter, so settings made in one carry over to the other.
 */
#include "framework/common_dialogs.h"

#include "framework/application.h"
#include "framework/definition_parser.h"
#include "framework/definition_reader.h"
#include "framework/dialogs.h"
#include "framework/forms.h"
#include "framework/modal_scope.h"
#include "framework/string_list.h"

#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>

// ---- TCommonDialog

TCommonDialog::TCommonDialog(QObject* owner) : TComponent(owner) {}

// Returns false when nothing answered the request, and then leaves accepted untouched. A non-zero
// Result means the dialog was accepted. The answerer reaches this component's fields through
// r.Dialog.
bool TCommonDialog::AskSeam(int kind, bool& accepted)
{
    TDialogRequest r;
    r.Kind = TDialogRequest::TKind(kind);
    r.Dialog = this;
    if (!AnswerDialog(r))
        return false;
    accepted = r.Result != 0;
    return true;
}

bool TCommonDialog::BindEvent(const QString& name, const TMethodRef& h)
{
    return BindEventTo(name, "OnShow", OnShow, h, "TObject*") || BindEventTo(name, "OnClose", OnClose, h, "TObject*");
}

// ---- TOpenDialog

TOpenDialog::TOpenDialog(QObject* owner) : TCommonDialog(owner), files_(std::make_unique<TStringList>()) {}
TOpenDialog::~TOpenDialog() = default;

TStrings* TOpenDialog::Files() const { return files_.get(); }

// The filter alternates description and patterns. Example: "Text|*.txt;*.log|All|*.*" gives "Text
// (*.txt *.log)" and "All (*.*)". A final description with no patterns after it is dropped.
QStringList TOpenDialog::QtFilters() const
{
    QStringList out;
    const QStringList parts = filter_.split(QLatin1Char('|'));
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts[i + 1];
        patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
        // Qt reads the patterns from the last parentheses of each entry.
        out << parts[i] + QStringLiteral(" (") + patterns.simplified() + QLatin1Char(')');
    }
    return out;
}

QString TOpenDialog::WithDefaultExt(const QString& name) const
{
    // The default extension is added only to a non-empty name with no suffix of its own. Example:
    // "report" with ".txt" becomes "report.txt", while "a.csv" stays as it is.
    if (name.isEmpty() || defaultExt_.isEmpty() || !QFileInfo(name).suffix().isEmpty())
        return name;
    QString ext = defaultExt_;
    if (ext.startsWith(QLatin1Char('.')))
        ext.remove(0, 1);
    return name + QLatin1Char('.') + ext;
}

bool TOpenDialog::Execute()
{
    TModalAboveScope above;
    // OnShow runs before the dialog is asked for, whether or not an answerer takes it.
    if (OnShow)
        RunGuarded([this] { OnShow(this); }, this);
    bool accepted = false;
    bool answered = false;
    if (!AskSeam(SaveMode() ? TDialogRequest::dkSave : TDialogRequest::dkOpen, accepted)) {
        // Without an answer or a screen there is nothing to choose from, so the dialog counts as
        // cancelled.
        if (HeadlessPlatform()) {
            qWarning("Unanswered file dialog \"%s\"", qPrintable(title_));
            accepted = false;
        } else {
            QFileDialog dlg(QApplication::activeWindow(), title_);
            dlg.setOption(QFileDialog::DontUseNativeDialog, true);
            dlg.setAcceptMode(SaveMode() ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
            if (SaveMode())
                dlg.setFileMode(QFileDialog::AnyFile);
            else
                dlg.setFileMode(options_ & ofAllowMultiSelect ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
            dlg.setOption(QFileDialog::DontConfirmOverwrite, !(options_ & ofOverwritePrompt));
            // The dialog asks about the name it will give back, extension included.
            if (SaveMode() && !defaultExt_.isEmpty())
                dlg.setDefaultSuffix(defaultExt_.startsWith(QLatin1Char('.')) ? defaultExt_.mid(1) : defaultExt_);
            const QStringList filters = QtFilters();
            if (!filters.isEmpty()) {
                dlg.setNameFilters(filters);
                // filterIndex_ counts from 1 and is clamped to the list. Example: 0 picks the
                // first filter, and 9 with two filters picks the second.
                dlg.selectNameFilter(filters.value(std::clamp(filterIndex_, 1, int(filters.size())) - 1));
            }
            const QFileInfo fi(fileName_);
            QString dir = initialDir_;
            // A folder in FileName wins over InitialDir. A bare name, whose path is ".", leaves
            // InitialDir in use.
            if (!fileName_.isEmpty() && !fi.path().isEmpty() && fi.path() != QLatin1String("."))
                dir = fi.path();
            if (!dir.isEmpty())
                dlg.setDirectory(dir);
            if (!fileName_.isEmpty())
                dlg.selectFile(fi.fileName());
            accepted = dlg.exec() == QDialog::Accepted;
            if (accepted) {
                const QStringList chosen = dlg.selectedFiles();
                files_->SetStrings(chosen);
                fileName_ = chosen.value(0);
                // Stored counting from 1 again. A selected filter that is not found in the list
                // gives 0, which becomes 1.
                filterIndex_ = int(filters.indexOf(dlg.selectedNameFilter())) + 1;
                if (filterIndex_ <= 0)
                    filterIndex_ = 1;
            }
        }
    } else {
        answered = true;
        // An answerer may set only FileName. Files then holds that one name, so both agree.
        if (accepted && files_->Count() == 0)
            files_->Add(fileName_);
    }
    if (accepted) {
        // The default extension is applied on every accepted path, and a single-entry Files is
        // made to match FileName.
        fileName_ = WithDefaultExt(fileName_);
        if (files_->Count() == 1)
            files_->Put(0, fileName_);
        // Qt's own dialog has asked already; an answered one asks now.
        if (answered && SaveMode() && (options_ & ofOverwritePrompt) && !ConfirmReplaceFile(fileName_))
            accepted = false;
    }
    // OnClose runs whether or not the dialog was accepted.
    if (OnClose)
        RunGuarded([this] { OnClose(this); }, this);
    return accepted;
}

bool TOpenDialog::BindEvent(const QString& name, const TMethodRef& h)
{
    return BindEventTo(name, "OnTypeChange", OnTypeChange, h, "TObject*")
        || BindEventTo(name, "OnSelectionChange", OnSelectionChange, h, "TObject*")
        || BindEventTo(name, "OnFolderChange", OnFolderChange, h, "TObject*")
        || TCommonDialog::BindEvent(name, h);
}

// ---- TColorDialog

TColorDialog::TColorDialog(QObject* owner) : TCommonDialog(owner), customColors_(std::make_unique<TStringList>()) {}
TColorDialog::~TColorDialog() = default;

TStrings* TColorDialog::CustomColors() const { return customColors_.get(); }

bool TColorDialog::Execute()
{
    TModalAboveScope above;
    bool accepted = false;
    if (AskSeam(TDialogRequest::dkColor, accepted))
        return accepted;
    if (HeadlessPlatform()) {
        qWarning("Unanswered colour dialog");
        return false;
    }
    // CustomColors holds entries ColorA to ColorP as hexadecimal values. An entry that is missing
    // or does not parse leaves that custom slot unchanged.
    for (int i = 0; i < 16; ++i) {
        bool ok = false;
        const uint v = customColors_->Values(QStringLiteral("Color%1").arg(QChar('A' + i))).toUInt(&ok, 16);
        if (ok)
            QColorDialog::setCustomColor(i, ColorToQColor(TColor(v)));
    }
    QColorDialog dlg(ColorToQColor(color_), QApplication::activeWindow());
    dlg.setOption(QColorDialog::DontUseNativeDialog, true);
    accepted = dlg.exec() == QDialog::Accepted;
    if (accepted)
        color_ = QColorToColor(dlg.selectedColor());
    // All 16 slots are written back in uppercase hexadecimal, even after a cancel. The custom
    // colours are application-wide in Qt, so they carry what any earlier colour dialog left.
    for (int i = 0; i < 16; ++i)
        customColors_->SetValue(QStringLiteral("Color%1").arg(QChar('A' + i)),
                                QString::number(QColorToColor(QColorDialog::customColor(i)), 16).toUpper());
    return accepted;
}

bool TColorDialog::ReadDefinitionProperty(const QString& name, const TDefValue& value, TDefinitionReader& reader)
{
    if (name.compare(QLatin1String("CustomColors.Strings"), Qt::CaseInsensitive) == 0) {
        customColors_->SetStrings(reader.StringListValue(value));
        return true;
    }
    // Only CustomColors.Strings is read here. Every other name reports false, with no base class
    // consulted.
    return false;
}

// ---- TFontDialog

TFontDialog::TFontDialog(QObject* owner) : TCommonDialog(owner), font_(std::make_unique<TFont>()) {}
TFontDialog::~TFontDialog() = default;

void TFontDialog::SetFont(TFont* f) { font_->Assign(f); }

bool TFontDialog::Execute()
{
    TModalAboveScope above;
    bool accepted = false;
    if (AskSeam(TDialogRequest::dkFont, accepted))
        return accepted;
    if (HeadlessPlatform()) {
        qWarning("Unanswered font dialog");
        return false;
    }
    QFontDialog dlg(font_->ToQFont(), QApplication::activeWindow());
    dlg.setOption(QFontDialog::DontUseNativeDialog, true);
    accepted = dlg.exec() == QDialog::Accepted;
    if (accepted) {
        const QFont f = dlg.selectedFont();
        font_->SetName(f.family());
        // A point size is used when Qt has one. Otherwise a pixel size is stored as a negative
        // Height. Example: 16 pixels gives Height -16.
        if (f.pointSize() > 0)
            font_->SetSize(f.pointSize());
        else if (f.pixelSize() > 0)
            font_->SetHeight(-f.pixelSize());
        // The styles are rebuilt from the four flags, so a style the dialog turned off is cleared
        // as well.
        TFontStyles s = 0;
        if (f.bold())
            s |= fsBold;
        if (f.italic())
            s |= fsItalic;
        if (f.underline())
            s |= fsUnderline;
        if (f.strikeOut())
            s |= fsStrikeOut;
        font_->SetStyle(s);
    }
    return accepted;
}

bool TFontDialog::ReadDefinitionProperty(const QString& name, const TDefValue& value, TDefinitionReader&)
{
    // The "Font." prefix is cut off before the font property is applied. Example: "Font.Name" is
    // applied as "Name".
    if (name.startsWith(QLatin1String("Font."), Qt::CaseInsensitive))
        return TDefinitionReader::ApplyFontProperty(name.mid(5), value, font_.get());
    return false;
}

bool ConfirmReplaceFile(const QString& path)
{
    const QFileInfo file(path);
    // A folder is no file to replace: the write itself says why it cannot go there.
    if (path.isEmpty() || !file.exists() || file.isDir())
        return true;
    return MessageDlg(QStringLiteral("%1 already exists.\nDo you want to replace it?").arg(path), mtConfirmation,
                      mbYesNo) == mrYes;
}

// ---- printing

QPrinter* DialogPrinter()
{
    // Created on first use and kept for the whole run, shared by TPrintDialog and
    // TPrinterSetupDialog.
    static QPrinter* printer = new QPrinter(QPrinter::HighResolution);
    return printer;
}

bool TPrintDialog::Execute()
{
    TModalAboveScope above;
    bool accepted = false;
    if (AskSeam(TDialogRequest::dkPrint, accepted))
        return accepted;
    if (HeadlessPlatform()) {
        qWarning("Unanswered print dialog");
        return false;
    }
    QPrinter* printer = DialogPrinter();
    // The component's copies and collation are loaded into the printer first, so the dialog opens
    // with them.
    printer->setCopyCount(copies_);
    printer->setCollateCopies(collate_);
    QPrintDialog dlg(printer, QApplication::activeWindow());
    // The page limits are passed on only when a maximum page is set. The from and to pages are
    // passed only when prPageNums is chosen.
    if (maxPage_ > 0)
        dlg.setMinMax(minPage_, maxPage_);
    if (printRange_ == prPageNums)
        dlg.setFromTo(fromPage_, toPage_);
    accepted = dlg.exec() == QDialog::Accepted;
    if (accepted) {
        copies_ = printer->copyCount();
        collate_ = printer->collateCopies();
        fromPage_ = dlg.fromPage();
        toPage_ = dlg.toPage();
        // Qt's page range, selection and everything else map to prPageNums, prSelection and
        // prAllPages.
        printRange_ = dlg.printRange() == QAbstractPrintDialog::PageRange ? prPageNums
                      : dlg.printRange() == QAbstractPrintDialog::Selection ? prSelection
                                                                            : prAllPages;
        // Printing to a file is taken to mean PDF output was chosen.
        printToFile_ = printer->outputFormat() == QPrinter::PdfFormat;
    }
    return accepted;
}

bool TPrinterSetupDialog::Execute()
{
    TModalAboveScope above;
    bool accepted = false;
    if (AskSeam(TDialogRequest::dkPrinterSetup, accepted))
        return accepted;
    if (HeadlessPlatform()) {
        qWarning("Unanswered printer setup dialog");
        return false;
    }
    QPageSetupDialog dlg(DialogPrinter(), QApplication::activeWindow());
    // The result is only whether the user accepted. The page settings stay in the shared printer.
    return dlg.exec() == QDialog::Accepted;
}

// ---- folder browser

bool SelectDirectory(const QString& caption, const QString& root, QString& directory)
{
    TModalAboveScope above;
    TDialogRequest r;
    r.Kind = TDialogRequest::dkBrowseFolder;
    r.Caption = caption;
    // Text carries the starting folder in and the chosen folder out. directory changes only on
    // acceptance.
    r.Text = directory;
    if (AnswerDialog(r)) {
        if (r.Result != 0)
            directory = r.Text;
        return r.Result != 0;
    }
    if (HeadlessPlatform()) {
        qWarning("Unanswered folder browser \"%s\"", qPrintable(caption));
        return false;
    }
    // Browsing starts at the given folder, or at root when none is given.
    const QString start = directory.isEmpty() ? root : directory;
    const QString chosen = QFileDialog::getExistingDirectory(QApplication::activeWindow(), caption, start,
                                                             QFileDialog::ShowDirsOnly | QFileDialog::DontUseNativeDialog);
    // An empty result is how Qt reports a cancel.
    if (chosen.isEmpty())
        return false;
    directory = chosen;
    return true;
}

#include "moc_common_dialogs.cpp"
