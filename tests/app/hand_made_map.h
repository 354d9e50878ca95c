#pragma once

#include <string>
#include <vector>

#include "document/document_state.h"

namespace morvane::testing {

// A map of the picture with the program's own header around these area lines, as a user
// who edited a saved map by hand would leave it.
inline std::string MapOf(const std::string& picture, const std::vector<std::string>& areas) {
  const std::string name = document::FileNameOf(picture);
  std::string map = "<html><body><img src='" + picture + "' border=0 usemap='#" + name +
                    "'><map name='" + name + "'>\r\n\r\n";
  for (const std::string& area : areas) map += area + "\r\n";
  return map + "\r\n</map></body></html>\r\n";
}

}  // namespace morvane::testing
