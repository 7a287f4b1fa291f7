#pragma once
// The pet's shipped resources: the model, the character definition ("OxuPet/Definition") and the
// expression library ("OxuPet/Expressions"), read from the data files the model generator writes.
//
// The definition names its model by a file name in its own folder; body motion clips and the
// blink reference are clip names of that model. Readers accept what the JSON holds and leave
// judgement to the validations: a missing key or null is an absent value, an unknown clip a
// missing reference; only malformed JSON or a value of the wrong kind is refused.
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "pet/asset/character_asset.h"
#include "pet/asset/expression_library.h"
#include "platform/engine/gltf/model_importer.h"

namespace oxu::pet {

inline constexpr std::string_view kDefinitionResource = "OxuPet/Definition";
inline constexpr std::string_view kExpressionsResource = "OxuPet/Expressions";
inline constexpr std::string_view kDefinitionFile = "pet_definition.json";
inline constexpr std::string_view kExpressionsFile = "pet_expressions.json";

struct PetResources {
  engine::ImportedModel model;
  std::shared_ptr<OxuCharacterAsset> definition;
  std::shared_ptr<OxuExpressionLibrary> expressions;
};

// Throws InvalidDataException ("PET_DEFINITION_FORMAT: …").
[[nodiscard]] std::shared_ptr<OxuCharacterAsset> ReadCharacterDefinition(std::string_view json, const engine::ImportedModel* model);
// The model file the definition names, when it is a plain file name ("" otherwise).
[[nodiscard]] std::string DefinitionModelFile(std::string_view json);
// Throws InvalidDataException ("PET_EXPRESSIONS_FORMAT: …").
[[nodiscard]] std::shared_ptr<OxuExpressionLibrary> ReadExpressionLibrary(std::string_view json);

// Reads the two data files in `folder` and imports the model the definition names. Throws
// InvalidDataException for unreadable files.
[[nodiscard]] PetResources LoadPetResources(const std::filesystem::path& folder);
// Registers the definition and the library under their resource paths.
void RegisterPetResources(const PetResources& resources);

}  // namespace oxu::pet
