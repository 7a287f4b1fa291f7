#pragma once
// The parts of one hand's frame reading that contact needs: the palm and the five finger tips with
// their validity. Finger order: thumb 0, index 1, middle 2, ring 3, little 4.
#include <array>

#include "gestures/contact/contact_vector.h"

namespace oxu {

struct ContactHand {
  bool reliable = false;
  bool geometryComplete = false;
  ContactVector palm;
  std::array<ContactVector, 5> tips{};
  std::array<bool, 5> fingerGeometryValid{};
  std::array<bool, 5> fingerReliable{};
};

}  // namespace oxu
