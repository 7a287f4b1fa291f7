#pragma once
// A scene as scripts see it: the path it was loaded from and its name (the file name without
// folder and extension: "Assets/OxuM0.unity" is "OxuM0").
#include <string>
#include <string_view>

namespace oxu::engine {

class Scene {
 public:
  Scene() = default;
  Scene(std::string path, int buildIndex, bool loaded);

  [[nodiscard]] const std::string& path() const noexcept { return path_; }
  [[nodiscard]] const std::string& name() const noexcept { return name_; }
  [[nodiscard]] int buildIndex() const noexcept { return buildIndex_; }
  [[nodiscard]] bool isLoaded() const noexcept { return loaded_; }
  [[nodiscard]] bool IsValid() const noexcept { return !path_.empty() || !name_.empty(); }

  // The scene that holds objects kept across loads.
  [[nodiscard]] static Scene Persistent();
  // The name of a scene path.
  [[nodiscard]] static std::string NameOfPath(std::string_view path);

  bool operator==(const Scene& other) const noexcept { return path_ == other.path_ && name_ == other.name_; }

 private:
  std::string path_;
  std::string name_;
  int buildIndex_ = -1;
  bool loaded_ = false;
};

}  // namespace oxu::engine
