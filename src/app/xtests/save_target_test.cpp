// Save writes the document in front to its own file: a path typed into the "Recently Used:" box
// and left without Return chooses nothing.

#include "app/xtests/layout_probe.h"
#include "app/xtests/testing_user_session.h"

#include "framework/combo_box.h"
#include "framework/commands.h"
#include "framework/common_dialogs.h"
#include "framework/dialogs.h"
#include "framework/forms.h"
#include "mainwindow/iconmain.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QCoreApplication>
#include <QFile>

namespace {

using SaveTarget = UserSession;

QByteArray Bytes(const QString& file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// a.ico in front and edited, b.ico's path typed into the "Recently Used:" box without Return, the
// document clicked and Ctrl+S: a.ico is written, without a dialog, and b.ico stays as it was.
TEST_F(SaveTarget, ATypedPathIsNoSaveTarget)
{
    const QString a = session.Path(QStringLiteral("files/a.ico"));
    const QString b = session.Path(QStringLiteral("files/b.ico"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(BRELNOVA_TESTDATA "/icons/pillow/hopper.ico"), a));
    ASSERT_TRUE(QFile::copy(QStringLiteral(BRELNOVA_TESTDATA "/icons/pillow/python.ico"), b));
    const QByteArray aBefore = Bytes(a), bBefore = Bytes(b);

    QPoint box, canvas;
    Measure({a}, [&](InProcessProgram&) {
        box = CentreOf(iconmain, "userfilename");
        canvas = CentreOf(FindForm(iconmain->ActiveDocumentName), "iconview");
    });
    StartProgram({a});
    const XWindowInfo main = Shown("Brelnova Studio");
    const std::set<unsigned long> before = ShownNow();

    // An edit of a.ico: its picture one pixel to the right.
    x.Key("Right");
    Click(main, box);
    x.Key("ctrl+a");
    x.Type(b.toStdString());
    Click(main, canvas);
    x.Key("ctrl+s");
    EXPECT_TRUE(WaitFor([&] { return Bytes(a) != aBefore; })) << "Ctrl+S did not write a.ico; shown: " << ShownTitles();
    EXPECT_EQ(ShownNow(), before) << "Ctrl+S asked: " << ShownTitles();
    EXPECT_TRUE(Bytes(b) == bBefore) << "b.ico, the path typed, was written";
}

} // namespace
