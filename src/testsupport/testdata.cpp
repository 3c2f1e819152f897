/*
 * Finds and reads the test data files. The folder comes from the environment variable first and
 * from the build-time definition otherwise. A file that cannot be read fails the running test or
 * gives an empty array.
 */
#include "testsupport/testdata.h"

#include <QFile>
#include <gtest/gtest.h>

QString TestDataPath(const QString& relative)
{
    QString root = qEnvironmentVariable("BRELNOVA_TESTDATA");
#ifdef BRELNOVA_TESTDATA
    if (root.isEmpty())
        root = QStringLiteral(BRELNOVA_TESTDATA);
#endif
    return root + QLatin1Char('/') + relative;
}

QByteArray ReadTestData(const QString& relative)
{
    QFile f(TestDataPath(relative));
    if (!f.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "cannot read test data " << relative.toStdString();
        return {};
    }
    return f.readAll();
}

QByteArray ReadFileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
