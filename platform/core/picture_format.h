#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace morvane::core {

// Pictures told by their content alone: the name of a file counts for nothing, so the
// loader and the save guard always agree. The guard knows more formats than the loader
// reads: a map never replaces any picture a user may keep beside it.
enum class PictureFormat {
  kNone,
  // Read by the loader.
  kGif,
  kPng,
  kJpeg,
  kBmp,
  kDib,  // a BMP's info header and data without the file header in front
  kEmf,
  kWmf,  // placeable or plain
  kIco,
  kCur,
  kPbm,
  kPgm,
  kPpm,
  kXbm,
  kXpm,
  kSvg,
  kSvgz,  // gzip holding an SVG
  // Known for pictures, not read.
  kBmpV3,  // a BMP, or a bare DIB, with the 52- or 56-byte info header
  kTiff,   // and BigTIFF
  kWebp,
  kJpeg2000,  // the JP2 family's files and a bare codestream
  kJpegXl,    // its container and a bare codestream
  kHeif,      // HEIC and AVIF: an ISO media file of an image brand
  kPsd,       // and PSB
  kQoi,
  kIcns,
  kPam,
  kExr,
  kHdr,  // Radiance
  kXcf,
  kDds,
  kMng,  // and JNG
};

// How many of a file's first bytes the sniffer needs: enough to find an SVG's root
// element after a long prolog.
inline constexpr std::size_t kPictureHeadBytes = 64 * 1024;

// The info header sizes of the DIBs the program reads (core, Windows 3, OS/2 2, and
// the two later Windows headers). The 52- and 56-byte headers between them are
// pictures too (kBmpV3), which no reader here takes.
bool IsDibHeaderSize(std::uint32_t size);

// The format of a file that begins with head (kPictureHeadBytes of it, or all of a
// shorter file); kNone when it is no picture the program knows.
PictureFormat SniffPicture(std::string_view head);

// Whether the loader reads pictures of the format.
bool IsReadFormat(PictureFormat format);

// Any picture: what a map never replaces.
inline bool LooksLikePicture(std::string_view head) {
  return SniffPicture(head) != PictureFormat::kNone;
}

// A picture the loader reads.
inline bool LooksLikeReadPicture(std::string_view head) { return IsReadFormat(SniffPicture(head)); }

}  // namespace morvane::core
