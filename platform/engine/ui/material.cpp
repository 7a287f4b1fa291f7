#include "platform/engine/ui/material.h"

#include <utility>

#include "platform/engine/base/errors.h"

namespace oxu::engine {
namespace {

template <typename Map, typename Value>
void Put(Map& map, std::string_view name, Value value) {
  const auto found = map.find(name);
  if (found != map.end()) {
    found->second = std::move(value);
  } else {
    map.emplace(std::string(name), std::move(value));
  }
}

template <typename Map, typename Value>
Value Get(const Map& map, std::string_view name, Value fallback) {
  const auto found = map.find(name);
  return found == map.end() ? fallback : found->second;
}

}  // namespace

std::shared_ptr<Material> Material::Create(std::shared_ptr<Shader> shader) {
  if (!shader) throw ArgumentNullException("shader");
  return std::make_shared<Material>(Key{}, std::move(shader));
}

std::shared_ptr<Material> Material::Create(const Material& source) { return std::make_shared<Material>(Key{}, source); }

Material::Material(Key, std::shared_ptr<Shader> shader) : shader_(std::move(shader)) {
  set_name(shader_->name());
  // A colour property starts white, as the engine's defaults for UI shaders do.
  for (const ShaderProperty& property : shader_->properties()) {
    if (property.type == ShaderPropertyType::Color) vectors_.emplace(property.name, Vector4(1.0F, 1.0F, 1.0F, 1.0F));
  }
}

Material::Material(Key, const Material& source)
    : Object(source),
      shader_(source.shader_),
      vectors_(source.vectors_),
      floats_(source.floats_),
      textures_(source.textures_),
      renderQueue_(source.renderQueue_) {}

void Material::set_shader(std::shared_ptr<Shader> shader) {
  if (!shader) throw ArgumentNullException("shader");
  shader_ = std::move(shader);
}

bool Material::HasProperty(std::string_view name) const { return shader_->FindProperty(name) != nullptr; }

void Material::SetFloat(std::string_view name, float value) { Put(floats_, name, value); }
float Material::GetFloat(std::string_view name) const { return Get(floats_, name, 0.0F); }
void Material::SetColor(std::string_view name, const Color& value) { Put(vectors_, name, static_cast<Vector4>(value)); }
Color Material::GetColor(std::string_view name) const { return Color(Get(vectors_, name, Vector4::zero)); }
void Material::SetVector(std::string_view name, const Vector4& value) { Put(vectors_, name, value); }
Vector4 Material::GetVector(std::string_view name) const { return Get(vectors_, name, Vector4::zero); }
void Material::SetTexture(std::string_view name, std::shared_ptr<Texture2D> value) {
  Put(textures_, name, std::move(value));
}
std::shared_ptr<Texture2D> Material::GetTexture(std::string_view name) const {
  return Get(textures_, name, std::shared_ptr<Texture2D>{});
}

}  // namespace oxu::engine
