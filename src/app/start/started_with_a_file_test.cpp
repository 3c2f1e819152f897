// A file named when the program starts is opened as File > Open opens it: it heads the recent
// files, and Save treats it as that road does. An icon of one image is the document's own file,
// written back in place without a word and with the same pixels; one of several images has no file
// of its own, so Save asks, proposing the file it came from, and writes nothing unasked.

#include "app/start/testing_window_seams.h"

#include "framework/combo_box.h"
#include "imaging/icons/icon_xp.h"
#include "imaging/icons/icon_xp_format.h"
#include "testsupport/testdata.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>

namespace {

// Every image of an icon file: size and pixels, in the file's order.
std::vector<std::pair<QSize, TIconXPData>> Images(const QString& file)
{
    std::vector<std::pair<QSize, TIconXPData>> out;
    TIconXP icon;
    icon.LoadFromFile(file);
    for (int i = 0; i < icon.Formats()->Count(); ++i) {
        const TIconXPFormat* f = icon.Formats()->GetItem(i);
        out.emplace_back(QSize(f->Width(), f->Height()), f->Pixels());
    }
    return out;
}

struct TStartCase {
    const char* TestData;
    bool OwnFile; // one image: Save writes back without asking
};

class StartedWithAFile : public WindowSeams, public ::testing::WithParamInterface<TStartCase> {
protected:
    QStringList Arguments() override
    {
        file = dir.filePath(QFileInfo(QLatin1String(GetParam().TestData)).fileName());
        EXPECT_TRUE(QFile::copy(TestDataPath(QLatin1String(GetParam().TestData)), file));
        return {file};
    }
    QString file;
};

} // namespace

TEST_P(StartedWithAFile, IsRecentAndSavedAsFileOpenWouldHaveIt)
{
    const QByteArray before = ReadFileBytes(file);
    const QDateTime written = QFileInfo(file).lastModified();
    const auto pixels = Images(file);
    ASSERT_EQ(iconmain->ActiveDocumentName, doc->objectName());
    EXPECT_EQ(iconmain->RecentPaths[1], file);
    auto* recent = qobject_cast<TCustomComboBox*>(iconmain->FindComponent(QStringLiteral("userfilename")));
    ASSERT_TRUE(recent);
    EXPECT_EQ(recent->Text(), GetParam().OwnFile ? file : QString());

    QStringList proposed;
    TDialogAnswererScope person([&](TDialogRequest& r) {
        if (r.Kind == TDialogRequest::dkSave)
            proposed << static_cast<TSaveDialog*>(r.Dialog)->FileName();
        else
            ADD_FAILURE() << r.Text.toStdString();
        r.Result = 0;
        return true;
    });
    ASSERT_TRUE(ClickComponentByName(iconmain, "ToolButton3"));
    if (GetParam().OwnFile) {
        EXPECT_TRUE(proposed.isEmpty());
        EXPECT_NE(QFileInfo(file).lastModified(), written) << "Save wrote nothing";
        EXPECT_EQ(Images(file), pixels);
    } else {
        EXPECT_EQ(proposed, QStringList{file});
        EXPECT_EQ(ReadFileBytes(file), before);
    }
}

INSTANTIATE_TEST_SUITE_P(Files, StartedWithAFile,
                         ::testing::Values(TStartCase{"icons/pillow/hopper.ico", true},
                                           TStartCase{"icons/pillow/python.ico", false}));
