#pragma once

#include <QByteArray>
#include <QSize>
#include <QtGlobal>

#include "platform/core/picture_format.h"

namespace morvane::gui::loader {

constexpr int kMaxSide = 16384;  // the largest picture the program is meant to take
// No file of such a picture, stored as plainly as any format allows, is larger; a larger
// file is not read into memory at all.
constexpr qint64 kMaxFileBytes = qint64{1100} * 1024 * 1024;

// Raised once to exactly what the largest picture takes at 32 bits a pixel (1 GiB), so
// a 16k x 16k picture decodes and nothing larger is allocated by a reader.
void RaiseAllocationLimit();

// The format of a file that begins with bytes, by the sniffer the save guard uses.
core::PictureFormat SniffedFormat(const QByteArray& bytes);

// The name of Qt's reader for a raster (or SVG) format; empty for none and metafiles.
QByteArray ReaderFormat(core::PictureFormat format);

// The size a picture declares as Qt's reader of format reads it; empty when it
// declares none readable.
QSize ReaderDeclaredSize(const QByteArray& bytes, const QByteArray& format);

// What the loader checks of a family's file around Qt's reader. Each check is written
// in the family's own file (bmp_decoder, gif_decoder, jpeg_checks, xbm_checks); one a
// family does not need is left out.
struct FamilyChecks {
  // The size the picture declares, checked before anything is decoded; without it,
  // the size Qt's reader reads.
  QSize (*declaredSize)(const QByteArray& bytes) = nullptr;
  // Whether the file holds all of its picture: Qt's readers hand back what they could
  // decode of a file cut short, the rest left blank, where the user is better told that
  // the file is incomplete. Without it, the file is taken as whole.
  bool (*whole)(const QByteArray& bytes) = nullptr;
  // Whether the pixel data decodes to the whole picture it declares; without it, the
  // reader's word is taken.
  bool (*sound)(const QByteArray& bytes) = nullptr;

  QSize DeclaredSize(const QByteArray& bytes, const QByteArray& readerFormat) const {
    return declaredSize != nullptr ? declaredSize(bytes) : ReaderDeclaredSize(bytes, readerFormat);
  }
  bool Complete(const QByteArray& bytes) const { return whole == nullptr || whole(bytes); }
  bool DataSound(const QByteArray& bytes) const { return sound == nullptr || sound(bytes); }
};

// The checks of the family a sniffed format belongs to (a DIB, once it has its file
// header, is a BMP). SVG and the metafiles declare no size here: they are read only
// once their references are checked, where they are drawn (svg_checks).
FamilyChecks ChecksOf(core::PictureFormat format);

}  // namespace morvane::gui::loader
