#pragma once
// The contact resolver's reading of a hand sample: reliability, the palm and the five finger tips.
#include "gestures/contact/contact_hand.h"
#include "input/workspace_hand_sample.h"
#include "view/contact/view_contact_surfaces.h"

namespace oxu {

inline void ReadContactHand(const OxuWorkspaceHandSample& sample, ContactHand& hand) noexcept {
  hand.reliable = sample.reliable;
  hand.geometryComplete = sample.geometryComplete;
  hand.palm = OxuViewContactSurfaces::ToContact(sample.palm);
  for (std::size_t finger = 0; finger < hand.tips.size(); ++finger) {
    hand.tips[finger] = OxuViewContactSurfaces::ToContact(sample.tips[finger]);
    hand.fingerGeometryValid[finger] = sample.fingerGeometryValid[finger];
    hand.fingerReliable[finger] = sample.fingerReliable[finger];
  }
}

}  // namespace oxu
