#pragma once

// An icon or cursor file written again with a directory that says what its images are: each
// entry's width and height the ones its image's own bytes give, its byte count the length of the
// image's data, and the images laid one after another, so that no entry reaches into another
// image or past the end. Cursors cut from Windows modules often list half their images' height
// and count 4 bytes more than each image holds; strict readers refuse such a directory. The
// images' bytes, the header's type, the colour counts, planes and bit counts (a cursor's hot
// spots) are kept.

#include <QByteArray>

class TStream;

// The file with a true directory. A file too short for its header and entries is given back as
// it is; an entry whose image lies outside the file keeps the bytes that are there.
QByteArray WithTrueDirectory(const QByteArray& iconFile);
// The same file written at the stream's position.
void WriteWithTrueDirectory(TStream* stream, const QByteArray& iconFile);

// The length of the image data at data (at most size bytes): a bitmap's header, colour table,
// colour and mask rows, or a PNG through its end chunk; size where the bytes tell no length.
size_t IconImageDataLength(const uint8_t* data, size_t size);

// An image's bytes without what lies past its own data.
QByteArray OwnImageData(const QByteArray& image);
