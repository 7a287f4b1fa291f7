#pragma once
// A hand's contact with the view's touch surfaces in one frame. The report keeps the current row per
// hand (replaced, never edited, once shared) and appends copies to its contact observations.
#include <string>
#include <utility>

#include "platform/engine/math/vector3.h"
#include "platform/json/field.h"

namespace oxu::report {

struct ContactStatus {
  std::string side;
  std::string key;
  std::string expectedSource;
  std::string tapKey;
  std::string pointKind;
  std::string phase;
  std::string eligibility;
  std::string openFailure;
  bool surfaceContact = false;
  bool canGrab = false;
  bool containsXY = false;
  bool contactObservationValid = false;
  bool poseObservationValid = false;
  double seconds = 0;
  float signedDepthMetres = 0;  // positive towards the viewer
  engine::Vector3 rawPoint;
  engine::Vector3 localPosition;
  engine::Vector3 worldContact;
  engine::Vector3 timingPoint;

  [[nodiscard]] static ContactStatus ForSide(std::string sideName) {
    ContactStatus status;
    status.side = std::move(sideName);
    return status;
  }

  OXU_JSON_RECORD(ContactStatus, side, key, expectedSource, tapKey, pointKind, phase, eligibility, openFailure,
                  surfaceContact, canGrab, containsXY, contactObservationValid, poseObservationValid, seconds,
                  signedDepthMetres, rawPoint, localPosition, worldContact, timingPoint)
};

}  // namespace oxu::report
