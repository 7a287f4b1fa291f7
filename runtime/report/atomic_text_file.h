#pragma once
// Whole-file text writes that never leave a partial destination: the text goes to "<path>.pending",
// is flushed to the device and then renamed over the destination in one step.
#include <string>
#include <string_view>

namespace oxu {

// Creates the destination's folder when it names one. Raises IOException on any failure; the
// previous destination is then untouched (only the ".pending" file may remain).
void WriteTextAtomically(const std::string& destination, std::string_view text);

// The whole file as bytes. Raises IOException when it cannot be read.
[[nodiscard]] std::string ReadAllText(const std::string& path);

}  // namespace oxu
