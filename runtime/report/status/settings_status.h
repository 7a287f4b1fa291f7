#pragma once
// A settings slider input row.
#include <string>

#include "platform/engine/math/vector3.h"
#include "platform/json/field.h"

namespace oxu::report {

struct SettingsStatus {
  double seconds = 0;
  double normalizedValue = 0;
  std::string hand;
  std::string key;
  std::string phase;
  std::string reason;
  bool reliable = false;
  bool controlObserved = false;
  bool frontReleased = false;
  engine::Vector3 rawTip;

  OXU_JSON_RECORD(SettingsStatus, seconds, normalizedValue, hand, key, phase, reason, reliable, controlObserved,
                  frontReleased, rawTip)
};

}  // namespace oxu::report
