/*
 * A borderless, always-on-top window sized to the primary screen. It shows one picture centred on
 * black and closes when clicked. The global formscreen points at the live instance.
 */
#include "import/formscreen.h"

#include "import/import_rules.h"
#include "import/loadimagedorv.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

Tformscreen* formscreen = nullptr;

Tformscreen::Tformscreen(QWidget* owner) : TForm(owner)
{
    RegisterImportClasses();
    LoadDefinition(QStringLiteral(":/import/formscreen.wdf"));
    formscreen = this;
}

Tformscreen::~Tformscreen()
{
    // Cleared only when it still points at this window, so destroying an older window leaves a
    // newer one registered.
    if (formscreen == this)
        formscreen = nullptr;
}

void Tformscreen::FormCreate(TObject*)
{
    setWindowFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    if (QScreen* screen = QGuiApplication::primaryScreen())
        SetBounds(0, 0, screen->size().width(), screen->size().height());
}

void Tformscreen::FormClick(TObject*)
{
    Close();
}

QPoint Tformscreen::PictureOrigin() const
{
    return CentredOrigin(width(), height(), ShownPicture.width(), ShownPicture.height());
}

void Tformscreen::ShowPicture(const QImage& picture)
{
    ShownPicture = picture;
    Show();
    update();
}

void Tformscreen::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::black);
    if (!ShownPicture.isNull())
        p.drawImage(PictureOrigin(), ShownPicture);
}

#include "moc_formscreen.cpp"
