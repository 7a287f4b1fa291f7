#pragma once
// Shader: a named set of material properties. Shaders are found by name among the registered
// ones; the built-in UI shaders are registered by RegisterBuiltInResources.
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/core/object.h"

namespace oxu::engine {

enum class ShaderPropertyType { Color = 0, Vector = 1, Float = 2, Range = 3, Texture = 4, Int = 5 };

struct ShaderProperty {
  std::string name;
  ShaderPropertyType type = ShaderPropertyType::Float;
};

class Shader final : public Object {
 public:
  struct Key {};
  Shader(Key, std::string name, std::vector<ShaderProperty> properties);

  // Registers (or replaces) a shader under its name and returns it. Throws ArgumentException for
  // an empty name.
  static std::shared_ptr<Shader> Register(std::string name, std::vector<ShaderProperty> properties);
  // The registered shader of that name, or null.
  [[nodiscard]] static std::shared_ptr<Shader> Find(std::string_view name);
  static void UnregisterAll();

  [[nodiscard]] const std::vector<ShaderProperty>& properties() const noexcept { return properties_; }
  [[nodiscard]] const ShaderProperty* FindProperty(std::string_view name) const;

 private:
  std::vector<ShaderProperty> properties_;
};

}  // namespace oxu::engine
