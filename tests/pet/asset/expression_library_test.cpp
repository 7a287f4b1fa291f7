// The expression library's validation order, clip sampling and the eyelid correctives.
#include <gtest/gtest.h>

#include <array>
#include <functional>

#include "pet/asset/eyelid_compatibility.h"
#include "pet/asset/expression_library.h"
#include "platform/engine/base/errors.h"

namespace oxu::pet {
namespace {

// Starts from one in-memory library that passes validation and checks what happens when parts of
// it are changed or used. Code applies a single change to a fresh library, runs Validate and turns
// the thrown message into a string, with an empty string for success, so a table can name the
// expected code for each change. The other two tests build the same library and use its one clip
// for sampling and lookup, and its 28 source names for the eyelid correctives. The tests share no
// state, so a change made for one row cannot reach the next.
OxuExpressionLibrary ValidLibrary() {
  OxuExpressionLibrary library;
  library.compatibilitySchema = 1;
  library.compatibilityPolicy = std::string(OxuEyelidCompatibility::Policy);
  for (const auto& corrective : OxuEyelidCompatibility::CreateMetadata()) library.correctives->push_back(corrective);
  // The tests address these names by position: まばたき is 0, びっくり 1, ウィンク右 3 and ワ 4. The loop then
  // adds s6 to s27 to reach the 28 entries the layout needs, so a new name belongs after the
  // existing ones and before the filler.
  library.sourceNames = {"まばたき", "びっくり", "ウィンク", "ウィンク右", "ワ", "oxu_blink_safe"};
  while (library.sourceNames.size() < 28) library.sourceNames.push_back("s" + std::to_string(library.sourceNames.size()));
  for (std::size_t i = 0; i < library.sourceNames.size(); ++i) {
    const std::string& name = library.sourceNames[i];
    // The three partition names differ from each other and from those of the other shapes, and the
    // source index equals the position. This keeps the uniqueness and order rules satisfied until
    // a case breaks one of them.
    library.shapes.push_back(OxuExpressionShape{name, name + ".m", name + ".e", name + ".o", static_cast<int>(i)});
  }
  library.neutralWeights.assign(28, 0.0F);
  OxuExpressionClip clip;
  clip.id = "face_idle";
  clip.bodyMotionId = "oxu_idle";
  clip.duration = 2.0F;
  clip.loop = true;
  clip.times = {0.0F, 1.0F, 2.0F};
  // Weights lie flat, 28 per key, so shape s of key k is entry k * 28 + s. Key 1 and shape 4 give
  // entry 32.
  clip.weights.assign(3 * 28, 0.0F);
  clip.weights[1 * 28 + 4] = 1.0F;  // "ワ" fully at 1 s
  library.clips.push_back(clip);
  return library;
}

// Only InvalidOperationException is turned into a code. Any other exception leaves this function
// and fails the test instead of being compared as a message.
std::string Code(const std::function<void(OxuExpressionLibrary&)>& change) {
  OxuExpressionLibrary library = ValidLibrary();
  change(library);
  try {
    library.Validate();
    return "";
  } catch (const engine::InvalidOperationException& error) {
    return error.what();
  }
}

TEST(ExpressionLibraryTest, ValidationReportsTheFirstFailingRule) {
  struct Case {
    const char* name;
    std::function<void(OxuExpressionLibrary&)> change;
    const char* code;
  };
  // The rows pin the order of the checks as well as the rules. Swapping shapes 8 and 9 keeps all
  // names and indices unique, so only the order rule can fail. The two last-key rows bracket the
  // tolerance on the clip's end: 0.5e-5 past the duration passes and 2e-5 does not.
  const Case cases[] = {
      {"valid", [](OxuExpressionLibrary&) {}, ""},
      {"29 sources, shapes and weights",
       [](OxuExpressionLibrary& l) {
         // All three lists grow together, so they still agree in length and the source count of 29
         // decides. The weight of 7 would also break the range rule, yet the rebuild code is the
         // one reported.
         l.sourceNames.push_back("extra");
         l.shapes.push_back(OxuExpressionShape{"extra", "x.m", "x.e", "x.o", 28});
         l.neutralWeights.push_back(7.0F);  // never looked at
       },
       "EYELID_COMPATIBILITY_REBUILD_REQUIRED"},
      {"28 sources but 27 shapes", [](OxuExpressionLibrary& l) { l.shapes.pop_back(); }, "EXPRESSION_LIBRARY_LAYOUT"},
      {"schema 2", [](OxuExpressionLibrary& l) { l.schema = 2; }, "EXPRESSION_LIBRARY_LAYOUT"},
      {"old policy", [](OxuExpressionLibrary& l) { l.compatibilityPolicy = "V0"; }, "EYELID_COMPATIBILITY_REBUILD_REQUIRED"},
      {"corrective index", [](OxuExpressionLibrary& l) { (*l.correctives)[1]->shapeIndex = 224; }, "EYELID_COMPATIBILITY_METADATA_MISMATCH"},
      {"corrective scope", [](OxuExpressionLibrary& l) { (*(*l.correctives)[0]->bodyMotionIds)[1] = "oxu_poke_belly"; }, "EYELID_COMPATIBILITY_SCOPE_MISMATCH"},
      {"wink source missing", [](OxuExpressionLibrary& l) {
         // The shape is renamed along with the source, so the two lists still match and the absent
         // wink name is the only fault. The code carries that name after a colon.
         l.sourceNames[3] = "gone";
         l.shapes[3]->sourceName = "gone";
       }, "EYELID_COMPATIBILITY_SOURCE_MISSING:ウィンク右"},
      {"neutral weight above 1", [](OxuExpressionLibrary& l) { l.neutralWeights[5] = 1.5F; }, "EXPRESSION_NEUTRAL_WEIGHT_RANGE"},
      {"eyes and other names coincide", [](OxuExpressionLibrary& l) { l.shapes[7]->other = l.shapes[6]->eyes; }, "EXPRESSION_MAPPING_UNIQUENESS"},
      {"repeated source index", [](OxuExpressionLibrary& l) { l.shapes[7]->sourceIndex = 6; }, "EXPRESSION_MAPPING_UNIQUENESS"},
      {"shapes out of order", [](OxuExpressionLibrary& l) { std::swap(l.shapes[8], l.shapes[9]); }, "EXPRESSION_MAPPING_ORDER"},
      {"last key 2e-5 past duration", [](OxuExpressionLibrary& l) { l.clips[0]->times[2] = 2.0F + 2e-5F; }, "EXPRESSION_CLIP_LAYOUT"},
      {"last key 0.5e-5 past duration", [](OxuExpressionLibrary& l) { l.clips[0]->times[2] = 2.0F + 0.5e-5F; }, ""},
      {"repeated body motion", [](OxuExpressionLibrary& l) { l.clips.push_back(l.clips[0]); }, "EXPRESSION_CLIP_LAYOUT"},
      {"weights short", [](OxuExpressionLibrary& l) { l.clips[0]->weights.pop_back(); }, "EXPRESSION_CLIP_LAYOUT"},
      {"equal key times", [](OxuExpressionLibrary& l) { l.clips[0]->times[1] = 0.0F; }, "EXPRESSION_TIME_ORDER"},
      {"weight above 1", [](OxuExpressionLibrary& l) { l.clips[0]->weights[3] = 1.01F; }, "EXPRESSION_WEIGHT_RANGE"},
      {"no clips", [](OxuExpressionLibrary& l) { l.clips.clear(); }, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(Code(c.change), c.code) << c.name;
}

TEST(ExpressionLibraryTest, ClipsWrapWhenLoopingAndClampOtherwise) {
  OxuExpressionLibrary library = ValidLibrary();
  // The loop flag is changed on a copy, which leaves the library's own clip as it was for the
  // lookups below.
  OxuExpressionClip clip = *library.clips[0];
  std::array<float, 28> weights{};
  struct Case {
    bool loop;
    double seconds;
    float wa;
  };
  // "ワ" rises from 0 at 0 s to 1 at 1 s and falls to 0 at 2 s.
  const Case cases[] = {{true, -0.5, 0.5F}, {false, -0.5, 0.0F}, {true, 0.5, 0.5F}, {true, 2.5, 0.5F}, {false, 9.0, 0.0F}, {true, 1.0, 1.0F}};
  // With looping, -0.5 s wraps to 1.5 s, halfway down, and 2.5 s wraps to 0.5 s, halfway up.
  // Without it, -0.5 s clamps to the first key and 9 s to the last, both 0. The buffer is reused,
  // so a sample that left entry 4 unwritten would show the previous row's value.
  for (const auto& c : cases) {
    clip.loop = c.loop;
    clip.Sample(c.seconds, weights);
    EXPECT_NEAR(weights[4], c.wa, 1e-6F) << c.loop << " at " << c.seconds;
  }
  // The lookup goes by body motion id, not by the clip's own id face_idle, and is case-sensitive.
  // It returns the address of the library's clip, or null when there is no match.
  EXPECT_EQ(library.Find("oxu_idle"), &*library.clips[0]);
  EXPECT_EQ(library.Find("OXU_IDLE"), nullptr);
  OxuExpressionClip empty;
  EXPECT_THROW(empty.Sample(0.0, weights), engine::InvalidOperationException);
}

TEST(ExpressionLibraryTest, CorrectiveWeightsRiseWithLidClosureAndFollowTheirMotions) {
  // Half the rise is reached at 0.175 on one lid. With both lid values at 1 the result equals the
  // first argument, 0.4.
  EXPECT_NEAR(OxuEyelidCompatibility::Weight(1.0F, 0.175F, 0.0F), 0.5F, 1e-6F);
  EXPECT_NEAR(OxuEyelidCompatibility::Weight(1.0F, 0.2F, 0.3F), 1.0F, 1e-6F);
  EXPECT_NEAR(OxuEyelidCompatibility::Weight(0.4F, 1.0F, 1.0F), 0.4F, 1e-6F);
  const OxuExpressionLibrary library = ValidLibrary();
  std::array<float, 28> sources{};
  sources[0] = 1.0F;  // まばたき
  sources[1] = 1.0F;  // びっくり
  struct Case {
    const char* motion;
    bool enabled;
    float blue;
    float gold;
  };
  const Case cases[] = {{"oxu_poke_cheek", true, 1, 0}, {"oxu_pinch_belly", true, 1, 1}, {"oxu_poke_belly", true, 0, 0},
                        {"oxu_pinch_belly", false, 0, 0}};
  for (const auto& c : cases) {
    // The 9s make an entry that Evaluate leaves unwritten visible, because a weight of 0 must be
    // stored too.
    std::array<float, 2> out{9, 9};
    OxuEyelidCompatibility::Evaluate(library, c.motion, sources, out, c.enabled);
    EXPECT_EQ(out[0], c.blue) << c.motion;
    EXPECT_EQ(out[1], c.gold) << c.motion;
  }
  // The output must hold exactly one weight per corrective, so a length of three is refused with
  // an exception.
  std::array<float, 3> wrong{};
  EXPECT_THROW(OxuEyelidCompatibility::Evaluate(library, "oxu_idle", sources, wrong, true), engine::InvalidOperationException);
}

}  // namespace
}  // namespace oxu::pet
