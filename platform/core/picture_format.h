#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace morvane::core {

// The picture formats the program reads, told by their content alone: the name of a
// file counts for nothing, so the loader and the save guard always agree.
enum class PictureFormat {
  kNone,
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
};

// How many of a file's first bytes the sniffer needs: enough to find an SVG's root
// element after a long prolog.
inline constexpr std::size_t kPictureHeadBytes = 64 * 1024;

// The info header sizes of the DIBs the program reads (core, Windows 3, OS/2 2, and
// the two later Windows headers); others are not pictures here.
bool IsDibHeaderSize(std::uint32_t size);

// The format of a file that begins with head (kPictureHeadBytes of it, or all of a
// shorter file); kNone when it is no picture the program reads.
PictureFormat SniffPicture(std::string_view head);

inline bool LooksLikePicture(std::string_view head) {
  return SniffPicture(head) != PictureFormat::kNone;
}

}  // namespace morvane::core
