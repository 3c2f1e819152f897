#pragma once

// The size of an icon or cursor image as its own bytes give it. Directories are not to be
// trusted for it: cursors written from DLL resources by common tools list each image's width but
// half its height. Every road that places a hot spot on an image takes the image's size from
// here, as the readers do when they decode it.

#include <QByteArray>
#include <QSize>
#include <cstddef>
#include <cstdint>
#include <vector>

// The size the image data gives: a bitmap header's width and half its height (the colour and
// mask bitmaps stand one above the other), or a PNG header's width and height. An empty size for
// data that holds neither, or a side below 1 or past 1024.
QSize ImageDataSize(const uint8_t* data, size_t size);

// The size of each image of an icon or cursor file, in directory order: the one its data gives,
// else the one its directory entry gives (0 standing for 256). Entries past the end of the bytes
// are left out.
std::vector<QSize> IconFileImageSizes(const QByteArray& file);
