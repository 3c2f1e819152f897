/*
 * Previews one picture in a scrollable window. ShowPicture first sizes and places the image
 * control inside the scroll box for the picture's width and height, then draws the picture over
 * the tiled background image. The global instance follows the same lazy pattern as the other
 * document dialogs.
 */
#include "document/iconsee.h"

#include "document/command_dialog.h"
#include "document/newiconview.h"
#include "document/picture_view.h"
#include "framework/image.h"

#include <QImage>

Ticonsee* iconsee = nullptr;

Ticonsee::Ticonsee(QWidget* owner) : TForm(owner)
{
    RegisterDocumentClasses();
    LoadDefinition(QStringLiteral(":/document/iconsee.wdf"));
    KeepAsSecondaryWindow(*this);
    KeepDialogTitleButtons(*this, false);
    // The three controls are looked up once, after the definition has loaded; each stays null if
    // the definition lacks it.
    ScrollBox1 = qobject_cast<TControl*>(FindComponent(QStringLiteral("ScrollBox1")));
    showico = qobject_cast<TImage*>(FindComponent(QStringLiteral("showico")));
    bgimage = qobject_cast<TImage*>(FindComponent(QStringLiteral("bgimage")));
}

Ticonsee::~Ticonsee()
{
    if (iconsee == this)
        iconsee = nullptr;
}

Ticonsee& IconSee()
{
    if (!iconsee)
        iconsee = new Ticonsee(nullptr);
    return *iconsee;
}

void Ticonsee::ShowPicture(const QImage& picture)
{
    PlaceInScrollBox(ScrollBox1, showico, picture.width(), picture.height());
    ShowOnTile(showico, bgimage, picture);
}

void Ticonsee::FormShow(TObject*)
{
    TakeMainWindowSkin(*this);
}

#include "moc_iconsee.cpp"
