/*
 * Implements a form whose constructor loads its definition and records it in a global pointer,
 * which the destructor clears. On creation, it captions the build label and shows one of two
 * images, chosen by the last character of the version. A mouse release on the first image closes
 * the form once the main window's startup flag reads 1.
 */
#include "mainwindow/form36.h"

#include "mainwindow/iconmain.h"

TForm36* Form36 = nullptr;

TForm36::TForm36(QWidget* owner) : TForm(owner)
{
    RegisterMainWindowClasses();
    Form36 = this;
    LoadDefinition(QStringLiteral(":/mainwindow/form36.wdf"));
}

TForm36::~TForm36()
{
    if (Form36 == this)
        Form36 = nullptr;
}

void TForm36::FormCreate(TObject*)
{
    if (QObject* build = FindComponent(QStringLiteral("build")))
        build->setProperty("Caption", QStringLiteral("( Build ") + BuildText.mid(1, 5) + QStringLiteral(" )"));
    const int d = VersionText.isEmpty() ? 0 : VersionText.right(1).toInt();
    // Only 0 and 3 make d / 2 equal d % 2 (3 gives 1 == 1), and an empty or non-digit end reads as
    // 0, so Image1 shows only in those cases.
    const bool first = d / 2 == d % 2;
    if (QObject* image = FindComponent(QStringLiteral("Image1")))
        image->setProperty("Visible", first);
    if (QObject* image = FindComponent(QStringLiteral("Image2")))
        image->setProperty("Visible", !first);
}

void TForm36::Image1MouseUp(TObject*, TMouseButton, TShiftState, int, int)
{
    if (iconmain && iconmain->StartupDone == 1)
        Close();
}

#include "moc_form36.cpp"
