#include "animation/animation_skin.h"

#include "controls/controls_classes.h"
#include "framework/dialogs.h"
#include "framework/forms.h"
#include "framework/message_flags.h"
#include "imaging/gif/gif_controls.h"
#include "skin/controls/skin_controls.h"
#include "skin/skin_forms.h"

#include <QApplication>

// Q_INIT_RESOURCE names a function of the global namespace.
static void InitAnimationResources() { Q_INIT_RESOURCE(animation); }

void RegisterAnimationClasses()
{
    static const bool once = [] {
        InitAnimationResources();
        RegisterSkinControlClasses();
        RegisterSkinFormClasses();
        RegisterControlsClasses();
        RegisterGifControlClasses();
        return true;
    }();
    (void)once;
}

bool AskToSaveAnimation(TForm& builder, const QString& name, const std::function<void()>& save,
                        const std::function<bool()>& saved)
{
    // Both builders may ask in turn (when the program closes): each question stands over the
    // builder it names, never over the other one or over a builder left hidden.
    builder.Show();
    // A minimised builder comes back as it was: its frames are what the question is about.
    if (builder.WindowState() == wsMinimized)
        builder.SetWindowState(wsNormal);
    builder.raise();
    builder.activateWindow();
    QApplication::setActiveWindow(&builder);
    const int answer =
        MessageBox(QStringLiteral("Save changes to current animation?"), name, MB_YESNOCANCEL | MB_ICONWARNING);
    if (answer == IDCANCEL || answer == 0)
        return false;
    if (answer == IDYES) {
        save();
        return saved();
    }
    return true;
}
