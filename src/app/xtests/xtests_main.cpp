// The scenarios drive the built program on an X display of their own; this process also builds
// the same windows offscreen to learn where their controls lie, on a screen of that display's size.
#include "app/xtests/x_display.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    QTemporaryDir own;
    if (!own.isValid())
        return 1;
    QFile screen(own.filePath(QStringLiteral("screen.json")));
    if (!screen.open(QIODevice::WriteOnly))
        return 1;
    screen.write(QStringLiteral(R"({"screens": [{"name": "x", "x": 0, "y": 0, "width": %1, "height": %2,
        "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})")
                     .arg(XDisplay::ScreenWidth)
                     .arg(XDisplay::ScreenHeight)
                     .toUtf8());
    screen.close();
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + QFile::encodeName(screen.fileName()));
    // What the in-process windows write stays in this run.
    qputenv("XDG_DATA_HOME", QFile::encodeName(own.filePath(QStringLiteral("share"))));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(own.filePath(QStringLiteral("config"))));
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
