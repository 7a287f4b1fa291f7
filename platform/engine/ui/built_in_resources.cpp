#include "platform/engine/ui/built_in_resources.h"

#include <exception>
#include <mutex>
#include <string>
#include <vector>

#include "platform/engine/base/errors.h"
#include "platform/engine/base/log.h"
#include "platform/engine/services/resources.h"
#include "platform/engine/text/font.h"

namespace oxu::engine {
namespace {

std::vector<ShaderProperty> UiProperties() {
  return {{"_MainTex", ShaderPropertyType::Texture},     {"_Color", ShaderPropertyType::Color},
          {"_StencilComp", ShaderPropertyType::Float},   {"_Stencil", ShaderPropertyType::Float},
          {"_StencilOp", ShaderPropertyType::Float},     {"_StencilWriteMask", ShaderPropertyType::Float},
          {"_StencilReadMask", ShaderPropertyType::Float}, {"_ColorMask", ShaderPropertyType::Float},
          {"_ClipRect", ShaderPropertyType::Vector},     {"_UseUIAlphaClip", ShaderPropertyType::Float}};
}

std::shared_ptr<Shader> EnsureShader(const std::string& name, const std::vector<ShaderProperty>& properties) {
  if (auto existing = Shader::Find(name)) return existing;
  return Shader::Register(name, properties);
}

// The face is loaded once per process: it is large and immutable.
std::shared_ptr<Font> KeyboardFace() {
  static std::once_flag once;
  static std::shared_ptr<Font> face;
  std::call_once(once, [] {
    try {
      face = Font::LoadSystemFont(kKeyboardFontFamily);
    } catch (const std::exception& error) {
      Log::Warning("Built-in font '" + std::string(kKeyboardFontFamily) + "' is unavailable: " + std::string(ErrorTypeName(error)) +
                   ": " + error.what());
    }
  });
  return face;
}

}  // namespace

std::shared_ptr<Shader> DefaultUiShader() { return EnsureShader("UI/Default", UiProperties()); }

bool RegisterBuiltInResources() {
  (void)DefaultUiShader();
  EnsureShader("Sprites/Default", {{"_MainTex", ShaderPropertyType::Texture}, {"_Color", ShaderPropertyType::Color}});
  EnsureShader("Unlit/Color", {{"_Color", ShaderPropertyType::Color}});
  EnsureShader("Unlit/Transparent", {{"_MainTex", ShaderPropertyType::Texture}});
  auto face = KeyboardFace();
  if (!face) return false;
  Resources::Register<Font>(kKeyboardFontPath, face);
  return true;
}

}  // namespace oxu::engine
