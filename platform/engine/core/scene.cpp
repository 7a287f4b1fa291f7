#include "platform/engine/core/scene.h"

namespace oxu::engine {

Scene::Scene(std::string path, int buildIndex, bool loaded)
    : path_(std::move(path)), name_(NameOfPath(path_)), buildIndex_(buildIndex), loaded_(loaded) {}

Scene Scene::Persistent() {
  Scene scene;
  scene.name_ = "DontDestroyOnLoad";
  scene.loaded_ = true;
  return scene;
}

std::string Scene::NameOfPath(std::string_view path) {
  const std::size_t slash = path.find_last_of('/');
  std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  const std::size_t dot = name.rfind('.');
  if (dot != std::string_view::npos && dot > 0) name = name.substr(0, dot);
  return std::string(name);
}

}  // namespace oxu::engine
