/*
 * Routes the application's help commands to help components and opens a compiled help file through
 * the help viewer. Each instance created outside design mode joins a static chain;
 * ApplicationHelpCommand prunes destroyed entries and hands the command to the newest one left.
 * That component builds a path from its file, an optional topic and a window definition. Loaded
 * fills the file from the application's help file when the default is chosen.
 */
#include "controls/html_help.h"

#include "framework/application.h"
#include "framework/exceptions.h"
#include "framework/forms.h"
#include "framework/sysutils.h"
#include "platform/help_viewer.h"
#include "platform/program_paths.h"

#include <QPointer>
#include <QWidget>
#include <vector>

namespace {

// The instances in creation order. The last living one owns the application's help event;
// entries are guarded pointers, so a window destroyed in any order is never called.
std::vector<QPointer<THtmlHelp>>& HelpChain()
{
    static std::vector<QPointer<THtmlHelp>> chain;
    return chain;
}

void Unlink(THtmlHelp* help)
{
    auto& chain = HelpChain();
    // Also drops entries whose components are already gone.
    std::erase_if(chain, [help](const QPointer<THtmlHelp>& p) { return p.isNull() || p.data() == help; });
}

QWidget* ActiveFormWidget()
{
    return Screen->ActiveForm();
}

} // namespace

THtmlHelp::THtmlHelp(QObject* AOwner) : TComponent(AOwner)
{
    // Components at design time never handle help.
    if (!(ComponentState() & csDesigning))
        HelpChain().push_back(this);
}

THtmlHelp::~THtmlHelp()
{
    Unlink(this);
}

void THtmlHelp::SetDefaultFile(bool v)
{
    // Choosing the default drops any explicit file; Loaded supplies it.
    if (v)
        chmFile_.clear();
    defaultFile_ = v;
}

void THtmlHelp::Loaded()
{
    TComponent::Loaded();
    if ((ComponentState() & csDesigning) || !defaultFile_)
        return;
    chmFile_ = Application->HelpFile();
    // A bare file name is taken from the program's folder.
    if (ExtractFilePath(chmFile_).isEmpty())
        chmFile_ = ProgramFolder() + chmFile_;
}

// For file "app.chm", topic "intro.htm" and window "main" the path is "app.chm::intro.htm>main".
QString THtmlHelp::BuildHelpPath(const QString& topic) const
{
    QString path = chmFile_;
    if (!topic.isEmpty())
        path += QStringLiteral("::") + topic;
    if (!winDef_.isEmpty())
        path += QLatin1Char('>') + winDef_;
    return path;
}

bool THtmlHelp::HandleAppHelp(uint16_t Command, int32_t Data, bool& CallHelp)
{
    CallHelp = false;
    switch (Command) {
    case HELP_CONTEXT:
    case HELP_CONTEXTPOPUP:
        // A negative context id raises a range error instead of being shown.
        if (Data < 0)
            throw Exception(QStringLiteral("Range check error"));
        ShowHelpContext(Data);
        break;
    case HELP_FINDER:
        HtmlHelp(ActiveFormWidget(), BuildHelpPath(QString()), HH_DISPLAY_TOC, 0);
        break;
    default:
        break;
    }
    return true;
}

QWidget* THtmlHelp::ShowHelpContext(int32_t id)
{
    return HtmlHelp(ActiveFormWidget(), BuildHelpPath(QString()), HH_HELP_CONTEXT, uintptr_t(uint32_t(id)));
}

bool ApplicationHelpCommand(uint16_t command, int32_t data)
{
    auto& chain = HelpChain();
    std::erase_if(chain, [](const QPointer<THtmlHelp>& p) { return p.isNull(); });
    // False tells the caller that no component handled the command.
    if (chain.empty())
        return false;
    bool callHelp = true;
    return chain.back()->HandleAppHelp(command, data, callHelp);
}

#include "moc_html_help.cpp"
