#pragma once
// Material: a shader with values for its properties. HasProperty answers for the shader's
// declared properties; values set for names the shader lacks are kept (and read back) but have no
// effect, as in the engine.
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "platform/engine/core/object.h"
#include "platform/engine/math/color.h"
#include "platform/engine/math/vector4.h"
#include "platform/engine/ui/shader.h"
#include "platform/engine/ui/texture2d.h"

namespace oxu::engine {

class Material final : public Object {
 public:
  struct Key {};
  // Throws ArgumentNullException("shader") without a shader.
  static std::shared_ptr<Material> Create(std::shared_ptr<Shader> shader);
  // A copy with the source's shader, values and name.
  static std::shared_ptr<Material> Create(const Material& source);

  Material(Key, std::shared_ptr<Shader> shader);
  Material(Key, const Material& source);

  [[nodiscard]] const std::shared_ptr<Shader>& shader() const noexcept { return shader_; }
  void set_shader(std::shared_ptr<Shader> shader);

  [[nodiscard]] bool HasProperty(std::string_view name) const;

  void SetFloat(std::string_view name, float value);
  [[nodiscard]] float GetFloat(std::string_view name) const;
  void SetInt(std::string_view name, int value) { SetFloat(name, static_cast<float>(value)); }
  [[nodiscard]] int GetInt(std::string_view name) const { return static_cast<int>(GetFloat(name)); }
  void SetColor(std::string_view name, const Color& value);
  [[nodiscard]] Color GetColor(std::string_view name) const;
  void SetVector(std::string_view name, const Vector4& value);
  [[nodiscard]] Vector4 GetVector(std::string_view name) const;
  void SetTexture(std::string_view name, std::shared_ptr<Texture2D> value);
  [[nodiscard]] std::shared_ptr<Texture2D> GetTexture(std::string_view name) const;

  // "_Color" and "_MainTex".
  [[nodiscard]] Color color() const { return GetColor("_Color"); }
  void set_color(const Color& value) { SetColor("_Color", value); }
  [[nodiscard]] std::shared_ptr<Texture2D> mainTexture() const { return GetTexture("_MainTex"); }
  void set_mainTexture(std::shared_ptr<Texture2D> value) { SetTexture("_MainTex", std::move(value)); }

  // Render queue; -1 uses the shader's.
  [[nodiscard]] int renderQueue() const noexcept { return renderQueue_; }
  void set_renderQueue(int value) noexcept { renderQueue_ = value; }

 private:
  std::shared_ptr<Shader> shader_;
  std::map<std::string, Vector4, std::less<>> vectors_;
  std::map<std::string, float, std::less<>> floats_;
  std::map<std::string, std::shared_ptr<Texture2D>, std::less<>> textures_;
  int renderQueue_ = -1;
};

}  // namespace oxu::engine
