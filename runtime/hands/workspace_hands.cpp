// Construction and disposal of the hand sampler: invisible raw hands under the rig's hand anchors,
// their contact markers, and the interaction rig's outline hands driven by them.
#include "runtime/hands/workspace_hands.h"

#include <string>

#include "platform/engine/base/errors.h"
#include "platform/engine/core/object.h"
#include "platform/engine/services/resources.h"
#include "platform/engine/ui/material.h"
#include "platform/isdk/camera_rig_ref.h"
#include "platform/isdk/hands/hand.h"
#include "platform/isdk/hands/hand_data_source.h"
#include "platform/isdk/hands/hand_visual.h"
#include "platform/isdk/poke/poke_interactor.h"
#include "runtime/hands/workspace_hand_resources.h"

namespace oxu {

namespace {

using engine::GameObject;
using engine::Material;
using engine::Ref;
using engine::Resources;

[[noreturn]] void Fail(const char* code) { throw engine::InvalidOperationException(code); }

// A path with nothing registered gives an empty handle, which the callers turn into their own
// failure code.
Ref<GameObject> LoadPrefab(std::string_view path) {
  return Ref<GameObject>(Resources::Load<GameObject>(path));
}

}  // namespace

// Both sides are built before the visuals, because BuildVisuals hands each side's tracked hand to
// the outline rig.
OxuWorkspaceHands::OxuWorkspaceHands(const Ref<xr::CameraRig>& rig, const std::optional<HandPoseOptions>& options)
    : poseOptions(options ? *options : DefaultPoseOptions) {
  if (!rig) throw engine::ArgumentNullException("rig");
  BuildSide(0, rig);
  BuildSide(1, rig);
  BuildVisuals(rig);
}

void OxuWorkspaceHands::BuildSide(int index, const Ref<xr::CameraRig>& rig) {
  Side& side = sides[static_cast<std::size_t>(index)];
  // The cast relies on the enum's values following the side order, 0 for left and 1 for right.
  const auto hand = static_cast<xr::Handedness>(index);
  const std::string word(xr::HandednessName(hand));

  const auto prefab = LoadPrefab(OxuWorkspaceHandResources::RawHandPath(hand));
  if (!prefab) Fail("MOCK_RAW_HAND_PREFAB_MISSING");
  auto instance = engine::Object::Instantiate(prefab, rig->handAnchor(hand));
  instance->set_name("WorkspaceRaw" + word + "Hand");
  side.root = instance;

  // The marker gets no parent here; PresentSide places it by world position.
  auto marker = GameObject::Create(word + " actual index contact");
  marker->transform()->set_localScale(engine::Vector3(0.007F, 0.007F, 0.007F));
  side.marker = marker;

  const auto contact = Resources::Load<Material>(OxuWorkspaceHandResources::ContactMaterialPath);
  if (!contact) Fail("MOCK_CONTACT_MATERIAL_MISSING");
  // The colour is set on an instance made from the registered material, so the shared one keeps
  // its own.
  auto markerMaterial = Material::Create(*contact);
  markerMaterial->set_color(engine::Color(0.2F, 0.9F, 0.8F, 1.0F));
  ownedMaterials.push_back(markerMaterial);
  // Hidden until PresentSide finds a reliable index tip with diagnostics switched on.
  marker->SetActive(false);

  side.tracking = instance->GetComponent<xr::TrackedHand>();
  side.skeleton = instance->GetComponent<xr::HandSkeleton>();
  // Read calls ReadGeometry only after the skeleton reported valid data, but the outline rig takes
  // the tracked hand unchecked, so both are required here.
  if (!side.tracking || !side.skeleton) Fail("MOCK_RAW_HAND_SOURCE_MISSING");
}

// Pairs each data source in the rig with a side by the name of the hand object above it, then
// feeds it from that side's raw hand. Needs both sides' tracking to be set already.
void OxuWorkspaceHands::BuildVisuals(const Ref<xr::CameraRig>& rig) {
  const auto prefab = LoadPrefab(OxuWorkspaceHandResources::TouchVisualRigPath);
  if (!prefab) Fail("MOCK_ISDK_VISUAL_PREFAB_MISSING");
  visualRig = engine::Object::Instantiate(prefab, rig->transform());
  visualRig->set_name("Workspace official ISDK hand outlines");
  // The rig stays inactive while its sources are rewired, and comes back on only after both
  // visuals are found. The `true` arguments below make the searches include inactive objects.
  visualRig->SetActive(false);
  // A rig without this component is accepted; the other lookups below are mandatory.
  if (auto rigRef = visualRig->GetComponentInChildren<isdk::CameraRigRef>(true)) rigRef->set_cameraRig(rig);

  for (const auto& source : visualRig->GetComponentsInChildren<isdk::HandDataSource>(true)) {
    const auto parent = source->transform()->parent();
    const auto hand = parent ? parent->GetComponent<isdk::Hand>() : Ref<isdk::Hand>{};
    const std::string name = hand ? hand->name() : std::string();
    // A source with no parent or no hand on its parent leaves the name empty and fails here too.
    if (name != "LeftHand" && name != "RightHand") Fail("MOCK_ISDK_HAND_IDENTITY_MISMATCH");
    Side& side = sides[name == "LeftHand" ? 0U : 1U];
    source->set_source(side.tracking);
    side.visual = hand->GetComponentInChildren<isdk::HandVisual>(true);
    for (const auto& poke : hand->GetComponentsInChildren<isdk::PokeInteractor>(true)) poke->gameObject()->SetActive(false);
  }
  // Catches a side that no source was matched to: two sources both named LeftHand would leave the
  // right visual empty.
  if (!sides[0].visual || !sides[1].visual) Fail("MOCK_ISDK_HAND_VISUAL_MISSING");

  visualRig->SetActive(true);
}

// The outline rig goes first, since its sources read from the raw hands destroyed after it.
void OxuWorkspaceHands::Dispose() {
  engine::Object::Destroy(visualRig);
  for (Side& side : sides) {
    engine::Object::Destroy(side.root);
    engine::Object::Destroy(side.marker);
    side.visual = nullptr;
  }
  // Materials are not scene objects: releasing the sampler's hold frees them once the renderers
  // that used them are gone.
  ownedMaterials.clear();
}

}  // namespace oxu
