#pragma once

// Which images of an icon or cursor file can be read, and what is wrong with the others, for the
// roads that offer a file's images one by one (the animated cursor builder's "+" and its frame
// picker): an image that cannot be read is never offered, and it is said in the words every
// road uses (icon_file_fault.h).

#include <QByteArray>
#include <QString>
#include <vector>

// Per directory entry, in order, whether its image decodes as the icon road decodes it: within
// the bytes its entry gives, inside the file (a count 4 bytes past the end over a whole bitmap is
// the bytes up to the end, as the icon readers take it). Entries past the end of the bytes are
// left out.
std::vector<bool> ReadableIconImages(const QByteArray& iconFile);

// What is wrong with the images that cannot be read, one fault after another ("image 2 claims
// 4096 x 8192 pixels in 4264 bytes; ..."), a header that claims more images than the file holds
// said once at the end; empty when every image reads.
QString UnreadableImagesFault(const QByteArray& iconFile, const std::vector<bool>& readable);

// "its header claims 50 images, the file holds 2" where the entries past those the file holds
// (IconEntriesHeld) are image bytes read as entries, none of which reads; empty otherwise.
QString HeaderClaimsMoreFault(const QByteArray& iconFile, const std::vector<bool>& readable);

// What is wrong with the images a road that takes the readable ones skips, without the file's
// name: "1 damaged image(s) of this icon could not be read and were skipped: <faults>" with the
// count of damaged images alone, or "its header claims 50 images, the file holds 2" when that is
// all; empty when every image reads.
QString SkippedImagesFault(const QByteArray& iconFile, const std::vector<bool>& readable);

// The index of the first image a road that takes the readable images takes, -1 when none reads.
int FirstReadableImage(const QByteArray& iconFile, const std::vector<bool>& readable);

// What a road that took a file's readable images says of the rest, in one sentence naming the
// file as shown: "<file>: 1 damaged image(s) of this icon could not be read and were skipped:
// <faults>." with the count of damaged images alone, or "<file>: its header claims 50 images, the
// file holds 2." when that is all; empty when every image reads.
QString SkippedImagesNote(const QString& shown, const QByteArray& iconFile, const std::vector<bool>& readable);
