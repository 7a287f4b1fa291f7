#pragma once
// The engine's built-in assets: the UI shaders and the app's keyboard font resource.
#include <memory>
#include <string_view>

#include "platform/engine/ui/shader.h"

namespace oxu::engine {

inline constexpr std::string_view kKeyboardFontPath = "OxuKeyboard/KeyboardFont";
inline constexpr std::string_view kKeyboardFontFamily = "Noto Sans CJK SC";

// The "UI/Default" shader (registered on first use): "_Color", "_MainTex", the stencil and clip
// properties.
[[nodiscard]] std::shared_ptr<Shader> DefaultUiShader();

// Registers the built-in shaders ("UI/Default", "Sprites/Default", "Unlit/Color",
// "Unlit/Transparent") and, when the Noto Sans CJK SC face is installed, the font resource
// "OxuKeyboard/KeyboardFont". Returns whether the font was registered; a missing face is logged
// as a warning and leaves the resource unregistered, so loads answer null. Safe to call again.
bool RegisterBuiltInResources();

}  // namespace oxu::engine
