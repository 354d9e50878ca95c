#pragma once

#include <QByteArray>
#include <QSize>

namespace morvane::gui::loader {

// The width and height of a JPEG's first frame header (SOF), read before anything is
// decoded; empty when none is found before the scan or the end.
QSize JpegDeclaredSize(const QByteArray& b);

// True when the file holds a scan and the end-of-image mark after it: Qt's reader would
// hand back a picture cut short with its lower part grey.
bool JpegComplete(const QByteArray& b);

}  // namespace morvane::gui::loader
