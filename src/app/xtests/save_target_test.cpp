// Save writes the document in front to its own file: a history entry chosen in the "Recently
// Used:" box after a key names another file, which Save writes over only when the user says so.

#include "app/xtests/layout_probe.h"
#include "app/xtests/testing_user_session.h"

#include "framework/combo_box.h"
#include "framework/commands.h"
#include "framework/common_dialogs.h"
#include "framework/dialogs.h"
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

TEST_F(SaveTarget, AHistoryEntryChosenAfterAKeyIsNotWrittenOverUnasked)
{
    const QString a = session.Path(QStringLiteral("files/a.ico"));
    const QString b = session.Path(QStringLiteral("files/b.ico"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(BRELNOVA_TESTDATA "/icons/pillow/hopper.ico"), a));
    ASSERT_TRUE(QFile::copy(QStringLiteral(BRELNOVA_TESTDATA "/icons/pillow/python.ico"), b));
    const QByteArray aBefore = Bytes(a), bBefore = Bytes(b);

    QPoint box, arrow, save, entryOfB;
    // b.ico named at start, a.ico opened after it: the box lists b.ico first.
    Measure({b}, [&](InProcessProgram&) {
        TDialogAnswererScope opens([&](TDialogRequest& r) {
            if (r.Kind != TDialogRequest::dkOpen)
                return false;
            qobject_cast<TOpenDialog*>(r.Dialog)->SetFileName(a);
            r.Result = 1;
            return true;
        });
        ASSERT_TRUE(ClickComponentByName(iconmain, "Open1"));
        box = CentreOf(iconmain, "userfilename");
        arrow = CentreOf(iconmain, "Image17");
        save = CentreOf(iconmain, "ToolButton3");
        QComboBox* combo = qobject_cast<TCustomComboBox*>(Component(iconmain, "userfilename"))->ComboWidget();
        const int row = combo->findText(b);
        ASSERT_EQ(row, 0);
        combo->showPopup();
        QCoreApplication::processEvents();
        QAbstractItemView* list = combo->view();
        entryOfB = InWindow(list->viewport(), list->visualRect(list->model()->index(row, 0)));
        combo->hidePopup();
    });
    ASSERT_NE(entryOfB, QPoint()) << "the box did not list b.ico first";
    StartProgram({b});

    x.Key("ctrl+o");
    const XWindowInfo open = InFront("Open");
    ASSERT_TRUE(open.Id);
    x.Type(a.toStdString());
    x.Key("Return");
    ASSERT_TRUE(Gone(open, "Return"));
    const XWindowInfo main = InFront("Brelnova Studio");
    ASSERT_TRUE(main.Id);

    // One key in the box, then b.ico's entry chosen with the mouse.
    Click(main, box);
    x.Key("End");
    x.Type("x");
    const XWindowInfo list = DroppedBy([&] { Click(main, arrow); });
    ASSERT_TRUE(list.Id) << "the list of the box did not drop down";
    Click(list, entryOfB);
    ASSERT_TRUE(WentUp(list)) << "the list stayed down";

    Click(main, save);
    const XWindowInfo question = InFront("Confirm");
    if (question.Id) {
        x.Key("n");
        EXPECT_TRUE(Gone(question, "No"));
    }
    EXPECT_TRUE(Bytes(b) == bBefore) << "b.ico was written over";
    EXPECT_TRUE(Bytes(a) == aBefore) << "a.ico was written after No";
}

} // namespace
