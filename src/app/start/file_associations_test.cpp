#include "app/start/testing_window_seams.h"

#include "framework/label.h"
#include "framework/registry.h"
#include "framework/testing_user_input.h"
#include "platform/registry_store.h"
#include "settings/setfile.h"
#include "skin/controls/message_dialog.h"
#include "skin/form.h"

#include <QApplication>

namespace {

// Options > File Associations, with a registry of the test's own; keys typed and clicks made on
// the window as a person makes them.
class FileAssociations : public WindowSeams {
protected:
    void SetUp() override
    {
        qputenv("BRELNOVA_REGISTRY", (registry.path() + "/registry.txt").toUtf8());
        WindowSeams::SetUp();
        ASSERT_TRUE(ClickComponentByName(iconmain, "FileAssociations1"));
        ASSERT_TRUE(setfile && setfile->isVisible());
        QApplication::setActiveWindow(setfile);
    }
    void TearDown() override
    {
        WindowSeams::TearDown();
        qunsetenv("BRELNOVA_REGISTRY");
    }
    QWidget* Part(const char* name) const { return qobject_cast<QWidget*>(setfile->FindComponent(QLatin1String(name))); }
    void ClickOn(const char* name) { ClickAt(Part(name), Part(name)->rect().center()); }
    // Types text into the Custom box after emptying it.
    void TypeCustom(const QString& text)
    {
        ClickOn("nameok");
        TypeKey(setfile, Qt::Key_A, Qt::ControlModifier);
        TypeKey(setfile, Qt::Key_Delete);
        for (QChar c : text)
            QTest::keyClick(setfile->windowHandle(), c.toLatin1());
    }
    QString Custom() const { return Part("nameok")->property("Text").toString(); }
    // Presses Update; every box it shows is answered OK and remembered with its caption.
    void Update()
    {
        TDialogAnswererScope person([&](TDialogRequest& r) {
            auto* box = qobject_cast<TfrmMsg*>(r.Dialog);
            if (!box)
                return false;
            said << box->lbl->Caption();
            captions << box->suiForm1->Caption();
            r.Result = 1;
            return true;
        });
        ClickOn("suiButton1");
    }
    static QStringList ClassKeys()
    {
        QStringList keys = RegistryStore::SubKeyNames(HKEY_CLASSES_ROOT, QString());
        keys.sort(Qt::CaseInsensitive);
        return keys;
    }
    static QString Default(const QString& key)
    {
        TRegistry reg;
        reg.SetRootKey(HKEY_CLASSES_ROOT);
        return reg.OpenKeyReadOnly("\\" + key) ? reg.ReadString(QString()) : QStringLiteral("<missing>");
    }

    QTemporaryDir registry;
    QStringList said, captions;
};

} // namespace

// The Custom box keeps every letter typed, also on the way through "com" to "comic", and Update
// registers what the box shows.
TEST_F(FileAssociations, TheCustomBoxRegistersTheNameTyped)
{
    ClickOn("ok16");
    ASSERT_TRUE(Part("ok16")->property("Checked").toBool());
    TypeCustom("comic");
    EXPECT_EQ(Custom(), "comic");
    Update();
    EXPECT_EQ(said, QStringList{"Are you Sure ?"});
    EXPECT_EQ(Default(".comic"), "RozazuviDodiro.comic");
    EXPECT_EQ(Default("RozazuviDodiro.comic"), "comic");
    EXPECT_EQ(ClassKeys(), QStringList({".comic", "RozazuviDodiro.comic"}));
    // The box speaks with the window's own name.
    EXPECT_EQ(captions, QStringList{"File Associations"});
}

// A program's type, spelled in any of the ways Update would read it, stays in the box and is
// refused with a word when Update is pressed; nothing is written for it, nor for an empty name,
// nor by hovering over the Custom box while it holds one.
TEST_F(FileAssociations, ARefusedOrEmptyNameIsToldAndWritesNoKey)
{
    ClickOn("ok16");
    ClickOn("ok2"); // a good type beside the refused one waits for the custom box to be right
    // Hovering over a type of the list shows what opens it, leaving its key (empty) behind.
    const QStringList hovered = ClassKeys();
    const QString typeOne = "Type the extension of the custom file type after \"Custom ( *.\".";
    const auto refused = [](const char* typed) { return QStringLiteral("\"%1\" is a program's file type: programs keep their own.").arg(typed); };
    const struct {
        const char* Typed;
        QString Said;
    } cases[] = {
        {"exe", refused("exe")},     {".exe", refused(".exe")},   {"e.xe", refused("e.xe")},
        {". DLL", refused(". DLL")}, {"o.c.x", refused("o.c.x")}, {"CoM", refused("CoM")},
        {"e x e", refused("e x e")}, {"EXE.", refused("EXE.")},   {".", typeOne},
        {"..", typeOne},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Typed);
        TypeCustom(QLatin1String(c.Typed));
        EXPECT_EQ(Custom(), QLatin1String(c.Typed));
        QTest::mouseMove(setfile->windowHandle(), Part("ok16")->mapTo(setfile, Part("ok16")->rect().center()));
        said.clear();
        Update();
        EXPECT_EQ(said, QStringList{c.Said});
        EXPECT_EQ(ClassKeys(), hovered);
    }
    EXPECT_EQ(Default(".cur"), "");
}

// A custom name whose class name ("RozazuviDodiro." and the name) is longer than a registry key
// name may be is refused before the question, and nothing is written for it, nor for the type
// ticked beside it; the longest name that fits is registered whole.
TEST_F(FileAssociations, ANameTooLongForTheRegistryIsRefusedBeforeTheQuestion)
{
    ClickOn("ok16");
    ClickOn("ok2");
    const QStringList before = ClassKeys();
    for (int letters : {241, 245, 250}) {
        SCOPED_TRACE(letters);
        TypeCustom(QString(letters, QLatin1Char('m')));
        ASSERT_EQ(Custom().size(), letters);
        said.clear();
        Update();
        ASSERT_EQ(said.size(), 1);
        EXPECT_TRUE(said[0].startsWith("The custom file type is too long")) << said[0].toStdString();
        EXPECT_TRUE(said[0].contains(QString::number(15 + letters))) << said[0].toStdString();
        EXPECT_EQ(ClassKeys(), before);
    }
    const QString fits(240, QLatin1Char('m'));
    TypeCustom(fits);
    said.clear();
    Update();
    EXPECT_EQ(said, QStringList{"Are you Sure ?"});
    EXPECT_EQ(Default("." + fits), "RozazuviDodiro." + fits);
    EXPECT_EQ(Default("RozazuviDodiro." + fits + "\\shell\\open\\command").count("%1"), 1);
    EXPECT_EQ(Default(".cur"), "RozazuviDodiro.cur");
}
