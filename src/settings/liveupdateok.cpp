/*
 * Drives the installer download window. Get Update opens it, and its start button fills in the
 * installer address and target file and hands them to a TUpdateDownload, whose Progress and Done
 * signals feed the progress bar and the final message. liveupdateok points to the newest window,
 * and ShowUpdateDownload deletes any earlier one first. A separate probe button sends one raw
 * ranged GET over a QTcpSocket and logs the start of the answer in the memo. The two address boxes
 * are saved to sys1.ini as they change, and Edit2's handler is what sets TargetFile.
 */
#include "settings/liveupdateok.h"

#include "document/command_dialog.h"
#include "framework/ini_file.h"
#include "framework/memo.h"
#include "framework/string_list.h"
#include "mainwindow/iconmain.h"
#include "platform/program_paths.h"
#include "settings/settings_classes.h"
#include "settings/update_download.h"
#include "settings/update_service.h"
#include "skin/controls/message_dialog.h"
#include "skin/controls/progress_bar.h"

#include <QPointer>
#include <QTcpSocket>

Tliveupdateok* liveupdateok = nullptr;

Tliveupdateok::Tliveupdateok(QWidget* owner) : TForm(owner)
{
    RegisterSettingsClasses();
    liveupdateok = this;
    // The download is parented to the window, so it goes with it. Its signals are connected before
    // the definition loads any controls.
    download_ = new TUpdateDownload(this);
    connect(download_, &TUpdateDownload::Progress, this, &Tliveupdateok::ShowProgress);
    connect(download_, &TUpdateDownload::Done, this, &Tliveupdateok::Finished);
    LoadDefinition(QStringLiteral(":/settings/liveupdateok.wdf"));
}

Tliveupdateok::~Tliveupdateok()
{
    if (liveupdateok == this)
        liveupdateok = nullptr;
}

QString Tliveupdateok::InstallerFile()
{
    // Tests read the saved installer from this same path.
    return WritablePath(QStringLiteral("Brelnova_Studio_up.exe"));
}

TControl* Tliveupdateok::Control(const char* name) const
{
    return qobject_cast<TControl*>(FindComponent(QLatin1String(name)));
}

void Tliveupdateok::FormCreate(TObject*)
{
    KeepAsSecondaryWindow(*this);
    KeepDialogTitleButtons(*this, false);
    // The installer lies at the update service's root.
    InstallerUrl = UpdateServiceRoot().resolved(QUrl(QStringLiteral("Brelnova_Studio_up.exe"))).toString();
    if (auto* memo = qobject_cast<TMemo*>(FindComponent(QStringLiteral("Memo1")))) {
        // The memo starts with a header line and a rule of 26 dashes; probe answers are added
        // beneath them.
        memo->Lines()->Clear();
        memo->Lines()->Add(QStringLiteral("Server answers"));
        memo->Lines()->Add(QString(26, QLatin1Char('-')));
    }
    TakeMainWindowSkin(*this);
}

void Tliveupdateok::FormShow(TObject*)
{
    TakeMainWindowSkin(*this);
}

void Tliveupdateok::FormClose(TObject*, TCloseAction&)
{
    // Closing the window stops any download in progress and sets the main window's
    // ShortcutsSuspended back to 0.
    download_->Stop();
    if (iconmain)
        iconmain->ShortcutsSuspended = 0;
}

void Tliveupdateok::Tell(const QString& caption, const QString& text, int icon)
{
    auto* box = qobject_cast<TsuiMessageDialog*>(FindComponent(QStringLiteral("suiMessageDialog1")));
    if (!box)
        return;
    box->SetCaption(caption);
    box->SetIconType(TsuiIconType(icon));
    box->SetText(text);
    box->ShowModal();
}

void Tliveupdateok::suiButton1Click(TObject*)
{
    // Cancel and a finished download clear InstallerUrl, so the next start derives it again from
    // the current service root.
    if (InstallerUrl.isEmpty())
        InstallerUrl = UpdateServiceRoot().resolved(QUrl(QStringLiteral("Brelnova_Studio_up.exe"))).toString();
    if (TControl* button = Control("suiButton1"))
        button->SetEnabled(false);
    if (TControl* panel = Control("suiGroupBox3"))
        panel->SetVisible(true);
    if (TControl* status = Control("Label10"))
        status->SetCaption(QStringLiteral("Connecting...."));
    if (TControl* edit = Control("Edit1"))
        edit->SetText(InstallerUrl);
    // Button1Click passes TargetFile, which Edit2Change keeps equal to this box's text.
    if (TControl* edit = Control("Edit2"))
        edit->SetText(InstallerFile());
    Button1Click(nullptr);
}

void Tliveupdateok::Button1Click(TObject*)
{
    TControl* edit = Control("Edit1");
    // The edit's text is used when the edit exists, so an address the user typed wins over
    // InstallerUrl.
    download_->Start(edit ? edit->Text() : InstallerUrl, TargetFile);
}

void Tliveupdateok::Button4Click(TObject*)
{
    download_->Stop();
}

void Tliveupdateok::Button3Click(TObject*)
{
    TControl* edit = Control("Edit1");
    const QString url = edit ? edit->Text() : InstallerUrl;
    QString host;
    quint16 port = 80;
    auto* memo = qobject_cast<TMemo*>(FindComponent(QStringLiteral("Memo1")));
    // An address without a usable host and port is logged in the memo, and nothing is sent.
    if (!SplitHostPort(UrlHostPart(url), host, port)) {
        if (memo)
            memo->Lines()->Add(QStringLiteral("The download address %1 is not valid.").arg(url.trimmed()));
        return;
    }
    // One probe at a time; its answer is read once, up to 4096 bytes.
    if (probe_) {
        probe_->disconnect(this);
        probe_->abort();
        probe_->deleteLater();
    }
    probe_ = new QTcpSocket(this);
    QTcpSocket* socket = probe_;
    const QByteArray request = RangedGetRequest(UrlPathPart(url), host, port, 533263, 533263);
    // This logs one line, then tears the socket down. Disconnecting before the abort keeps the
    // abort's own signals from logging a second line.
    const auto finish = [this, socket, memo](const QString& line) {
        if (memo)
            memo->Lines()->Add(line);
        socket->disconnect(this);
        socket->abort();
        socket->deleteLater();
        if (probe_ == socket)
            probe_ = nullptr;
    };
    connect(socket, &QTcpSocket::connected, this, [socket, request] { socket->write(request); });
    connect(socket, &QTcpSocket::readyRead, this, [socket, finish] {
        // Only the first chunk that arrives is read, and it is cut at the first NUL byte, so the
        // memo line holds just the text before it.
        const QByteArray got = socket->read(4096);
        const int zero = got.indexOf('\0');
        finish(QString::fromLatin1(zero < 0 ? got : got.left(zero)));
    });
    connect(socket, &QTcpSocket::errorOccurred, this, [socket, finish](QAbstractSocket::SocketError) {
        finish(QStringLiteral("No answer: %1").arg(socket->errorString()));
    });
    socket->connectToHost(host, port);
}

void Tliveupdateok::suiButton4Click(TObject*)
{
    // Cancel restores the first page: the start button is on, the download has stopped, the panel
    // is hidden, and the address will be derived afresh.
    if (TControl* button = Control("suiButton1"))
        button->SetEnabled(true);
    download_->Stop();
    if (TControl* panel = Control("suiGroupBox3"))
        panel->SetVisible(false);
    InstallerUrl.clear();
}

void Tliveupdateok::suiButton3Click(TObject*)
{
    Close();
}

void Tliveupdateok::Edit1Change(TObject*)
{
    // The address is saved under file1/host1 in sys1.ini on every change.
    TIniFile ini(WritablePath(QStringLiteral("sys1.ini")));
    if (TControl* edit = Control("Edit1"))
        ini.WriteString(QStringLiteral("file1"), QStringLiteral("host1"), edit->Text());
}

void Tliveupdateok::Edit2Change(TObject*)
{
    TControl* edit = Control("Edit2");
    if (!edit)
        return;
    TIniFile ini(WritablePath(QStringLiteral("sys1.ini")));
    ini.WriteString(QStringLiteral("file1"), QStringLiteral("filename1"), edit->Text());
    // Button1Click downloads to whatever this box last held.
    TargetFile = edit->Text();
}

void Tliveupdateok::ShowProgress(qint64 received, qint64 expected)
{
    // For example, 35000 of 70000 bytes gives 50. An unknown or zero expected size gives 0.
    const int percent = expected > 0 ? int(received * 100 / expected) : 0;
    if (auto* bar = qobject_cast<TsuiProgressBar*>(FindComponent(QStringLiteral("suiProgressBar1"))))
        bar->SetPosition(percent);
    TControl* status = Control("Label10");
    TControl* heading = Control("Label1");
    if (!status)
        return;
    // At exactly 99 percent the status reads "Please Wait ...". Otherwise it reads, for example,
    // "<Label1 caption>->35000 / 70000 (Bytes)".
    status->SetCaption(percent == 99 ? QStringLiteral("Please Wait ...")
                                     : QStringLiteral("%1->%2 / %3 (Bytes)")
                                           .arg(heading ? heading->Caption() : QString())
                                           .arg(received)
                                           .arg(expected));
}

void Tliveupdateok::Finished()
{
    // Done is acted on only for Finished and Failed; any other state changes nothing.
    switch (download_->State()) {
    case TUpdateDownload::Finished:
        Tell(QStringLiteral("Live Update information"),
             QStringLiteral("File download finished ! \r\n\r\nThe installer is saved as %1. It is a Windows "
                            "program and cannot run on this system.")
                 .arg(TargetFile),
             suiInformation);
        if (TControl* panel = Control("suiGroupBox3"))
            panel->SetVisible(false);
        // The address is cleared so the next start derives it again from the service root.
        InstallerUrl.clear();
        break;
    case TUpdateDownload::Failed:
        // As after Cancel: the first page offers the download again, and no bar stands half full.
        if (TControl* button = Control("suiButton1"))
            button->SetEnabled(true);
        if (auto* bar = qobject_cast<TsuiProgressBar*>(FindComponent(QStringLiteral("suiProgressBar1"))))
            bar->SetPosition(0);
        if (TControl* panel = Control("suiGroupBox3"))
            panel->SetVisible(false);
        // The text joins the download's error with what the next attempt will do, such as resuming
        // from the bytes kept or starting over.
        Tell(QStringLiteral("Live Update"),
             download_->Error() + QStringLiteral("\r\n\r\n") + download_->NextStep(),
             suiWarning);
        break;
    default:
        break;
    }
}

void ShowUpdateDownload()
{
    // The newest window replaces the one before, which is closed by now.
    delete liveupdateok;
    auto* window = new Tliveupdateok(nullptr);
    window->ShowModal();
}

#include "moc_liveupdateok.cpp"
