// The definition's validation: each rule's code, in the order the rules run.
#include <gtest/gtest.h>

#include <functional>
#include <limits>

#include "tests/pet/asset/asset_fixture.h"

namespace oxu::pet {
namespace {

using testing::Motion;
using testing::Target;

// The engine is declared before the prefab, so it is built first and destroyed last, and the
// prefab reference is dropped while the engine still exists.
class CharacterAssetTest : public ::testing::Test {
 protected:
  CharacterAssetTest() {
    engine_.Play();
    prefab_ = engine::GameObject::CreatePrefab("OxuRoot");
  }

  // Applies one change to a valid asset and returns the reason validation gives, which is empty
  // when the asset still passes. The asset is built anew on each call, clips included, so a change
  // such as marking a clip legacy does not reach the next case. Only the prefab is shared.
  [[nodiscard]] std::string Reason(const std::function<void(OxuCharacterAsset&)>& change) const {
    OxuCharacterAsset asset = testing::ValidAsset(prefab_);
    change(asset);
    // A starting text that is no real code, so a validation that succeeds without clearing the
    // reason is noticed.
    std::string reason = "unset";
    const bool valid = asset.ValidateDefinition(reason);
    // The return value and the reason must agree: true with an empty reason, false with a code.
    EXPECT_EQ(valid, reason.empty()) << reason;
    return reason;
  }

  engine::Engine engine_;
  engine::Ref<engine::GameObject> prefab_;
};

// The rows follow the order of the rules, from identity and lists through face, expressions,
// motions and mappings to the idle motion and the bounds. Rows with an empty reason mark where a
// rule stops, such as a cross-fade of exactly 1 next to the refused 1.01.
TEST_F(CharacterAssetTest, ReportsTheFirstFailingRule) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    const char* name;
    // A std::function, because the rows that use nan capture it, and a capturing lambda does not
    // convert to a plain function pointer.
    std::function<void(OxuCharacterAsset&)> change;
    const char* reason;
  };
  // Some rows show more than their name says. The blink envelope must end near zero: 0.0009 passes
  // and 0.0015 fails. The unknown speaking expression "pat" does exist, but as a motion id, and
  // ids are not shared between the two lists. Two expressions may use the same shape, while one
  // expression may not list it twice. In the row about later rows, row 0 has the wrong loop
  // setting and row 2 has no reaction; the loop code wins, so each touch row is checked completely
  // before the next one.
  const Case cases[] = {
      {"valid", [](OxuCharacterAsset&) {}, ""},
      {"not verified", [](OxuCharacterAsset& a) { a.importVerified = false; }, "ASSET_NOT_VERIFIED"},
      {"no model", [](OxuCharacterAsset& a) { a.modelPrefab = nullptr; }, "ASSET_NOT_VERIFIED"},
      {"blank version", [](OxuCharacterAsset& a) { a.assetVersion = " \t"; }, "ASSET_NOT_VERIFIED"},
      {"digest of 63", [](OxuCharacterAsset& a) { a.manifestSHA256 = std::string(63, 'f'); }, "ASSET_NOT_VERIFIED"},
      {"digest of 65", [](OxuCharacterAsset& a) { a.manifestSHA256 = std::string(65, 'f'); }, "ASSET_NOT_VERIFIED"},
      {"64 arbitrary characters",
       [](OxuCharacterAsset& a) {
         // 60 plus 4 characters make the required 64. Only the length counts, so characters that
         // are not hexadecimal pass.
         a.manifestSHA256 = std::string(60, '#') + "zz!?";
         // Keeps the audit digest equal to the manifest digest, as the fixture has it. Otherwise
         // it would still hold the old 64 letters and the row would test two changes at once.
         a.touchChannelAuditSHA256 = a.manifestSHA256;
       },
       ""},
      {"motions absent, mouth empty too",
       [](OxuCharacterAsset& a) {
         // Two faults at once: the missing list is reported, so the check for absent lists runs
         // before the look at the facial channels.
         a.motions.reset();
         a.mouth->clear();
       },
       "MANIFEST_ARRAY_MISSING"},
      {"mouth empty", [](OxuCharacterAsset& a) { a.mouth->clear(); }, "FACIAL_CHANNELS_INCOMPLETE"},
      {"one envelope key", [](OxuCharacterAsset& a) { a.blinkEnvelope = engine::AnimationCurve({engine::Keyframe(0, 0)}); }, "FACIAL_CHANNELS_INCOMPLETE"},
      {"envelope at 1 is 0.0015", [](OxuCharacterAsset& a) { a.blinkEnvelope = engine::AnimationCurve({engine::Keyframe(0, 0), engine::Keyframe(0.5F, 1), engine::Keyframe(1, 0.0015F)}); }, "FACIAL_CHANNELS_INCOMPLETE"},
      {"envelope at 1 is 0.0009", [](OxuCharacterAsset& a) { a.blinkEnvelope = engine::AnimationCurve({engine::Keyframe(0, 0), engine::Keyframe(0.5F, 1), engine::Keyframe(1, 0.0009F)}); }, ""},
      {"blink duration NaN", [nan](OxuCharacterAsset& a) { a.blinkDuration = nan; }, "FACIAL_CHANNELS_INCOMPLETE"},
      {"mouth open equals closed", [](OxuCharacterAsset& a) { (*a.mouth)[0]->openWeight = 0.0F; }, "FACIAL_CHANNEL_COLLISION"},
      {"eyelid repeats the mouth key", [](OxuCharacterAsset& a) { a.eyelids->push_back(Target("mouth_open")); }, "FACIAL_CHANNEL_COLLISION"},
      {"missing eyelid row", [](OxuCharacterAsset& a) { a.eyelids->push_back(std::nullopt); }, "FACIAL_CHANNEL_COLLISION"},
      {"repeated expression id", [](OxuCharacterAsset& a) { (*a.expressions)[1]->id = "smile"; }, "EXPRESSION_ID_INVALID"},
      {"expression targets absent", [](OxuCharacterAsset& a) { (*a.expressions)[1]->targets.reset(); }, "EXPRESSION_ID_INVALID"},
      {"expression writes the mouth", [](OxuCharacterAsset& a) { (*a.expressions)[1]->targets->push_back(Target("mouth_open")); }, "EXPRESSION_WRITES_MOUTH_OR_EYELID"},
      {"same shape under another renderer", [](OxuCharacterAsset& a) { (*a.expressions)[1]->targets->push_back(Target("mouth_open", "Other")); }, ""},
      {"key repeated inside an expression", [](OxuCharacterAsset& a) { (*a.expressions)[0]->targets->push_back(Target("smile")); }, "EXPRESSION_WRITES_MOUTH_OR_EYELID"},
      {"two expressions share a key", [](OxuCharacterAsset& a) { (*a.expressions)[1]->targets->push_back(Target("smile")); }, ""},
      {"legacy clip", [](OxuCharacterAsset& a) { (*a.motions)[1]->clip->set_legacy(true); }, "BODY_CLIP_INVALID"},
      {"transform paths absent", [](OxuCharacterAsset& a) { (*a.motions)[1]->transformPaths.reset(); }, "BODY_CLIP_INVALID"},
      {"repeated motion id", [](OxuCharacterAsset& a) { (*a.motions)[2]->id = "pat"; }, "BODY_CLIP_INVALID"},
      {"repeated phase", [](OxuCharacterAsset& a) { (*a.presentation)[1]->phase = BusinessPhase::Idle; }, "PRESENTATION_MAPPING_INVALID"},
      {"blank motion id in a phase row", [](OxuCharacterAsset& a) { (*a.presentation)[1]->bodyMotionId = "  "; }, "PRESENTATION_MAPPING_INVALID"},
      {"phase outside the enumeration", [](OxuCharacterAsset& a) { (*a.presentation)[1]->phase = static_cast<BusinessPhase>(42); }, ""},
      {"unknown speaking expression", [](OxuCharacterAsset& a) { a.speakingExpressionId = "pat"; }, "SPEAKING_MAPPING_INVALID"},
      {"touch list absent", [](OxuCharacterAsset& a) { a.touchPresentation.reset(); }, "TOUCH_MAPPING_MISSING"},
      {"no touch rows, any audit", [](OxuCharacterAsset& a) {
         // Cleared, not reset: an empty touch list is allowed, while an absent one gives
         // TOUCH_MAPPING_MISSING.
         a.touchPresentation->clear();
         // With no touch rows there is nothing to audit, so a digest that matches nothing is
         // accepted.
         a.touchChannelAuditSHA256 = "other";
       }, ""},
      {"touch rows need the audit", [](OxuCharacterAsset& a) { a.touchChannelAuditSHA256.reset(); }, "TOUCH_CHANNEL_AUDIT_REQUIRED"},
      {"HeadStroke one-shot 0.5", [](OxuCharacterAsset& a) { (*a.touchPresentation)[1]->oneShotSeconds = 0.5F; }, "TOUCH_MAPPING_INVALID"},
      {"HeadStroke motion not looping", [](OxuCharacterAsset& a) { (*a.touchPresentation)[1]->bodyMotionId = "pat"; }, "TOUCH_MOTION_LOOP_MISMATCH"},
      {"BodyTap motion looping", [](OxuCharacterAsset& a) { (*a.touchPresentation)[2]->bodyMotionId = "stroke"; }, "TOUCH_MOTION_LOOP_MISMATCH"},
      {"loop check before later rows", [](OxuCharacterAsset& a) {
         (*a.touchPresentation)[0]->bodyMotionId = "stroke";
         (*a.touchPresentation)[2]->reaction = CharacterTouchReaction::None;
       }, "TOUCH_MOTION_LOOP_MISMATCH"},
      {"expression but no motion", [](OxuCharacterAsset& a) { (*a.touchPresentation)[0]->bodyMotionId.reset(); }, ""},
      {"neither motion nor expression", [](OxuCharacterAsset& a) {
         (*a.touchPresentation)[0]->bodyMotionId = "";
         (*a.touchPresentation)[0]->expressionId.reset();
       }, "TOUCH_MAPPING_INVALID"},
      {"reaction None", [](OxuCharacterAsset& a) { (*a.touchPresentation)[0]->reaction = CharacterTouchReaction::None; }, "TOUCH_MAPPING_INVALID"},
      {"repeated reaction", [](OxuCharacterAsset& a) { (*a.touchPresentation)[2]->reaction = CharacterTouchReaction::HeadPat; }, "TOUCH_MAPPING_INVALID"},
      {"cross-fade above 1", [](OxuCharacterAsset& a) { (*a.touchPresentation)[0]->crossFadeSeconds = 1.01F; }, "TOUCH_MAPPING_INVALID"},
      {"cross-fade of exactly 1", [](OxuCharacterAsset& a) { (*a.touchPresentation)[0]->crossFadeSeconds = 1.0F; }, ""},
      {"idle not looping", [](OxuCharacterAsset& a) { (*a.motions)[0]->loop = false; }, "IDLE_OR_MOTION_BOUNDS_MISSING"},
      {"flat approved box", [](OxuCharacterAsset& a) { a.approvedMotionBounds.set_extents(engine::Vector3(0.3F, 0.0F, 0.2F)); }, "IDLE_OR_MOTION_BOUNDS_MISSING"},
      {"box centre NaN", [nan](OxuCharacterAsset& a) { a.approvedMotionBounds.set_center(engine::Vector3(nan, 0, 0)); }, "IDLE_OR_MOTION_BOUNDS_MISSING"},
  };
  // EXPECT lets the remaining rows run after a failure, and the name tells which row it was.
  for (const auto& c : cases) EXPECT_EQ(Reason(c.change), c.reason) << c.name;
}

TEST_F(CharacterAssetTest, RuntimeCopiesCarryTheThreeMarksAndLeaveTheShippedAssetAlone) {
  // Const, so the test itself cannot alter the shipped asset; a change seen below could only come
  // through the copy.
  const OxuCharacterAsset shipped = testing::ValidAsset(prefab_);
  auto copy = shipped.RuntimeCopy();
  // The mark belongs to the copy alone, and taking a copy does not set it on the source.
  EXPECT_TRUE(copy->IsRuntimeCopy());
  EXPECT_FALSE(shipped.IsRuntimeCopy());
  // Empties the copy's touch list by putting a new one in its place. The source must still have
  // its three rows, so the two do not share the list.
  copy->touchPresentation = std::vector<std::optional<TouchPresentationMapping>>{};
  EXPECT_EQ(shipped.touchPresentation->size(), 3U);
}

}  // namespace
}  // namespace oxu::pet
