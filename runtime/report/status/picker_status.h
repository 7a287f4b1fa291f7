/*
 * Records one picker input as a flat, self-contained row of texts, flags and points that is listed
 * once more for JSON.
 */
#pragma once
// A Safari tab picker input row.
#include <cstdint>
#include <string>

#include "platform/engine/math/vector3.h"
#include "platform/json/field.h"

namespace oxu::report {

struct PickerStatus {
  double seconds = 0;
  std::string hand;
  std::string transaction;
  std::string target;
  std::string contact;
  std::string lockedKey;
  std::string reason;
  std::string context;
  // Zero is also the default, so a row whose finger was left unset reads as a thumb row.
  std::int32_t finger = 0;  // thumb 0 .. little 4
  bool reliable = false;
  bool hasLocalFrame = false;
  bool deep = false;
  bool suppressed = false;
  bool candidate = false;
  bool requiresExit = false;
  bool sliding = false;
  engine::Vector3 rawTip;
  engine::Vector3 localPointMetres;

  // A new member needs its name here too, or the struct carries it without the record listing it.
  OXU_JSON_RECORD(PickerStatus, seconds, hand, transaction, target, contact, lockedKey, reason, context, finger,
                  reliable, hasLocalFrame, deep, suppressed, candidate, requiresExit, sliding, rawTip,
                  localPointMetres)
};

}  // namespace oxu::report
