/*
 * Turns the two JSON data files and the model they name into the character definition and the
 * expression library. Small typed readers fetch one key at a time: an absent or null key becomes a
 * fallback or an empty optional, and a value of the wrong kind throws with the code of the file
 * being read. LoadPetResources fixes the order: definition text, model file name, model import,
 * then the definition itself, because clip names are resolved against the imported model.
 * RegisterPetResources then publishes the two results, so it needs a loaded PetResources.
 */
#include "pet/asset/pet_resources.h"

#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>

#include "platform/engine/base/errors.h"
#include "platform/engine/services/resources.h"

namespace oxu::pet {
namespace {

using nlohmann::json;

// Carries the error code of one file kind through the readers, so that the same helper reports a
// bad definition and a bad expression library under different codes.
struct Format {
  const char* code;
  [[noreturn]] void Fail(const std::string& what) const { throw engine::InvalidDataException(std::string(code) + ": " + what); }
};

json Parse(std::string_view text, const Format& format) {
  // The last argument turns off the parser's own exceptions; bad text comes back as a discarded
  // value, and the caller sees InvalidDataException with the format's code instead of a library
  // error.
  json value = json::parse(text.begin(), text.end(), nullptr, false);
  if (value.is_discarded()) format.Fail("not JSON");
  if (!value.is_object()) format.Fail("not an object");
  return value;
}

// The one place where a null value is made equal to a missing key. The pointer leads into the
// object passed in, so it is valid only while that object lives and is unchanged.
const json* Member(const json& object, const char* key) {
  const auto found = object.find(key);
  if (found == object.end() || found->is_null()) return nullptr;
  return &*found;
}

// Keeps an absent text apart from an empty one; TextOrEmpty is for fields where the two mean the
// same.
std::optional<std::string> Text(const json& object, const char* key, const Format& format) {
  const json* value = Member(object, key);
  if (value == nullptr) return std::nullopt;
  if (!value->is_string()) format.Fail(std::string(key) + " is not text");
  return value->get<std::string>();
}

std::string TextOrEmpty(const json& object, const char* key, const Format& format) { return Text(object, key, format).value_or(""); }

float Number(const json& object, const char* key, float fallback, const Format& format) {
  const json* value = Member(object, key);
  if (value == nullptr) return fallback;
  // Whole numbers pass as well: 1 and 1.0 both read as 1.0F.
  if (!value->is_number()) format.Fail(std::string(key) + " is not a number");
  return value->get<float>();
}

int Integer(const json& object, const char* key, int fallback, const Format& format) {
  const json* value = Member(object, key);
  if (value == nullptr) return fallback;
  // The JSON library types a number by its spelling, so 2 is accepted and 2.0 refused.
  if (!value->is_number_integer()) format.Fail(std::string(key) + " is not an integer");
  const auto wide = value->get<long long>();
  // Read wide first, so that 2147483648 is refused here rather than wrapped to a negative int by
  // the cast.
  if (wide < INT32_MIN || wide > INT32_MAX) format.Fail(std::string(key) + " is out of range");
  return static_cast<int>(wide);
}

bool Flag(const json& object, const char* key, bool fallback, const Format& format) {
  const json* value = Member(object, key);
  if (value == nullptr) return fallback;
  if (!value->is_boolean()) format.Fail(std::string(key) + " is not a flag");
  return value->get<bool>();
}

// A list whose rows may be null (missing rows); absent when the key is missing or null.
template <typename Row, typename ReadRow>
std::optional<std::vector<std::optional<Row>>> Rows(const json& object, const char* key, const Format& format, ReadRow read) {
  const json* value = Member(object, key);
  if (value == nullptr) return std::nullopt;
  if (!value->is_array()) format.Fail(std::string(key) + " is not a list");
  std::vector<std::optional<Row>> rows;
  for (const auto& row : *value) {
    if (row.is_null()) {
      // A null row keeps its place as an empty optional, so positions in the result equal
      // positions in the file: [a, null, b] gives three rows with b still at index 2.
      rows.emplace_back();
      continue;
    }
    if (!row.is_object()) format.Fail(std::string(key) + " holds a row that is not an object");
    // The reader sees objects only, so it can look up keys without checking the row's kind.
    rows.emplace_back(read(row));
  }
  return rows;
}

std::optional<std::vector<std::string>> Texts(const json& object, const char* key, const Format& format) {
  const json* value = Member(object, key);
  if (value == nullptr) return std::nullopt;
  if (!value->is_array()) format.Fail(std::string(key) + " is not a list");
  std::vector<std::string> texts;
  for (const auto& item : *value) {
    // Unlike in Rows, a null item is an error, since a plain string has no absent form.
    if (!item.is_string()) format.Fail(std::string(key) + " holds a value that is not text");
    texts.push_back(item.get<std::string>());
  }
  return texts;
}

std::vector<float> Numbers(const json& object, const char* key, const Format& format) {
  const json* value = Member(object, key);
  // A missing list and an empty one give the same result here, whereas Texts tells them apart.
  if (value == nullptr) return {};
  if (!value->is_array()) format.Fail(std::string(key) + " is not a list");
  std::vector<float> numbers;
  for (const auto& item : *value) {
    if (!item.is_number()) format.Fail(std::string(key) + " holds a value that is not a number");
    numbers.push_back(item.get<float>());
  }
  return numbers;
}

engine::Vector3 Vector(const json& object, const char* key, const Format& format) {
  const std::vector<float> v = Numbers(object, key, format);
  // A missing key, null and [] all give the zero vector; any other length than three is refused,
  // so [1, 2] throws instead of being filled up.
  if (v.empty()) return engine::Vector3::zero;
  if (v.size() != 3) format.Fail(std::string(key) + " needs three numbers");
  return {v[0], v[1], v[2]};
}

// These live at namespace scope, so the row readers below can use them without capturing anything.
const Format kDefinition{"PET_DEFINITION_FORMAT"};
const Format kExpressions{"PET_EXPRESSIONS_FORMAT"};

ShapeTarget ReadTarget(const json& row) {
  // A target without weights runs from 0 when closed to 100 when open.
  return {Text(row, "rendererPath", kDefinition), Text(row, "shapeName", kDefinition), Number(row, "closedWeight", 0.0F, kDefinition),
          Number(row, "openWeight", 100.0F, kDefinition)};
}

std::shared_ptr<engine::AnimationClip> Clip(const json& row, const char* key, const engine::ImportedModel* model) {
  const auto name = Text(row, key, kDefinition);
  // Without a model no clip can be resolved, so the reference stays null while the wrong kind of
  // value has already been refused by Text.
  if (!name || model == nullptr) return nullptr;
  return model->FindClip(*name);
}

std::optional<engine::AnimationCurve> Curve(const json& object) {
  const json* value = Member(object, "blinkEnvelope");
  // No envelope is an empty optional, but an envelope object without "keys" is a curve with no
  // keys; a caller must handle both.
  if (value == nullptr) return std::nullopt;
  if (!value->is_object()) kDefinition.Fail("blinkEnvelope is not an object");
  std::vector<engine::Keyframe> keys;
  const auto rows = Rows<engine::Keyframe>(*value, "keys", kDefinition, [](const json& key) {
    return engine::Keyframe(Number(key, "time", 0.0F, kDefinition), Number(key, "value", 0.0F, kDefinition),
                            Number(key, "inTangent", 0.0F, kDefinition), Number(key, "outTangent", 0.0F, kDefinition));
  });
  if (rows) {
    for (const auto& key : *rows) {
      // Rows lets a null row through, but a curve cannot hold an absent key, so it is refused
      // here.
      if (!key) kDefinition.Fail("blinkEnvelope holds a missing key");
      keys.push_back(*key);
    }
  }
  return engine::AnimationCurve(std::move(keys));
}

std::string ReadFile(const std::filesystem::path& path) {
  // Binary mode hands the bytes to the parser as they are stored, without newline translation.
  std::ifstream in(path, std::ios::binary);
  if (!in) throw engine::InvalidDataException("PET_RESOURCE_MISSING: " + path.string());
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace

std::string DefinitionModelFile(std::string_view text) {
  const json root = Parse(text, kDefinition);
  const std::string name = TextOrEmpty(root, "modelPrefab", kDefinition);
  const std::filesystem::path path(name);
  // Only a bare file name is returned: "pet.glb" passes, while "models/pet.glb", "..", an absolute
  // path or no name give "", which LoadPetResources takes as "no model to import". Malformed JSON
  // or a name that is not text still throws.
  if (name.empty() || path.has_parent_path() || path.is_absolute() || name == "." || name == "..") return {};
  return name;
}

std::shared_ptr<OxuCharacterAsset> ReadCharacterDefinition(std::string_view text, const engine::ImportedModel* model) {
  const json root = Parse(text, kDefinition);
  auto asset = std::make_shared<OxuCharacterAsset>();
  asset->assetVersion = Text(root, "assetVersion", kDefinition);
  asset->manifestSHA256 = Text(root, "manifestSHA256", kDefinition);
  // The prefab is taken only when the definition names a model, so passing one in does not by
  // itself give the asset a prefab. With a null model the rest of the definition is still read,
  // and its clips are null.
  if (model != nullptr && Text(root, "modelPrefab", kDefinition)) asset->modelPrefab = model->prefab;
  asset->importVerified = Flag(root, "importVerified", false, kDefinition);
  asset->mouth = Rows<ShapeTarget>(root, "mouth", kDefinition, ReadTarget);
  asset->eyelids = Rows<ShapeTarget>(root, "eyelids", kDefinition, ReadTarget);
  asset->blinkReferenceClip = Clip(root, "blinkReferenceClip", model);
  asset->blinkEnvelope = Curve(root);
  asset->blinkDuration = Number(root, "blinkDuration", 0.0F, kDefinition);
  asset->expressions = Rows<ExpressionPose>(root, "expressions", kDefinition, [](const json& row) {
    return ExpressionPose{Text(row, "id", kDefinition), Rows<ShapeTarget>(row, "targets", kDefinition, ReadTarget)};
  });
  // This reader captures the model because each motion resolves its clip by name; the clip and
  // transformPaths may both end up absent, and the row is kept all the same.
  asset->motions = Rows<BodyMotion>(root, "motions", kDefinition, [model](const json& row) {
    return BodyMotion{Text(row, "id", kDefinition), Clip(row, "clip", model), Flag(row, "loop", false, kDefinition),
                      Texts(row, "transformPaths", kDefinition)};
  });
  asset->presentation = Rows<PresentationMapping>(root, "presentation", kDefinition, [](const json& row) {
    // The number becomes the enum value as written, and a missing phase reads as 0; no range is
    // tested at this point.
    return PresentationMapping{static_cast<BusinessPhase>(Integer(row, "phase", 0, kDefinition)), Text(row, "bodyMotionId", kDefinition),
                               Text(row, "expressionId", kDefinition)};
  });
  asset->speakingMotionId = Text(root, "speakingMotionId", kDefinition);
  asset->speakingExpressionId = Text(root, "speakingExpressionId", kDefinition);
  asset->touchPresentation = Rows<TouchPresentationMapping>(root, "touchPresentation", kDefinition, [](const json& row) {
    return TouchPresentationMapping{static_cast<CharacterTouchReaction>(Integer(row, "reaction", 0, kDefinition)),
                                    Text(row, "bodyMotionId", kDefinition), Text(row, "expressionId", kDefinition),
                                    Number(row, "crossFadeSeconds", 0.15F, kDefinition), Number(row, "oneShotSeconds", 0.0F, kDefinition)};
  });
  asset->touchChannelAuditSHA256 = Text(root, "touchChannelAuditSHA256", kDefinition);
  if (const json* box = Member(root, "approvedMotionBounds")) {
    if (!box->is_object()) kDefinition.Fail("approvedMotionBounds is not an object");
    // Extents are half sizes: center [0, 1, 0] with extents [1, 1, 1] spans y from 0 to 2. Without
    // the key the asset keeps its default bounds.
    asset->approvedMotionBounds.set_center(Vector(*box, "center", kDefinition));
    asset->approvedMotionBounds.set_extents(Vector(*box, "extents", kDefinition));
  }
  return asset;
}

std::shared_ptr<OxuExpressionLibrary> ReadExpressionLibrary(std::string_view text) {
  const json root = Parse(text, kExpressions);
  auto library = std::make_shared<OxuExpressionLibrary>();
  library->schema = Integer(root, "schema", 1, kExpressions);
  // The fallback 0 differs from OxuEyelidCompatibility::Schema, which is 1, so a file without
  // compatibility data can be read but does not pass Validate there.
  library->compatibilitySchema = Integer(root, "compatibilitySchema", 0, kExpressions);
  library->compatibilityPolicy = TextOrEmpty(root, "compatibilityPolicy", kExpressions);
  // The optional list is kept as it is, so Validate and Evaluate can tell a file without
  // correctives from one with an empty list.
  library->correctives = Rows<OxuEyelidCorrective>(root, "correctives", kExpressions, [](const json& row) {
    return OxuEyelidCorrective{TextOrEmpty(row, "id", kExpressions), TextOrEmpty(row, "shapeName", kExpressions),
                               TextOrEmpty(row, "side", kExpressions), TextOrEmpty(row, "surpriseSource", kExpressions),
                               TextOrEmpty(row, "winkSource", kExpressions), Integer(row, "shapeIndex", 0, kExpressions),
                               Integer(row, "owner", 0, kExpressions), Integer(row, "submesh", 0, kExpressions),
                               Texts(row, "bodyMotionIds", kExpressions)};
  });
  library->sourceManifestSHA256 = TextOrEmpty(root, "sourceManifestSHA256", kExpressions);
  library->sourceNames = Texts(root, "sourceNames", kExpressions).value_or(std::vector<std::string>{});
  // Here a missing list is not recorded: shapes simply keeps the value a new library starts with,
  // and clips below does likewise.
  if (auto shapes = Rows<OxuExpressionShape>(root, "shapes", kExpressions, [](const json& row) {
        return OxuExpressionShape{TextOrEmpty(row, "sourceName", kExpressions), TextOrEmpty(row, "mouth", kExpressions),
                                  TextOrEmpty(row, "eyes", kExpressions), TextOrEmpty(row, "other", kExpressions),
                                  Integer(row, "sourceIndex", 0, kExpressions)};
      })) {
    library->shapes = std::move(*shapes);
  }
  if (auto clips = Rows<OxuExpressionClip>(root, "clips", kExpressions, [](const json& row) {
        OxuExpressionClip clip;
        clip.id = TextOrEmpty(row, "id", kExpressions);
        clip.bodyMotionId = TextOrEmpty(row, "bodyMotionId", kExpressions);
        clip.label = TextOrEmpty(row, "label", kExpressions);
        clip.sourceHash = TextOrEmpty(row, "sourceHash", kExpressions);
        clip.status = TextOrEmpty(row, "status", kExpressions);
        clip.duration = Number(row, "duration", 0.0F, kExpressions);
        clip.loop = Flag(row, "loop", false, kExpressions);
        // Absent means true, so a clip has to say false explicitly to let outside blinking
        // through.
        clip.suppressExternalBlink = Flag(row, "suppressExternalBlink", true, kExpressions);
        clip.times = Numbers(row, "times", kExpressions);
        clip.weights = Numbers(row, "weights", kExpressions);
        return clip;
      })) {
    library->clips = std::move(*clips);
  }
  library->neutralWeights = Numbers(root, "neutralWeights", kExpressions);
  return library;
}

PetResources LoadPetResources(const std::filesystem::path& folder) {
  PetResources resources;
  // The text is kept because it is parsed twice: once for the model's file name and again for the
  // whole definition, after the import has made the clips available.
  const std::string definition = ReadFile(folder / kDefinitionFile);
  const std::string modelFile = DefinitionModelFile(definition);
  if (!modelFile.empty()) resources.model = engine::ModelImporter::Import(folder / modelFile);
  // The pointer serves only this call. It is null when no model was named, and then
  // resources.model stays as default constructed.
  resources.definition = ReadCharacterDefinition(definition, modelFile.empty() ? nullptr : &resources.model);
  resources.expressions = ReadExpressionLibrary(ReadFile(folder / kExpressionsFile));
  return resources;
}

void RegisterPetResources(const PetResources& resources) {
  engine::Resources::Register<OxuCharacterAsset>(kDefinitionResource, resources.definition);
  engine::Resources::Register<OxuExpressionLibrary>(kExpressionsResource, resources.expressions);
}

}  // namespace oxu::pet
