#include "platform/json/document.h"

#include <string>
#include <unordered_set>
#include <vector>

#include "platform/json/read_error.h"

namespace oxu::json {

Document ParseDocument(std::string_view text, const ParseLimits& limits) {
  if (text.size() > limits.maxBytes) throw ReadError(ReadErrorKind::InputTooLarge, {});

  // One key set per open object, innermost last.
  std::vector<std::unordered_set<std::string>> openObjects;
  const auto guard = [&](int depth, Document::parse_event_t event, Document& parsed) {
    switch (event) {
      case Document::parse_event_t::object_start:
      case Document::parse_event_t::array_start:
        if (depth >= limits.maxDepth) throw ReadError(ReadErrorKind::TooDeep, {});
        if (event == Document::parse_event_t::object_start && limits.refuseDuplicateKeys) {
          openObjects.emplace_back();
        }
        break;
      case Document::parse_event_t::object_end:
        if (limits.refuseDuplicateKeys && !openObjects.empty()) openObjects.pop_back();
        break;
      case Document::parse_event_t::key:
        if (limits.refuseDuplicateKeys && !openObjects.empty()) {
          auto key = parsed.get<std::string>();
          if (!openObjects.back().insert(key).second) {
            throw ReadError(ReadErrorKind::DuplicateKey, std::move(key));
          }
        }
        break;
      default:
        break;
    }
    return true;
  };
  try {
    return Document::parse(text.begin(), text.end(), guard, /*allow_exceptions=*/true,
                           /*ignore_comments=*/false);
  } catch (const nlohmann::json::out_of_range& error) {
    // Grammatical JSON whose number no double can hold ("1e400").
    throw ReadError(ReadErrorKind::OutOfRange, {}, error.what());
  } catch (const nlohmann::json::exception& error) {
    throw ReadError(ReadErrorKind::InvalidJson, {}, error.what());
  }
}

}  // namespace oxu::json
