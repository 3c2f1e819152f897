/*
 * Maps a help path of the form file::/topic#anchor>window to a page in the help folder beside that
 * file, and shows it in one help window whose left pane lists the topics of the folder's contents
 * page. MapHelpPath splits and checks the path. HtmlHelp checks the command and the page, then
 * creates or reuses the window held in g_window and calls Show. Show refills the contents pane
 * only when the folder changes, and each page change in the browser reselects the matching entry.
 * The window deletes itself on close, which clears g_window, so the next call builds a new one.
 */
#include "platform/help_viewer.h"

#include "platform/program_paths.h"

#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPointer>
#include <QRegularExpression>
#include <QScrollBar>
#include <QShortcut>
#include <QSplitter>
#include <QTextBrowser>
#include <QTreeWidget>
#include <QUrl>
#include <algorithm>
#include <cerrno>

namespace {

// An empty file name falls back to the program folder. Otherwise the help folder sits next to the
// file, e.g. "/p/a.zed" gives "/p/help/". The result always ends in "help/", so it is never empty.
QString HelpFolderFor(const QString& file)
{
    if (file.trimmed().isEmpty())
        return ProgramFolder() + QStringLiteral("help/");
    const QString local = LocalPath(file.trimmed());
    QString dir = QFileInfo(local).path();
    // path() keeps a trailing separator only for a root such as "/", so one is added just when it
    // is missing.
    if (!dir.endsWith(QLatin1Char('/')))
        dir += QLatin1Char('/');
    return dir + QStringLiteral("help/");
}

// The program's help window: the contents on the left, the page on the right.
class HelpViewerWindow : public QWidget {
public:
    explicit HelpViewerWindow(QWidget* owner) : QWidget(owner, Qt::Window)
    {
        // Closing deletes the window, which nulls g_window so that the next HtmlHelp call builds a
        // fresh one.
        setAttribute(Qt::WA_DeleteOnClose);
        setObjectName(QStringLiteral("HelpViewer"));
        auto* splitter = new QSplitter(this);
        splitter_ = splitter;
        contents_ = new QTreeWidget(splitter);
        contents_->setHeaderHidden(true);
        contents_->setRootIsDecorated(false);
        // A topic name is shown whole: a pane narrower than it scrolls instead of cutting it.
        contents_->header()->setStretchLastSection(false);
        contents_->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
        browser_ = new QTextBrowser(splitter);
        browser_->setOpenExternalLinks(true);
        // Extra width on resize goes to the page, not the pane; FitContents replaces these first
        // sizes once the contents are loaded.
        splitter->setStretchFactor(1, 1);
        splitter->setSizes({200, 600});
        auto* layout = new QHBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(splitter);
        resize(820, 600);
        // Escape closes the window as its close box does, whichever pane has the focus.
        auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
        escape->setContext(Qt::WindowShortcut);
        connect(escape, &QShortcut::activated, this, &QWidget::close);
        // The item's UserRole holds the link target from the contents page, resolved against the
        // current folder.
        connect(contents_, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) {
            browser_->setSource(QUrl::fromLocalFile(folder_ + item->data(0, Qt::UserRole).toString()));
        });
        // Fires for clicks in the pane, followed links and Show alike, so the title and the
        // highlighted entry follow the page shown.
        connect(browser_, &QTextBrowser::sourceChanged, this, [this](const QUrl& url) {
            setWindowTitle(browser_->documentTitle());
            SelectContentsEntry(QFileInfo(url.toLocalFile()).fileName());
        });
    }

    void Show(const HelpLocation& where)
    {
        // folder_ starts empty and the help folder never is, so the first Show always fills the
        // pane; later calls for the same folder keep it.
        if (where.Folder != folder_) {
            folder_ = where.Folder;
            FillContents();
        }
        QUrl url = QUrl::fromLocalFile(folder_ + where.Page);
        if (!where.Anchor.isEmpty())
            url.setFragment(where.Anchor);
        browser_->setSource(url);
        // page_ keeps the requested page and anchor, e.g. "3_1.htm#15", whatever links are
        // followed later in the browser.
        page_ = where.Page + (where.Anchor.isEmpty() ? QString() : QLatin1Char('#') + where.Anchor);
        show();
        // raise and activateWindow bring a window that is already open to the front.
        raise();
        activateWindow();
    }

    QString Page() const { return page_; }

private:
    // The contents page lists the topics as links; the pane shows the same list.
    void FillContents()
    {
        contents_->clear();
        QFile f(folder_ + QLatin1String(kHelpContentsPage));
        if (!f.open(QIODevice::ReadOnly))
            return;
        // At most 1 MiB of the page is read. An unreadable page leaves the pane empty, since it
        // was cleared above.
        const QString html = QString::fromUtf8(f.read(1 << 20));
        // The first entry leads back to the contents page itself.
        auto* top = new QTreeWidgetItem(contents_, {QStringLiteral("Contents")});
        top->setData(0, Qt::UserRole, QString::fromLatin1(kHelpContentsPage));
        // Only links whose href is the first attribute and whose text holds no markup become
        // entries. The pattern is compiled once.
        static const QRegularExpression link(QStringLiteral("<a\\s+href=\"([^\"]+)\"[^>]*>([^<]+)</a>"),
                                             QRegularExpression::CaseInsensitiveOption);
        for (auto it = link.globalMatch(html); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            const QString target = m.captured(1);
            // Targets with a scheme, such as http: or mailto:, are skipped.
            if (target.contains(QLatin1Char(':')))
                continue; // web links are not topics
            auto* item = new QTreeWidgetItem(contents_, {m.captured(2).trimmed()});
            item->setData(0, Qt::UserRole, target);
        }
        FitContents();
    }

    // The contents pane opens as wide as its longest topic name, up to half the window.
    void FitContents()
    {
        contents_->resizeColumnToContents(0);
        const int needed = contents_->columnWidth(0) + 2 * contents_->frameWidth()
                           + contents_->verticalScrollBar()->sizeHint().width();
        const int total = width() - splitter_->handleWidth();
        // The pane fits its widest name but takes at most half the window and at least 200 pixels.
        // With total 815, needed 350 gives 350 (page 465), needed 120 gives 200, and needed 500
        // gives 407.
        const int pane = std::max(std::min(needed, total / 2), 200);
        splitter_->setSizes({pane, total - pane});
    }

    void SelectContentsEntry(const QString& page)
    {
        for (int i = 0; i < contents_->topLevelItemCount(); ++i) {
            QTreeWidgetItem* item = contents_->topLevelItem(i);
            // Targets may carry an anchor, so only the part before '#' is compared. The first
            // match wins, so the contents page selects the top Contents entry.
            if (item->data(0, Qt::UserRole).toString().section(QLatin1Char('#'), 0, 0) == page) {
                contents_->setCurrentItem(item);
                return;
            }
        }
    }

    QSplitter* splitter_;
    QTreeWidget* contents_;
    QTextBrowser* browser_;
    QString folder_;
    QString page_;
};

// Holds the single help window; QPointer turns null when the window is deleted.
QPointer<HelpViewerWindow> g_window;

} // namespace

HelpLocation MapHelpPath(const QString& path)
{
    HelpLocation where;
    QString rest = path;
    // The window name follows the last '>', so an earlier '>' stays in the file or topic.
    const qsizetype gt = rest.lastIndexOf(QLatin1Char('>'));
    if (gt >= 0) {
        where.Window = rest.mid(gt + 1);
        rest = rest.left(gt);
    }
    // Without "::" all of the rest is the file and the topic stays empty, which leads to the
    // contents page.
    const qsizetype sep = rest.indexOf(QLatin1String("::"));
    QString topic;
    if (sep >= 0) {
        topic = rest.mid(sep + 2);
        rest = rest.left(sep);
    }
    where.Folder = HelpFolderFor(rest);
    while (topic.startsWith(QLatin1Char('/')) || topic.startsWith(QLatin1Char('\\')))
        topic.remove(0, 1);
    // The anchor follows the first '#'. For example, "x.zed::/3_1.htm#15>main" ends as page
    // "3_1.htm", anchor "15" and window "main".
    const qsizetype hash = topic.indexOf(QLatin1Char('#'));
    if (hash >= 0) {
        where.Anchor = topic.mid(hash + 1);
        topic = topic.left(hash);
    }
    // A topic is a page of the folder itself, never a path out of it.
    const bool plainName = !topic.isEmpty() && !topic.contains(QLatin1Char('/')) && !topic.contains(QLatin1Char('\\'))
                           && topic != QLatin1String("..");
    // A missing or rejected topic, such as "../secret.htm", which contains '/', falls back to the
    // contents page. Its anchor is dropped because it belonged to the other page.
    if (plainName && QFileInfo(where.Folder + topic).isFile()) {
        where.Page = topic;
    } else {
        where.Page = QString::fromLatin1(kHelpContentsPage);
        where.Anchor.clear();
    }
    return where;
}

QWidget* HtmlHelp(QWidget* owner, const QString& path, unsigned command, uintptr_t data)
{
    Q_UNUSED(data);
    // Closing also works when no window is open; the caller gets nullptr either way.
    if (command == HH_CLOSE_ALL) {
        if (g_window)
            delete g_window.data();
        return nullptr;
    }
    if (command != HH_DISPLAY_TOPIC && command != HH_DISPLAY_TOC && command != HH_HELP_CONTEXT) {
        errno = EINVAL;
        return nullptr;
    }
    HelpLocation where = MapHelpPath(path);
    // HH_HELP_CONTEXT opens the contents page whatever topic the path names, while HH_DISPLAY_TOC
    // and HH_DISPLAY_TOPIC show the topic.
    if (command == HH_HELP_CONTEXT) {
        where.Page = QString::fromLatin1(kHelpContentsPage);
        where.Anchor.clear();
    }
    // MapHelpPath already checked the topic, so this fails with ENOENT mainly when the contents
    // page is missing, before any window is made or changed.
    if (!QFileInfo(where.Folder + where.Page).isFile()) {
        errno = ENOENT;
        return nullptr;
    }
    QWidget* parent = owner ? owner->window() : nullptr;
    // The window follows the owner's top-level window. setParent with Qt::Window keeps it a
    // separate window; reparenting hides it, and Show shows it again.
    if (g_window && g_window->parentWidget() != parent) {
        g_window->setParent(parent, Qt::Window);
    }
    if (!g_window)
        g_window = new HelpViewerWindow(parent);
    g_window->Show(where);
    return g_window;
}

QWidget* HelpWindow()
{
    return g_window;
}

QString HelpWindowPage()
{
    // Empty when no window is open.
    return g_window ? g_window->Page() : QString();
}
