#pragma once
// The engine's scene facade on the running engine.
#include <string>
#include <string_view>

#include "platform/engine/core/engine.h"
#include "platform/engine/core/scene.h"

namespace oxu::engine {

class SceneManager {
 public:
  [[nodiscard]] static Scene GetActiveScene() { return Engine::Current().activeScene(); }
  static bool LoadScene(std::string_view pathOrName) { return Engine::Current().LoadScene(pathOrName); }
  static void RegisterScene(std::string path, Engine::SceneBuilder builder) {
    Engine::Current().RegisterScene(std::move(path), std::move(builder));
  }
};

}  // namespace oxu::engine
