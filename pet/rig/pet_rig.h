#pragma once
// OxuPetRig: puts the pet into the view's reserved rectangle and makes it touchable. At bind time
// it sizes the character so its float envelope fits the rectangle, builds the actor (character
// runtime and expression player) and pins the head, cheek and belly contact zones to the model's
// bones. Each frame it turns two fingertip probes into one touch frame, measures strokes relative
// to the user's head, maps a body tap onto a cheek or belly poke, floats the actor and checks that
// the pet stays inside the reservation. Main thread only.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "pet/asset/character_asset.h"
#include "pet/asset/expression_library.h"
#include "pet/bounds/character_bounds_guard.h"
#include "pet/character/character_runtime.h"
#include "pet/expression/expression_player.h"
#include "pet/motion/character_float_motion.h"
#include "pet/rig/pet_probe.h"
#include "platform/engine/math/bounds.h"
#include "pet/services/pet_rig_service.h"

namespace oxu::pet {

class OxuPetRig final : public OxuPetRigService {
 public:
  static constexpr int DefaultExecutionOrder = 12000;
  // The character's reference height for the float preset, metres.
  static constexpr float ReferenceHeight = 1.1631508F;
  static constexpr std::array<PetZone, 3> kZones{PetZone::Head, PetZone::Cheek, PetZone::Belly};

  // Throws InvalidOperationException with the first refusal's code.
  void Bind(const std::shared_ptr<const OxuCharacterAsset>& approved, std::shared_ptr<const OxuExpressionLibrary> library,
            const engine::Ref<engine::Transform>& slot, float worldWidth, float worldHeight);
  bool ConsumeFrame(const PetProbe& left, const PetProbe& right, double now, bool available, bool& leftConsumed,
                    bool& rightConsumed);
  void SetSampledHeadReference(const engine::Vector3& position) override;
  void InterruptTouch() override { Interrupt(); }
  void Interrupt();

  [[nodiscard]] bool ContactReady() const;
  [[nodiscard]] engine::Bounds ActivityBoundsMetres() const;
  [[nodiscard]] engine::Ref<OxuPetCharacterService> Actor() const override { return actor_; }
  [[nodiscard]] const engine::Ref<OxuCharacterRuntime>& Character() const noexcept { return actor_; }
  [[nodiscard]] const engine::Ref<OxuExpressionPlayer>& Face() const noexcept { return face_; }
  [[nodiscard]] const std::shared_ptr<OxuCharacterAsset>& Config() const noexcept { return config_; }
  [[nodiscard]] float WorldScale() const noexcept { return worldScale_; }
  [[nodiscard]] bool FinalBoundsFit() const override { return finalBoundsFit_; }
  [[nodiscard]] std::string Diagnostic() const override { return diagnostic_; }
  [[nodiscard]] const std::string& FrozenBodyMotion() const noexcept { return frozenBodyMotion_; }
  [[nodiscard]] int MappingCount() const noexcept { return mappingCount_; }
  [[nodiscard]] const engine::Bounds& SourceEnvelope() const noexcept { return sourceEnvelope_; }
  // The zone's contact anchor (unit world scale, riding on its bone), or none before binding.
  [[nodiscard]] engine::Ref<engine::Transform> Anchor(PetZone zone) const;
  // The zone's contact box size in world metres.
  [[nodiscard]] static engine::Vector3 ZoneBoxSize(PetZone zone);
  // Which zone a world point touches now (None when not ready or outside every box).
  [[nodiscard]] PetZone ZoneAt(const engine::Vector3& worldPoint);

 protected:
  void LateUpdate() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  struct Hit {
    bool hit = false;
    PetZone zone = PetZone::None;
  };
  void BindGeometry();
  void RefreshGeometry();
  // Whether no bone, anchor or ancestor of either changed since the anchors were last placed.
  [[nodiscard]] bool PlacementCurrent() const;
  Hit TryHit(const engine::Vector3& worldPoint);
  CharacterTouchSample Sample(const PetProbe& probe, int hand, bool available, PetZone& zone);

  engine::Ref<OxuCharacterRuntime> actor_;
  engine::Ref<OxuExpressionPlayer> face_;
  std::shared_ptr<OxuCharacterAsset> config_;
  float worldScale_ = 0.0F;
  bool finalBoundsFit_ = true;
  std::string diagnostic_ = "UNBOUND";
  std::string frozenBodyMotion_;
  int mappingCount_ = 0;
  engine::Bounds sourceEnvelope_;
  std::array<engine::Ref<engine::Transform>, 3> anchors_{};
  std::array<engine::Ref<engine::Transform>, 3> bones_{};
  std::array<engine::Vector3, 3> offsets_{};
  std::array<engine::Quaternion, 3> rotations_{};
  // The scene's geometry revision right after the anchors were last placed (or found in place),
  // and right after they were last placed: every later change of a transform is numbered above it.
  bool refreshed_ = false;
  std::uint64_t refreshedRevision_ = 0;
  std::uint64_t placedRevision_ = 0;
  std::unique_ptr<CharacterFloatMotion> floating_;
  CharacterTouchToken mappedToken_;
  bool hasMapped_ = false;
  std::int64_t sequence_ = 0;
  engine::Vector3 actorBase_;
  engine::Ref<engine::Transform> reservation_;
  float reservationWidth_ = 0.0F;
  float reservationHeight_ = 0.0F;
  std::vector<engine::Ref<engine::Renderer>> renderers_;
  std::unique_ptr<OxuCharacterBoundsGuard> outerGuard_;
  engine::Bounds reservationBounds_;
  engine::Vector3 sampledHeadReference_;
  std::array<bool, 2> strokeObserved_{};
  std::array<engine::Vector3, 2> previousFinger_{};
  std::array<engine::Vector3, 2> previousRelativeFinger_{};
  std::array<engine::Vector3, 2> strokePoints_{};
};

}  // namespace oxu::pet
