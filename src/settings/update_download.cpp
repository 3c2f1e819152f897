/*
 * Downloads an installer over HTTP into a file, going on from the bytes already on disk when the
 * server still offers the same installer. Start opens the file and sends a HEAD. HeadAnswered
 * compares the size and validator with a three-line record beside the file, then keeps or
 * truncates the partial bytes. A second connection sends a ranged GET; GetAnswered checks its
 * headers, and ReadyRead hands the body bytes to TakeBody. The state moves from Idle through Head,
 * Get and Body and ends Finished, Failed or Stopped through End, which closes the file, drops the
 * socket and emits Done. A single-shot stall timer, restarted on each connect and each read, fails
 * a download whose server goes quiet.
 */
#include "settings/update_download.h"

#include "platform/atomic_file.h"

#include <QFileInfo>
#include <QTcpSocket>

namespace {

QString StripScheme(const QString& url)
{
    QString t = url.trimmed();
    if (t.toLower().startsWith(QLatin1String("http://")))
        t.remove(0, 7);
    return t;
}

// How many bytes may arrive without the blank line that ends the headers before the answer is
// refused.
constexpr int kMaxHeaderBytes = 64 * 1024;

const char* const kUserAgent = "User-Agent: Mozilla/4.0 (compatible; MSIE 6.0; Windows NT 5.1; .NET CLR 1.0.3705)\r\n";

// Accepts only non-negative whole numbers once trimmed: " 12 " gives 12, while "-5" and "12a"
// fail.
bool ReadWholeNumber(const QByteArray& text, qint64& value)
{
    bool ok = false;
    value = text.trimmed().toLongLong(&ok);
    return ok && value >= 0;
}

// What a partial file is a part of. Three lines: the address, the installer's size and its
// validator.
struct TDownloadRecord {
    QByteArray Url;
    // -1 marks a record that could not be read. It never equals an offered record, since
    // HeadAnswered offers only a size above 0.
    qint64 Size = -1;
    QByteArray Validator;
    // All three fields are compared, so any difference makes HeadAnswered start over.
    friend bool operator==(const TDownloadRecord&, const TDownloadRecord&) = default;
};

// Carriage returns and line feeds become spaces so that a value cannot break the record into extra
// lines; "a\r\nb" becomes "a  b".
QByteArray OneLine(QByteArray text) { return text.replace('\r', ' ').replace('\n', ' '); }

// A missing, unreadable or oversized record file, or one with fewer than three lines or a bad
// size, gives the empty record. Lines after the third are ignored.
TDownloadRecord ReadRecord(const QString& targetFile)
{
    QFile f(DownloadRecordFile(targetFile));
    TDownloadRecord record;
    if (!f.open(QIODevice::ReadOnly) || f.size() > 64 * 1024)
        return record;
    const QList<QByteArray> lines = f.readAll().split('\n');
    if (lines.size() < 3 || !ReadWholeNumber(lines[1], record.Size))
        return TDownloadRecord();
    record.Url = lines[0];
    record.Validator = lines[2];
    return record;
}

} // namespace

// The record sits beside the target: "setup.exe" gets "setup.exe.source".
QString DownloadRecordFile(const QString& targetFile)
{
    return targetFile + QStringLiteral(".source");
}

// Returns the text up to the first slash after the scheme; with no slash it returns the whole
// text.
QString UrlHostPart(const QString& url)
{
    const QString t = StripScheme(url);
    const int slash = t.indexOf(QLatin1Char('/'));
    return slash < 0 ? t : t.left(slash);
}

QString UrlPathPart(const QString& url)
{
    const QString t = StripScheme(url);
    const int slash = t.indexOf(QLatin1Char('/'));
    // The path has no leading slash. With no slash at all, the whole text comes back, just as from
    // UrlHostPart.
    return slash < 0 ? t : t.mid(slash + 1);
}

// Port 80 unless the last colon, past the first character, is followed by 1..65535. "h:8080" gives
// "h" and 8080, while "h:0" and "h:x" fail. An empty host fails too.
bool SplitHostPort(const QString& hostPart, QString& host, quint16& port)
{
    host = hostPart;
    port = 80;
    const int colon = hostPart.lastIndexOf(QLatin1Char(':'));
    if (colon > 0) {
        bool ok = false;
        const uint p = hostPart.mid(colon + 1).toUInt(&ok);
        if (!ok || p == 0 || p > 65535)
            return false;
        host = hostPart.left(colon);
        port = quint16(p);
    }
    return !host.isEmpty();
}

namespace {

QByteArray HostLine(const QString& host, quint16 port)
{
    // The port is named only when it is not 80.
    return "Host: " + host.toUtf8() + (port != 80 ? ":" + QByteArray::number(port) : QByteArray()) + "\r\n";
}

} // namespace

// The range is open-ended when `to` is negative: from 300 and to -1 give "bytes=300-". If-Range is
// added only for a non-empty validator, and the blank line ends the request.
QByteArray RangedGetRequest(const QString& path, const QString& host, quint16 port, qint64 from, qint64 to,
                            const QByteArray& ifRange)
{
    return "GET /" + path.toUtf8() + " HTTP/1.1\r\nAccept: image/gif, image/x-xbitmap, image/jpeg, image/pjpeg, */*\r\n" +
           kUserAgent + "RANGE: bytes=" + QByteArray::number(from) + "-" + (to >= 0 ? QByteArray::number(to) : QByteArray()) +
           "\r\n" + (ifRange.isEmpty() ? QByteArray() : "If-Range: " + ifRange + "\r\n") + HostLine(host, port) + "\r\n";
}

TUpdateDownload::TUpdateDownload(QObject* parent) : QObject(parent)
{
    stall_.setSingleShot(true);
    // Fires only if no connect or read restarted it within StallTimeoutMs.
    connect(&stall_, &QTimer::timeout, this, [this] { Fail(QStringLiteral("The server stopped answering.")); });
}

TUpdateDownload::~TUpdateDownload()
{
    if (socket_)
        socket_->abort();
}

void TUpdateDownload::Start(const QString& url, const QString& targetFile)
{
    // A running download is ended first, which emits Done for it.
    if (state_ == Head || state_ == Get || state_ == Body)
        Stop();
    state_ = Idle;
    error_.clear();
    nextStep_.clear();
    validator_.clear();
    RangeAccepted = false;
    TotalSize = ExpectedSize = ReceivedSize = 0;
    url_ = url.trimmed();
    path_ = UrlPathPart(url);
    // An explicit port is honoured.
    if (!SplitHostPort(UrlHostPart(url), host_, port_)) {
        Fail(QStringLiteral("The download address %1 is not valid.").arg(url.trimmed()));
        return;
    }
    file_.setFileName(targetFile);
    // ReadWrite keeps what the file already holds: its size is the offset to resume from, and
    // writes go on after it.
    if (!file_.open(QIODevice::ReadWrite)) {
        Fail(QStringLiteral("%1 cannot be written.").arg(targetFile));
        return;
    }
    ResumeOffset = file_.size();
    file_.seek(ResumeOffset);
    state_ = Head;
    Connect();
}

// Each phase uses a fresh socket. The old one is cut off from this object before it is aborted, so
// its signals reach no handler, and the parsed headers are reset.
void TUpdateDownload::Connect()
{
    if (socket_) {
        socket_->disconnect(this);
        socket_->abort();
        socket_->deleteLater();
    }
    buffer_.clear();
    headers_.clear();
    status_ = 0;
    socket_ = new QTcpSocket(this);
    connect(socket_, &QTcpSocket::connected, this, &TUpdateDownload::SendRequest);
    connect(socket_, &QTcpSocket::readyRead, this, &TUpdateDownload::ReadyRead);
    connect(socket_, &QTcpSocket::disconnected, this, [this] {
        // Bytes still buffered are read first, so a server that closes right after the last byte
        // lets the download complete before the lost-connection check.
        ReadyRead();
        if (state_ == Head || state_ == Get || state_ == Body)
            Fail(QStringLiteral("The connection to the server was lost."));
    });
    connect(socket_, &QTcpSocket::errorOccurred, this, [this](QAbstractSocket::SocketError e) {
        if (e == QAbstractSocket::RemoteHostClosedError)
            return; // handled as a disconnection, after the last bytes are read
        if (state_ == Head || state_ == Get || state_ == Body)
            Fail(QStringLiteral("The server cannot be reached: %1").arg(socket_->errorString()));
    });
    stall_.start(StallTimeoutMs);
    socket_->connectToHost(host_, port_);
}

void TUpdateDownload::SendRequest()
{
    // The HEAD asks caches to pass the question on. The GET starts at ResumeOffset and sends the
    // validator as If-Range only when resuming.
    if (state_ == Head)
        socket_->write("HEAD /" + path_.toUtf8() + " HTTP/1.1\r\nPragma: no-cache\r\nCache-Control: no-cache\r\n" + kUserAgent +
                       HostLine(host_, port_) + "\r\n");
    else
        socket_->write(RangedGetRequest(path_, host_, port_, ResumeOffset, -1, ResumeOffset > 0 ? validator_ : QByteArray()));
}

// True once the blank line has arrived; then status_ and the lowercase header names are set, and
// body bytes stay in buffer_. "HTTP/1.1 206 Partial Content" gives 206. Splitting on '\n' and
// trimming drops the carriage returns.
bool TUpdateDownload::HeaderComplete()
{
    const int end = buffer_.indexOf("\r\n\r\n");
    if (end < 0) {
        if (buffer_.size() > kMaxHeaderBytes)
            Fail(QStringLiteral("The server's answer is not HTTP."));
        return false;
    }
    const QList<QByteArray> lines = buffer_.left(end).split('\n');
    buffer_.remove(0, end + 4);
    const QList<QByteArray> statusLine = lines.value(0).trimmed().split(' ');
    bool ok = false;
    status_ = statusLine.value(1).toInt(&ok);
    if (!statusLine.value(0).startsWith("HTTP/") || !ok) {
        Fail(QStringLiteral("The server's answer is not HTTP."));
        return false;
    }
    for (int i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines[i].trimmed();
        const int colon = line.indexOf(':');
        if (colon > 0)
            headers_.append({line.left(colon).trimmed().toLower(), line.mid(colon + 1).trimmed()});
    }
    return true;
}

void TUpdateDownload::ReadyRead()
{
    if (!socket_)
        return;
    stall_.start(StallTimeoutMs);
    buffer_ += socket_->readAll();
    // GetAnswered may move to Body within this call, so body bytes that came with the headers are
    // taken by the check just below.
    if (state_ == Head) {
        if (HeaderComplete())
            HeadAnswered();
    } else if (state_ == Get) {
        if (HeaderComplete())
            GetAnswered();
    }
    if (state_ == Body && !buffer_.isEmpty()) {
        const QByteArray bytes = buffer_;
        buffer_.clear();
        TakeBody(bytes);
    }
}

void TUpdateDownload::HeadAnswered()
{
    if (status_ != 200) {
        Fail(QStringLiteral("The server answered %1: the installer is not there.").arg(status_));
        return;
    }
    QByteArray length;
    for (const auto& h : headers_)
        if (h.first == "content-length")
            length = h.second;
    // Without the size nothing can tell when the installer is whole.
    if (length.isNull() || !ReadWholeNumber(length, TotalSize) || TotalSize == 0) {
        Fail(QStringLiteral("The server did not give the size of the installer."));
        return;
    }
    validator_ = ValidatorOfAnswer();
    // The bytes on disk go on only as a part of this very installer: same address, same size,
    // same validator. Without a validator nothing tells another installer of that size apart.
    const TDownloadRecord offered{OneLine(url_.toUtf8()), TotalSize, validator_};
    // With 300 bytes on disk, a non-empty validator, an equal record and a size of 1000, the bytes
    // are kept and the GET asks for "bytes=300-". Failing any of these, the file is emptied.
    if (ResumeOffset > 0 && (validator_.isEmpty() || ReadRecord(file_.fileName()) != offered || ResumeOffset > TotalSize))
        StartOver();
    // The record is written before the GET, so a download broken in its body can be resumed.
    WriteRecord();
    // A file already whole needs no GET.
    if (ResumeOffset == TotalSize) {
        Complete();
        return;
    }
    state_ = Get;
    Connect();
}

// Returns a strong ETag if there is one, otherwise Last-Modified, otherwise an empty value.
QByteArray TUpdateDownload::ValidatorOfAnswer() const
{
    QByteArray etag, modified;
    for (const auto& h : headers_) {
        if (h.first == "etag")
            etag = OneLine(h.second);
        else if (h.first == "last-modified")
            modified = OneLine(h.second);
    }
    // A weak ETag cannot stand in If-Range.
    return !etag.isEmpty() && !etag.startsWith("W/") ? etag : modified;
}

void TUpdateDownload::StartOver()
{
    file_.resize(0);
    file_.seek(0);
    ResumeOffset = 0;
}

// The three lines are written in the order ReadRecord reads them.
void TUpdateDownload::WriteRecord()
{
    // Should the record not be written, the next download finds none and starts over: never
    // worse than that.
    WriteFileAtomically(DownloadRecordFile(file_.fileName()),
                        OneLine(url_.toUtf8()) + "\n" + QByteArray::number(TotalSize) + "\n" + validator_ + "\n");
}

void TUpdateDownload::GetAnswered()
{
    QByteArray length;
    QByteArray range;
    for (const auto& h : headers_) {
        if (h.first == "content-length")
            length = h.second;
        else if (h.first == "content-range")
            range = h.second;
        else if (h.first == "transfer-encoding" && h.second.toLower() != "identity") {
            Fail(QStringLiteral("The server sent the installer in a form this program does not read."));
            return;
        }
    }
    if (length.isNull() || !ReadWholeNumber(length, ExpectedSize)) {
        Fail(QStringLiteral("The server did not give the size of the installer."));
        return;
    }
    if (status_ == 206) {
        // "bytes start-end/total": the piece must begin where the file ends.
        const QByteArray spec = range.trimmed();
        qint64 start = -1;
        if (spec.toLower().startsWith("bytes")) {
            // "bytes 300-999/1000" gives "300". A range that cannot be read leaves start at -1,
            // which never equals an offset.
            const QByteArray from = spec.mid(5).trimmed().split('-').value(0);
            ReadWholeNumber(from, start);
        }
        if (start != ResumeOffset) {
            Fail(QStringLiteral("The server sent another part of the installer than the one asked for."));
            return;
        }
        // A server that honours the range but not If-Range may send the tail of a newer installer.
        if (const QByteArray validator = ValidatorOfAnswer(); !validator.isEmpty() && validator != validator_) {
            // The new validator is recorded with an empty file, so the next download starts from
            // byte 0.
            StartOver();
            validator_ = validator;
            WriteRecord();
            Fail(QStringLiteral("The installer on the server changed during the download."));
            return;
        }
        RangeAccepted = true;
    } else if (status_ == 200) {
        // The whole installer: a server that ignores ranges, or one whose installer changed
        // since the part on disk (If-Range). It is taken from byte 0, as it now is.
        if (ResumeOffset > 0)
            StartOver();
        // The record is rewritten only when the validator or the size differ from what the HEAD
        // gave.
        if (const QByteArray validator = ValidatorOfAnswer(); validator != validator_ || ExpectedSize != TotalSize) {
            validator_ = validator;
            TotalSize = ExpectedSize;
            WriteRecord();
        }
        RangeAccepted = true;
    } else {
        Fail(QStringLiteral("The server answered %1: the installer is not there.").arg(status_));
        return;
    }
    // Offset 300 plus a Content-Length of 700 must equal the total of 1000.
    if (ResumeOffset + ExpectedSize != TotalSize) {
        Fail(QStringLiteral("The server's sizes of the installer do not agree."));
        return;
    }
    state_ = Body;
    // An empty body ends the download at once, since no read will reach TakeBody.
    if (ExpectedSize == 0)
        Complete();
}

void TUpdateDownload::TakeBody(const QByteArray& bytes)
{
    // Bytes beyond what is still expected are dropped.
    const qint64 take = std::min<qint64>(bytes.size(), ExpectedSize - ReceivedSize);
    if (take > 0) {
        if (file_.write(bytes.constData(), take) != take) {
            Fail(QStringLiteral("%1 cannot be written.").arg(file_.fileName()));
            return;
        }
        ReceivedSize += take;
        emit Progress(ReceivedSize, ExpectedSize);
    }
    if (ReceivedSize >= ExpectedSize)
        Complete();
}

void TUpdateDownload::Complete()
{
    // Flushes so that the size on disk counts every byte written.
    file_.flush();
    if (QFileInfo(file_.fileName()).size() != TotalSize && file_.size() != TotalSize) {
        Fail(QStringLiteral("The installer on disk is not whole."));
        return;
    }
    End(Finished);
}

void TUpdateDownload::Fail(const QString& reason)
{
    // Only the first ending counts: a later Fail keeps the earlier reason and state.
    if (state_ == Finished || state_ == Failed || state_ == Stopped)
        return;
    error_ = reason;
    if (file_.isOpen())
        file_.flush();
    nextStep_ = state_ == Idle ? QStringLiteral("Nothing was downloaded.") : DescribeNextStep();
    End(Failed);
}

// Kept bytes count as resumable only when the record has a validator and a size above them. With
// 300 of 1000 kept, the message names 300.
QString TUpdateDownload::DescribeNextStep() const
{
    const qint64 kept = QFileInfo(file_.fileName()).size();
    if (kept <= 0)
        return QStringLiteral("Nothing was received; the next download starts from the beginning.");
    const TDownloadRecord record = ReadRecord(file_.fileName());
    if (record.Validator.isEmpty() || record.Size <= kept)
        return QStringLiteral("The next download starts again from the beginning.");
    return QStringLiteral("The %1 bytes received are kept; the next download goes on from there while the server "
                          "offers the same installer.")
        .arg(kept);
}

void TUpdateDownload::Stop()
{
    // Only a running download is ended; one idle or already ended is left as it is.
    if (state_ == Head || state_ == Get || state_ == Body)
        End(Stopped);
}

void TUpdateDownload::End(TState state)
{
    state_ = state;
    stall_.stop();
    if (file_.isOpen())
        file_.close();
    if (socket_) {
        // The socket is cut off from this object before it is aborted, so its disconnected handler
        // cannot call Fail after the state is set.
        socket_->disconnect(this);
        socket_->abort();
        socket_->deleteLater();
        socket_ = nullptr;
    }
    emit Done();
}

#include "moc_update_download.cpp"
