#include "platform/engine/ui/shader.h"

#include <mutex>
#include <utility>

#include "platform/engine/base/errors.h"

namespace oxu::engine {
namespace {

struct Registry {
  std::mutex mutex;
  std::map<std::string, std::shared_ptr<Shader>, std::less<>> shaders;
};

Registry& Shaders() {
  static Registry registry;
  return registry;
}

}  // namespace

Shader::Shader(Key, std::string name, std::vector<ShaderProperty> properties) : properties_(std::move(properties)) {
  set_name(std::move(name));
}

std::shared_ptr<Shader> Shader::Register(std::string name, std::vector<ShaderProperty> properties) {
  if (name.empty()) throw ArgumentException("A shader needs a name.");
  auto shader = std::make_shared<Shader>(Key{}, name, std::move(properties));
  Registry& registry = Shaders();
  const std::lock_guard lock(registry.mutex);
  registry.shaders[std::move(name)] = shader;
  return shader;
}

std::shared_ptr<Shader> Shader::Find(std::string_view name) {
  Registry& registry = Shaders();
  const std::lock_guard lock(registry.mutex);
  const auto found = registry.shaders.find(name);
  return found == registry.shaders.end() ? nullptr : found->second;
}

void Shader::UnregisterAll() {
  Registry& registry = Shaders();
  const std::lock_guard lock(registry.mutex);
  registry.shaders.clear();
}

const ShaderProperty* Shader::FindProperty(std::string_view name) const {
  for (const ShaderProperty& property : properties_) {
    if (property.name == name) return &property;
  }
  return nullptr;
}

}  // namespace oxu::engine
