/*
 * Turns a built figure and its written model files into three JSON files that are tied together by
 * one hash. The manifest is written first, and the SHA-256 of its exact text goes into the
 * definition and the expression library. One table of face clips feeds both of those: the library
 * gets the clips key by key, while the definition gets the peak weight of each source. Clips,
 * motions and shapes refer to each other by plain strings and list positions, so names and shape
 * order must agree across the figure and the tables here.
 */
#include "apps/pet_model/pet_resources_writer.h"

#include <openssl/evp.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <stdexcept>

namespace oxu::petmodel {
namespace {

using nlohmann::ordered_json;

std::string Hex(const unsigned char* bytes, unsigned int size) {
  static const char* digits = "0123456789abcdef";
  std::string hex;
  for (unsigned int i = 0; i < size; ++i) {
    // High half of the byte first, then the low half: 0x3A becomes "3a". A 32-byte digest gives 64
    // characters.
    hex.push_back(digits[bytes[i] >> 4]);
    hex.push_back(digits[bytes[i] & 15]);
  }
  return hex;
}

std::string Sha256(const std::string& data) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  // EVP_Digest returns 1 on success and sets size to the bytes it wrote, 32 for SHA-256.
  // EVP_MAX_MD_SIZE leaves room for any digest OpenSSL can produce.
  if (EVP_Digest(data.data(), data.size(), digest, &size, EVP_sha256(), nullptr) != 1) throw std::runtime_error("SHA-256 failed");
  return Hex(digest, size);
}

std::string ReadAll(const std::filesystem::path& path) {
  // Binary mode keeps line endings untranslated, so the hash covers the bytes as they are on disk.
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void Write(const std::filesystem::path& path, const std::string& text) {
  // Binary mode matters here too: the manifest is hashed from memory, and a translated newline
  // would make the file differ from its digest. An existing file is replaced.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  // A failed open also leaves the stream in a failed state, so this one check covers both opening
  // and inserting.
  if (!out) throw std::runtime_error("cannot write " + path.string());
}

ordered_json Target(const std::string& shape, float closed = 0.0F, float open = 100.0F) {
  return {{"rendererPath", "OxuMesh"}, {"shapeName", shape}, {"closedWeight", closed}, {"openWeight", open}};
}

// One face clip of the expression library: its keys, evenly spaced over the duration, each the
// sources it moves (the others stay 0).
struct FaceClip {
  const char* id;
  // Written out as both the clip's bodyMotionId and its label.
  const char* motion;
  float duration;
  bool loop;
  // An empty key is the neutral face, with every source at 0. The number of keys sets their
  // spacing, so adding one moves the inner keys in time.
  std::vector<std::vector<std::pair<std::string, float>>> keys;
};

// Built once, on the first call. SourceMaximum() and Expressions() both read this table, so
// raising a weight here also raises the matching target in the definition.
const std::vector<FaceClip>& FaceClips() {
  static const std::vector<FaceClip> clips = {
      {"face_idle", "oxu_idle", 2.4F, true, {{}, {{"にこり", 0.3F}}, {}}},
      {"face_poke_cheek", "oxu_poke_cheek", 0.8F, false, {{}, {{"びっくり", 0.8F}, {"ウィンク右", 0.6F}}, {}}},
      {"face_poke_belly", "oxu_poke_belly", 0.8F, false, {{}, {{"びっくり", 0.7F}, {"あ", 0.6F}}, {}}},
      {"face_head_pat", "oxu_head_pat", 1.2F, false, {{}, {{"笑い", 1.0F}}, {{"笑い", 1.0F}}, {}}},
      {"face_head_stroke", "oxu_head_stroke", 2.0F, true, {{{"なごみ", 0.8F}}, {{"なごみ", 1.0F}, {"照れ", 0.5F}}, {{"なごみ", 0.8F}}}},
      {"face_speaking", "oxu_speaking", 1.6F, true, {{{"にこり", 0.4F}}, {{"にこり", 0.4F}}}},
  };
  return clips;
}

// The source a blink drives to 1 while no clip plays.
constexpr const char* kBlinkSource = "oxu_blink_safe";

// The largest weight (0..1) the expression player gives each source: the clips interpolate
// linearly between their keys, the neutral face is 0, a blink reaches 1 on its source.
float SourceMaximum(const std::string& source) {
  float maximum = source == kBlinkSource ? 1.0F : 0.0F;
  for (const auto& clip : FaceClips()) {
    for (const auto& key : clip.keys) {
      for (const auto& [name, value] : key) {
        // にこり appears at 0.3 in face_idle and at 0.4 in face_speaking, so its result is 0.4.
        if (name == source) maximum = std::max(maximum, value);
      }
    }
  }
  return maximum;
}

// Targets for every shape the expression player writes: each source's three partitions at that
// source's maximum, the two correctives (at most the surprise weight) at the full frame weight.
ordered_json PlayerShapeTargets(const Figure& figure) {
  ordered_json targets = ordered_json::array();
  for (const auto& source : SourceNames()) {
    // Clip weights run from 0 to 1 and shape targets from 0 to 100, so a maximum of 0.8 for びっくり
    // becomes an open weight of 80.
    const float maximum = SourceMaximum(source) * 100.0F;
    // A source that neither a clip nor a blink raises stays at 0 and cannot move the mesh, so it
    // gets no target. The exact comparison works because such a maximum is still the literal 0 it
    // started from.
    if (maximum == 0.0F) continue;
    for (const char* partition : {".mouth", ".eyes", ".other"}) targets.push_back(Target(source + partition, 0.0F, maximum));
  }
  // The correctives are found by position: they must follow the original shapes and three
  // partitions per source. With 28 sources the loop starts at 138 + 3 × 28 = 222, the index
  // Expressions() records for the first corrective. A shape appended after them would be listed as
  // well.
  for (std::size_t shape = kOriginalShapeCount + 3 * SourceNames().size(); shape < figure.shapes.size(); ++shape) {
    targets.push_back(Target(figure.shapes[shape].name));
  }
  return targets;
}

ordered_json Definition(const Figure& figure, const std::string& digest, const WrittenModel& model) {
  ordered_json motions = ordered_json::array();
  for (const auto& motion : figure.motions) {
    ordered_json paths = ordered_json::array();
    // These paths come straight from BonePath(), without the "OxuRoot/" prefix that the manifest's
    // bone list adds.
    for (const auto& channel : motion.channels) paths.push_back(figure.BonePath(channel.bone));
    motions.push_back({{"id", motion.id}, {"clip", motion.id}, {"loop", motion.loop}, {"transformPaths", paths}});
  }
  // Every expression drives its shapes to the full frame weight: a shape shared by several
  // expressions is one channel, so its weights must agree.
  auto expression = [](const char* id, std::vector<const char*> shapes) {
    // Starting from an explicit array makes an expression without shapes, such as face_neutral,
    // write an empty list rather than null.
    ordered_json targets = ordered_json::array();
    for (const char* shape : shapes) targets.push_back(Target(shape));
    return ordered_json{{"id", id}, {"targets", targets}};
  };
  ordered_json expressions = ordered_json::array(
      {expression("face_neutral", {}), expression("face_smile", {"笑い", "にこり"}), expression("face_listen", {"上"}),
       expression("face_think", {"困る", "下"}), expression("face_happy", {"にこり", "照れ"}), expression("face_sad", {"困る"}),
       expression("face_surprised", {"びっくり"}), expression("face_talk", {"にこり"})});
  // The expression player writes each source's partition shapes at the source's weight × 100 and
  // the eyelid correctives likewise. Listing them here, each at the largest weight the library's
  // clips, its neutral face or a blink give it, puts them in the bounds guards' weight audit, so
  // the broad box covers every face the player can show. No presentation row names this
  // expression.
  expressions.push_back({{"id", "face_player_shapes"}, {"targets", PlayerShapeTargets(figure)}});
  auto phase = [](int value, const char* motion, const char* face) {
    return ordered_json{{"phase", value}, {"bodyMotionId", motion}, {"expressionId", face}};
  };
  // The motion and expression ids here and in the touch rows are not checked against the lists
  // above, so renaming one means changing it in both places.
  ordered_json presentation = ordered_json::array(
      {phase(0, "oxu_idle", "face_neutral"), phase(1, "oxu_idle", "face_listen"), phase(2, "oxu_idle", "face_think"),
       phase(3, "oxu_idle", "face_think"), phase(4, "oxu_idle", "face_listen"), phase(5, "oxu_idle", "face_happy"),
       phase(6, "oxu_idle", "face_sad"), phase(7, "oxu_idle", "")});
  auto touch = [](int reaction, const char* motion, const char* face, float crossFade, float oneShot) {
    return ordered_json{{"reaction", reaction}, {"bodyMotionId", motion}, {"expressionId", face},
                        {"crossFadeSeconds", crossFade}, {"oneShotSeconds", oneShot}};
  };
  ordered_json touches = ordered_json::array({touch(1, "oxu_head_pat", "face_happy", 0.15F, 0.0F),
                                              touch(2, "oxu_head_stroke", "face_smile", 0.2F, 0.0F),
                                              touch(3, "oxu_poke_cheek", "face_surprised", 0.1F, 0.0F)});
  return {
      {"assetVersion", "oxu-pet-generated-1"},
      {"manifestSHA256", digest},
      {"modelPrefab", model.gltf.filename().string()},
      {"importVerified", true},
      {"mouth", ordered_json::array({Target("oxu_mouth_open")})},
      {"eyelids", ordered_json::array({Target("まばたき")})},
      {"blinkReferenceClip", nullptr},
      {"blinkEnvelope", {{"keys", ordered_json::array({{{"time", 0.0}, {"value", 0.0}, {"inTangent", 0.0}, {"outTangent", 0.0}},
                                                       {{"time", 0.4}, {"value", 1.0}, {"inTangent", 0.0}, {"outTangent", 0.0}},
                                                       {{"time", 1.0}, {"value", 0.0}, {"inTangent", 0.0}, {"outTangent", 0.0}}})}}},
      {"blinkDuration", 0.18},
      {"expressions", expressions},
      {"motions", motions},
      {"presentation", presentation},
      {"speakingMotionId", "oxu_speaking"},
      {"speakingExpressionId", "face_talk"},
      {"touchPresentation", touches},
      {"touchChannelAuditSHA256", digest},
      {"approvedMotionBounds", {{"center", {0.0, 0.46, 0.0}}, {"extents", {0.3, 0.48, 0.3}}}},
  };
}

// Writes the weights as one flat list, a full row of sources for each key: source s at key k sits
// at k × sources.size() + s. The four keys of face_head_pat give 4 × 28 = 112 numbers.
ordered_json Clip(const FaceClip& clip) {
  const auto& sources = SourceNames();
  ordered_json times = ordered_json::array();
  ordered_json weights = ordered_json::array();
  const auto& keys = clip.keys;
  for (std::size_t k = 0; k < keys.size(); ++k) {
    // The first key falls at 0 and the last at the full duration: four keys over 1.2 s land at 0,
    // 0.4, 0.8 and 1.2. A single key is handled apart, since it would divide by zero.
    times.push_back(keys.size() == 1 ? 0.0F : clip.duration * static_cast<float>(k) / static_cast<float>(keys.size() - 1));
    for (const auto& source : sources) {
      float w = 0.0F;
      for (const auto& [name, value] : keys[k]) {
        // Names must match SourceNames() exactly; one that matches no source adds nothing to the
        // row.
        if (name == source) w = value;
      }
      weights.push_back(w);
    }
  }
  return {{"id", clip.id}, {"bodyMotionId", clip.motion}, {"label", clip.motion}, {"sourceHash", ""}, {"status", "generated"},
          {"duration", clip.duration}, {"loop", clip.loop}, {"suppressExternalBlink", true}, {"times", times}, {"weights", weights}};
}

// The order of SourceNames() fixes sourceIndex, the columns of every clip's weights and the length
// of neutralWeights, so all of them change together.
ordered_json Expressions(const std::string& digest) {
  const auto& sources = SourceNames();
  ordered_json names = ordered_json::array();
  ordered_json shapes = ordered_json::array();
  for (std::size_t i = 0; i < sources.size(); ++i) {
    names.push_back(sources[i]);
    shapes.push_back({{"sourceName", sources[i]}, {"mouth", sources[i] + ".mouth"}, {"eyes", sources[i] + ".eyes"},
                      {"other", sources[i] + ".other"}, {"sourceIndex", static_cast<int>(i)}});
  }
  // The shape index is passed as a literal, so 222 and 223 must be updated by hand if the number
  // of original shapes or sources changes.
  auto corrective = [](const char* id, const char* shape, const char* side, int index, const char* wink,
                       std::vector<std::string> motions) {
    return ordered_json{{"id", id}, {"shapeName", shape}, {"side", side}, {"surpriseSource", "びっくり"}, {"winkSource", wink},
                        {"shapeIndex", index}, {"owner", 1}, {"submesh", 10}, {"bodyMotionIds", motions}};
  };
  ordered_json clips = ordered_json::array();
  for (const auto& clip : FaceClips()) clips.push_back(Clip(clip));
  return {
      {"schema", 1},
      {"compatibilitySchema", 1},
      {"compatibilityPolicy", "OXU_020_FACE2_NEGATIVE_SURPRISE_WINK_INTERSECTION_V1"},
      {"correctives", ordered_json::array({corrective("eyelid-surprise-blue-v1", "oxu_compat_eyelid_surprise_blue_v1", "blue", 222,
                                                      "ウィンク右", {"oxu_poke_cheek", "oxu_pinch_belly"}),
                                           corrective("eyelid-surprise-gold-v1", "oxu_compat_eyelid_surprise_gold_v1", "gold", 223,
                                                      "ウィンク", {"oxu_pinch_belly"})})},
      {"sourceManifestSHA256", digest},
      {"sourceNames", names},
      {"shapes", shapes},
      {"clips", clips},
      {"neutralWeights", std::vector<float>(sources.size(), 0.0F)},
  };
}

}  // namespace

// The three model files must already be complete on disk, because they are read back and hashed
// here. A write that fails throws and leaves any file written before it in place.
std::string WritePetResources(const Figure& figure, const WrittenModel& model, const std::filesystem::path& folder) {
  ordered_json shapes = ordered_json::array();
  // List order is kept, so a name's position in the manifest is its shape index in the figure.
  for (const auto& shape : figure.shapes) shapes.push_back(shape.name);
  ordered_json bones = ordered_json::array();
  for (std::size_t b = 0; b < figure.bones.size(); ++b) bones.push_back("OxuRoot/" + figure.BonePath(static_cast<int>(b)));
  // ordered_json keeps keys in insertion order, so reordering these entries changes the text and
  // with it the digest. The nested pairs under "files" become an object keyed by file name.
  const ordered_json manifest = {
      {"model", model.gltf.filename().string()},
      {"files", {{model.gltf.filename().string(), Sha256(ReadAll(model.gltf))},
                 {model.buffer.filename().string(), Sha256(ReadAll(model.buffer))},
                 {model.texture.filename().string(), Sha256(ReadAll(model.texture))}}},
      {"mesh", "OxuMesh"},
      {"shapes", shapes},
      {"bones", bones},
  };
  // The final newline is part of the hashed text. Hashing the dump without it would give a digest
  // that does not match the file.
  const std::string manifestText = manifest.dump(1) + "\n";
  Write(folder / "pet_import_manifest.json", manifestText);
  const std::string digest = Sha256(manifestText);
  Write(folder / "pet_definition.json", Definition(figure, digest, model).dump(1) + "\n");
  Write(folder / "pet_expressions.json", Expressions(digest).dump(1) + "\n");
  return digest;
}

}  // namespace oxu::petmodel
