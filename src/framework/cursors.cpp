/*
 * Maps the framework's cursor ids to Qt cursors and to text. A constant table pairs each built-in
 * id with its name and the nearest Qt shape, and a process-wide hash guarded by a mutex holds
 * shapes registered through SetCursorShape. CursorShape and HasCursorShape check that hash before
 * the table, so a registered shape overrides a built-in id. Name conversion uses only the table,
 * with decimal numbers for everything else.
 */
#include "framework/cursors.h"

#include <QCursor>
#include <QHash>
#include <QMutex>

namespace {

struct CursorEntry {
    TCursor cursor;
    const char* name;
    Qt::CursorShape shape;
};

// The built-in cursors and the nearest shapes of this desktop.
constexpr CursorEntry kCursors[] = {
    {crDefault, "crDefault", Qt::ArrowCursor},     {crNone, "crNone", Qt::BlankCursor},
    {crArrow, "crArrow", Qt::ArrowCursor},         {crCross, "crCross", Qt::CrossCursor},
    {crIBeam, "crIBeam", Qt::IBeamCursor},         {crSizeNESW, "crSizeNESW", Qt::SizeBDiagCursor},
    {crSizeNS, "crSizeNS", Qt::SizeVerCursor},     {crSizeNWSE, "crSizeNWSE", Qt::SizeFDiagCursor},
    {crSizeWE, "crSizeWE", Qt::SizeHorCursor},     {crUpArrow, "crUpArrow", Qt::UpArrowCursor},
    {crHourGlass, "crHourGlass", Qt::WaitCursor},  {crDrag, "crDrag", Qt::DragCopyCursor},
    {crNoDrop, "crNoDrop", Qt::ForbiddenCursor},   {crHSplit, "crHSplit", Qt::SplitHCursor},
    {crVSplit, "crVSplit", Qt::SplitVCursor},      {crMultiDrag, "crMultiDrag", Qt::DragCopyCursor},
    {crSQLWait, "crSQLWait", Qt::WaitCursor},      {crNo, "crNo", Qt::ForbiddenCursor},
    {crAppStart, "crAppStart", Qt::BusyCursor},    {crHelp, "crHelp", Qt::WhatsThisCursor},
    {crHandPoint, "crHandPoint", Qt::PointingHandCursor}, {crSizeAll, "crSizeAll", Qt::SizeAllCursor},
};

struct Table {
    QMutex mutex;
    QHash<TCursor, QCursor> custom;
};

Table& TheTable()
{
    // Function-local static: built on first use, and C++ makes that first initialisation
    // thread-safe.
    static Table table;
    return table;
}

} // namespace

QCursor CursorShape(TCursor cursor)
{
    {
        // The lock lives only in this inner block; the constant table scanned afterwards needs
        // none.
        Table& t = TheTable();
        QMutexLocker lock(&t.mutex);
        auto it = t.custom.find(cursor);
        if (it != t.custom.end())
            return *it;
    }
    for (const CursorEntry& e : kCursors)
        if (e.cursor == cursor)
            return QCursor(e.shape);
    // Ids known to neither the hash nor the table fall back to the plain arrow.
    return QCursor(Qt::ArrowCursor);
}

void SetCursorShape(TCursor cursor, const QCursor& shape)
{
    Table& t = TheTable();
    QMutexLocker lock(&t.mutex);
    t.custom.insert(cursor, shape);
}

bool HasCursorShape(TCursor cursor)
{
    {
        Table& t = TheTable();
        QMutexLocker lock(&t.mutex);
        if (t.custom.contains(cursor))
            return true;
    }
    for (const CursorEntry& e : kCursors)
        if (e.cursor == cursor)
            return true;
    return false;
}

QString CursorToString(TCursor cursor)
{
    for (const CursorEntry& e : kCursors)
        if (e.cursor == cursor)
            return QString::fromLatin1(e.name);
    // An id with no built-in name comes out as its decimal digits, which StringToCursor reads back
    // as a number.
    return QString::number(cursor);
}

bool StringToCursor(const QString& text, TCursor& cursor)
{
    for (const CursorEntry& e : kCursors)
        if (text.compare(QLatin1String(e.name), Qt::CaseInsensitive) == 0) {
            cursor = e.cursor;
            return true;
        }
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    // On a failed parse, cursor keeps its old value and false is returned.
    if (ok)
        cursor = n;
    return ok;
}
