/*
 * Runs the Live Update window's version check. Check Now asks the update service for its version
 * text over HTTP, and the answer is weighed against the running program's version and build to
 * tell the user whether a newer release exists. The global liveupdate points to the live window;
 * ShowLiveUpdate and RunStartupUpdateCheck create it on demand, and the destructor clears it.
 * reply_ holds the request in flight, so one check runs at a time. ReplyFinished then enables
 * either Get Update or the details button, depending on the answer.
 */
#include "settings/liveupdate.h"

#include "document/command_dialog.h"
#include "framework/memo.h"
#include "mainwindow/configuration_file.h"
#include "mainwindow/iconmain.h"
#include "mainwindow/web_window.h"
#include "settings/liveupdateok.h"
#include "settings/settings_classes.h"
#include "settings/update_service.h"
#include "skin/controls/check_box.h"
#include "skin/controls/message_dialog.h"

#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkInterface>
#include <QNetworkReply>

// The constructor sets this. The destructor clears it only while it still names that window, so
// deleting an older window never forgets a newer one.
Tliveupdate* liveupdate = nullptr;

namespace {

// The version text is a few dozen characters; anything much larger is not it.
constexpr qint64 kMaxVersionText = 64 * 1024;

} // namespace

Tliveupdate::Tliveupdate(QWidget* owner) : TForm(owner)
{
    RegisterSettingsClasses();
    liveupdate = this;
    network_ = new QNetworkAccessManager(this);
    LoadDefinition(QStringLiteral(":/settings/liveupdate.wdf"));
}

Tliveupdate::~Tliveupdate()
{
    if (liveupdate == this)
        liveupdate = nullptr;
}

bool Tliveupdate::IsInternetConnected()
{
    const QString host = UpdateVersionTextUrl().host();
    QHostAddress address;
    if (host == QLatin1String("localhost") || (address.setAddress(host) && address.isLoopback()))
        return true;
    // Any interface that is up, running, not loopback and holding at least one address counts as a
    // connection. This says nothing of whether the service itself answers.
    for (const QNetworkInterface& i : QNetworkInterface::allInterfaces()) {
        const auto flags = i.flags();
        if ((flags & QNetworkInterface::IsUp) && (flags & QNetworkInterface::IsRunning) &&
            !(flags & QNetworkInterface::IsLoopBack) && !i.addressEntries().isEmpty())
            return true;
    }
    return false;
}

QString Tliveupdate::ReleaseText() const
{
    // Reads the release notes that ReplyFinished wrote. It gives an empty string if the memo
    // control is absent.
    auto* memo = qobject_cast<TControl*>(FindComponent(QStringLiteral("RichEdit1")));
    return memo ? memo->Text() : QString();
}

void Tliveupdate::FormCreate(TObject*)
{
    KeepAsSecondaryWindow(*this);
    KeepDialogTitleButtons(*this, false);
    TakeMainWindowSkin(*this);
}

void Tliveupdate::FormShow(TObject*)
{
    TakeMainWindowSkin(*this);
}

void Tliveupdate::Tell(const QString& caption, const QString& text)
{
    auto* box = qobject_cast<TsuiMessageDialog*>(FindComponent(QStringLiteral("suiMessageDialog1")));
    if (!box)
        return;
    TakeMainWindowSkin(*this);
    box->SetCaption(caption);
    box->SetIconType(suiInformation);
    box->SetText(text);
    box->ShowModal();
}

void Tliveupdate::SetButtonEnabled(const char* name, bool enabled)
{
    if (auto* button = qobject_cast<TControl*>(FindComponent(QLatin1String(name))))
        button->SetEnabled(enabled);
}

void Tliveupdate::suiButton1Click(TObject*)
{
    if (!IsInternetConnected()) {
        Tell(QStringLiteral("Live Update"), QStringLiteral("Your computer is not connected to the internet."));
        return;
    }
    // One check at a time: the button waits for the answer.
    if (reply_)
        return;
    // ReplyFinished turns the button back on for every outcome, including an abort or a timeout,
    // since finished is emitted in each case.
    SetButtonEnabled("suiButton1", false);
    QNetworkRequest request(UpdateVersionTextUrl());
    // This makes a cached copy of an earlier version text never stand in for the service's current
    // one.
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    // A server that takes the request and stays silent ends with an error after CheckTimeoutMs,
    // which ReplyFinished reports as unreachable.
    request.setTransferTimeout(CheckTimeoutMs);
    reply_ = network_->get(request);
    // An answer that grows past kMaxVersionText is aborted, and the reply then ends through
    // ReplyFinished's error branch.
    connect(reply_, &QNetworkReply::downloadProgress, this, [this](qint64 received, qint64) {
        if (reply_ && received > kMaxVersionText)
            reply_->abort();
    });
    // The reply is captured by value, so the handler deletes exactly the reply that finished,
    // whatever reply_ holds by then.
    connect(reply_, &QNetworkReply::finished, this, [this, reply = reply_] { ReplyFinished(reply); });
}

void Tliveupdate::ReplyFinished(QNetworkReply* reply)
{
    // The reply emitted the signal that brought us here, so it is deleted later rather than at
    // once.
    reply->deleteLater();
    if (reply_ == reply)
        reply_ = nullptr;
    SetButtonEnabled("suiButton1", true);
    ++DownloadEvents;
    auto* memo = qobject_cast<TControl*>(FindComponent(QStringLiteral("RichEdit1")));
    // An answer that cannot be read tells nothing of the service's version: what an earlier check
    // found, its notes and the update it offered, no longer stands.
    const auto forgetEarlierAnswer = [this, memo] {
        if (memo)
            memo->SetText(QString());
        SetButtonEnabled("suiButton4", false);
        SetButtonEnabled("suiButton3", true);
    };
    // This is 0 when no HTTP response arrived at all, for example on a refused connection or a
    // timeout.
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // The message depends on whether a status came back. A 404 page (status 404) gives "could not
    // be read". A refused connection or a timeout (error set, status 0) gives "could not be
    // reached".
    if (reply->error() != QNetworkReply::NoError || status != 200) {
        forgetEarlierAnswer();
        // A machine without a network never gets here: a refused connection, an unknown host or
        // a silent server means the service, not the computer, is out of reach.
        Tell(QStringLiteral("Live Update"), reply->error() == QNetworkReply::NoError || status
                                                ? QStringLiteral("The update service's answer could not be read.\r\n\r\nPlease try again later.")
                                                : QStringLiteral("The update service could not be reached.\r\n\r\nPlease try again later."));
        return;
    }
    // At most kMaxVersionText bytes are read. Fixed version and build texts stand in when there is
    // no main window.
    const TUpdateReport report = EvaluateVersionText(reply->read(kMaxVersionText), iconmain ? iconmain->VersionText : QStringLiteral("1.0"),
                                                     iconmain ? iconmain->BuildText : QStringLiteral("050206"));
    // Garbage with a 200 status is treated like a failed request, and the earlier notes and offer
    // are cleared.
    if (report.Kind == TUpdateReport::Unreadable) {
        forgetEarlierAnswer();
        Tell(QStringLiteral("Live Update"), report.Message);
        return;
    }
    if (memo)
        memo->SetText(report.Release);
    Tell(QStringLiteral("Brelnova Studio"), report.Message);
    // A newer version enables Get Update and disables the details button. The same or an older
    // version does the reverse.
    const bool found = report.Kind == TUpdateReport::NewVersion;
    SetButtonEnabled("suiButton4", found);
    SetButtonEnabled("suiButton3", !found);
}

void Tliveupdate::suiButton2Click(TObject*)
{
    Close();
}

void Tliveupdate::suiButton3Click(TObject*)
{
    ShellOpen(UpdateDetailsUrl().toString());
}

void Tliveupdate::suiButton4Click(TObject*)
{
    ShowUpdateDownload();
}

void Tliveupdate::suiCheckBox1Click(TObject*)
{
    auto* box = qobject_cast<TsuiCheckBox*>(FindComponent(QStringLiteral("suiCheckBox1")));
    if (!box)
        return;
    // The switch is stored as "open" or "close" under liveupdate/openorclose.
    WriteConfiguration(QStringLiteral("liveupdate"), QStringLiteral("openorclose"),
                       box->Checked() ? QStringLiteral("open") : QStringLiteral("close"));
}

void ShowLiveUpdate()
{
    // The constructor assigns liveupdate, so the pointer is valid right after new.
    if (!liveupdate)
        new Tliveupdate(nullptr);
    liveupdate->ShowModal();
}

void RunStartupUpdateCheck(int mode)
{
    // A value that matches no enumerator reaches no case and does nothing.
    switch (TStartupUpdateCheck(mode)) {
    case TStartupUpdateCheck::Silent:
        if (!liveupdate)
            new Tliveupdate(nullptr);
        // This checks without showing the window; only the resulting message box appears.
        liveupdate->suiButton1Click(nullptr);
        break;
    case TStartupUpdateCheck::WithWindow:
        // An existing window means nothing is done, not even a check.
        if (liveupdate)
            break;
        new Tliveupdate(nullptr);
        // The check starts before ShowModal, so its answer arrives while the window is up.
        liveupdate->suiButton1Click(nullptr);
        liveupdate->ShowModal();
        break;
    case TStartupUpdateCheck::None:
        break;
    }
}

#include "moc_liveupdate.cpp"
