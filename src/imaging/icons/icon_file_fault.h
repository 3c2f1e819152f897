#pragma once

// What is wrong with an icon or cursor file, in the words the user is told after "Unable to open
// <file>: ": the same words on every road that takes such a file in (File > Open, the command
// line, the builders, the icon library window).

#include <QByteArray>
#include <QString>

// The kind of file the user meant, which the words name.
enum class TIconFileKind { Icon, Cursor };

// Why the file's bytes give no image, or which of its images cannot be read: it is empty, cut
// short, no icon (or cursor) file, lists N images but holds M, an image lies outside the file or
// claims W x H pixels in N bytes. Empty when every image the directory lists decodes.
QString IconFileFault(const QByteArray& file, TIconFileKind kind);

// How many of the directory entries the header lists lie wholly before the first image's bytes
// and the file's end: a header that claims more images than this reads its other entries from
// image bytes. 0 for bytes without an icon header.
int IconEntriesHeld(const QByteArray& file);

// The fault of image index (from 0) alone, as IconFileFault words it; empty when it decodes.
QString IconImageFault(const QByteArray& file, int index);

// The kind a file's name gives: ".cur" is a cursor, anything else an icon.
TIconFileKind IconFileKindOf(const QString& fileName);
