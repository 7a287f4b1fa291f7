/*
 * Converts the stored background order between its JSON text and the record through the platform's
 * record functions.
 */
#include "view/background/background_order_record.h"

#include "platform/json/record_io.h"

namespace oxu {

SavedBackgroundOrder SavedBackgroundOrder::Read(std::string_view text) { return json::FromJson<SavedBackgroundOrder>(text); }

std::string SavedBackgroundOrder::Write() const { return json::ToJson(*this); }

}  // namespace oxu
