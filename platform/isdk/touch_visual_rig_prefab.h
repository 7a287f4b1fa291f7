#pragma once
// The interaction rig of outline hands: a root with a camera-rig reference and, per side, an
// interaction hand named "LeftHand" or "RightHand" carrying a hand data source, the displayed
// (synthetic) hand, a hand visual with its skinned outline mesh, a poke interactor and the hand
// poke-limiter visual.
#include <string>

#include "platform/engine/core/game_object.h"
#include "platform/engine/core/ref.h"
#include "platform/isdk/camera_rig_ref.h"
#include "platform/isdk/hands/hand.h"
#include "platform/isdk/hands/hand_data_source.h"
#include "platform/isdk/hands/hand_poke_limiter_visual.h"
#include "platform/isdk/hands/hand_visual.h"
#include "platform/isdk/hands/synthetic_hand.h"
#include "platform/isdk/poke/poke_interactor.h"

namespace oxu::isdk {

namespace detail {

inline engine::Ref<engine::GameObject> Child(const engine::Ref<engine::GameObject>& parent, std::string name) {
  // Parented before any component is added, so nothing wakes outside the template.
  auto child = engine::GameObject::Create(std::move(name));
  child->transform()->SetParent(parent->transform(), false);
  return child;
}

inline void AddSide(const engine::Ref<engine::GameObject>& root, xr::Handedness side) {
  const std::string word(xr::HandednessName(side));
  auto hand = Child(root, word + "Hand");
  hand->AddComponent<Hand>(side);
  Child(hand, "HandData" + word)->AddComponent<HandDataSource>();
  Child(hand, word + "HandSynthetic")->AddComponent<SyntheticHand>();
  auto visual = Child(hand, "HandVisual" + word);
  visual->AddComponent<HandVisual>();
  Child(visual, word + "HandOutlineMesh");
  Child(hand, "HandPokeInteractor" + word)->AddComponent<PokeInteractor>();
  Child(hand, "HandPokeLimiterVisual" + word)->AddComponent<HandPokeLimiterVisual>();
}

}  // namespace detail

// A new template of the rig in the running engine.
[[nodiscard]] inline engine::Ref<engine::GameObject> MakeTouchVisualRigPrefab() {
  auto root = engine::GameObject::CreatePrefab("TouchVisualRig205");
  root->AddComponent<CameraRigRef>();
  detail::AddSide(root, xr::Handedness::Left);
  detail::AddSide(root, xr::Handedness::Right);
  return root;
}

}  // namespace oxu::isdk
