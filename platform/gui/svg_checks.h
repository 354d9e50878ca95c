#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

#include "platform/gui/image_loader.h"

namespace morvane::gui::loader {

// An SVG's text as the renderer is to read it, or why it may not be read.
struct SvgText {
  QByteArray text;
  qint64 heldPixels = 0;  // of the pictures held in data: URIs, which the renderer decodes too
  QString reason;         // "" when the text may go to the renderer
};

// Qt's renderer opens any file an SVG's image names (a pipe blocks it for good), reads the
// style sheet an xml-stylesheet instruction names, and inflates gzip without a bound. So an
// SVG, a file's or a converter's, reaches it only through this check: gzip inflated to at
// most limits.maxSvgBytes, no xml-stylesheet instruction, and every href (but a link's)
// empty, a fragment of the document itself, or a data: URI of a picture that decodes,
// all of them within the pixels of the largest picture. The check reads the text with
// the renderer's own XML reader set as the renderer sets it, so entities, default
// attributes, prefixes and CDATA come out as the renderer sees them.
SvgText CheckedSvg(const QByteArray& bytes, const PictureLimits& limits);

}  // namespace morvane::gui::loader
