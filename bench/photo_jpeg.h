#pragma once

// A photograph as a user's file gives it: the generated photo saved as a JPEG and read
// back through the program's loader, with the decoder's blocks and ringing.

#include <QDir>
#include <QString>
#include <QTemporaryDir>

#include <utility>

#include "platform/gui/image_loader.h"
#include "tests/support/generated_images.h"

namespace morvane::bench {

inline core::RgbImage PhotoAsJpeg(int size) {
  QTemporaryDir folder;
  const QString path = QDir(folder.path()).filePath(QStringLiteral("photo.jpg"));
  if (!gui::FromRgbImage(testing::Photo(size)).save(path, "JPG", 85)) return {};
  return std::move(gui::LoadRgbPicture(path).image);
}

}  // namespace morvane::bench
