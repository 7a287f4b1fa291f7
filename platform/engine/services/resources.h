#pragma once
// The engine's resources loaded by path. Content registers its assets under a path and a type; a
// load asks for one type at a path. Paths compare ordinally ("OxuKeyboard/KeyboardFont").
// Assets that live in files (textures) come from a loader of their type, asked for every path that
// has no registered asset of that type.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <typeinfo>
#include <utility>

namespace oxu::engine {

class Resources {
 public:
  // Registers (or replaces) the asset of type T at `path`. Assets of other types at the same path are
  // kept. Throws ArgumentException for an empty path, ArgumentNullException for a null asset.
  template <typename T>
  static void Register(std::string_view path, std::shared_ptr<T> asset) {
    RegisterErased(path, typeid(T), std::static_pointer_cast<const void>(std::move(asset)));
  }

  // The asset of exactly type T at `path`: the registered one, else what the loader of type T
  // makes of the path (a new asset on every call: loaded assets are not kept here), else null.
  template <typename T>
  [[nodiscard]] static std::shared_ptr<T> Load(std::string_view path) {
    return std::const_pointer_cast<T>(std::static_pointer_cast<const T>(LoadErased(path, typeid(T))));
  }

  template <typename T>
  using Loader = std::function<std::shared_ptr<T>(std::string_view path)>;
  // Installs (or, with an empty function, removes) the loader of type T. A loader runs outside the
  // registry's lock and answers null for a path it does not know.
  template <typename T>
  static void SetLoader(Loader<T> loader) {
    ErasedLoader erased;
    if (loader) {
      erased = [loader = std::move(loader)](std::string_view path) -> std::shared_ptr<const void> { return loader(path); };
    }
    SetLoaderErased(typeid(T), std::move(erased));
  }

  // Whether any asset is registered at `path`.
  [[nodiscard]] static bool Contains(std::string_view path);

  // Removes every asset at `path` (a missing path is no error); returns how many were removed.
  static std::size_t Unregister(std::string_view path);
  // Removes only the asset of type T at `path`; returns whether one was there.
  template <typename T>
  static bool Unregister(std::string_view path) {
    return UnregisterErased(path, typeid(T));
  }

  // Removes every registered asset and every loader.
  static void Clear();

 private:
  using ErasedLoader = std::function<std::shared_ptr<const void>(std::string_view)>;
  static void SetLoaderErased(std::type_index type, ErasedLoader loader);
  static void RegisterErased(std::string_view path, std::type_index type, std::shared_ptr<const void> asset);
  [[nodiscard]] static std::shared_ptr<const void> LoadErased(std::string_view path, std::type_index type);
  static bool UnregisterErased(std::string_view path, std::type_index type);
};

}  // namespace oxu::engine
