#pragma once
// The session report a run of the program left in its output folder, parsed.
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/json/document.h"

namespace oxu::testing {

inline json::Document ReadSessionReport(const std::filesystem::path& folder) {
  std::ifstream in(folder / "oxu-m2-gesture-mock.json");
  std::stringstream text;
  text << in.rdbuf();
  json::ParseLimits limits;
  limits.maxBytes = std::size_t{64} << 20;
  return json::ParseDocument(text.str(), limits);
}

}  // namespace oxu::testing
