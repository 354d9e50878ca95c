#pragma once

#include <QByteArray>

namespace morvane::gui::loader {

// Whether an XBM's data gives every byte of the size it declares, read as Qt's reader
// reads it: past the two header lines, lines of at most 299 bytes, where each "0x"
// with two more characters in its line is a byte. The reader leaves the bytes it does
// not find white, so a file cut short would load as a picture it does not hold.
bool XbmComplete(const QByteArray& b);

}  // namespace morvane::gui::loader
