#pragma once
// Ref<T>: a non-owning handle to an engine object. The world owns every object through shared
// ownership; a Ref keeps only a weak link, so a kept handle never dangles: it reads as missing
// (null) once the object has been destroyed, even while a caller still holds it.
#include <concepts>
#include <cstddef>
#include <memory>

namespace oxu::engine {

class Object;
class Component;

namespace detail {
// The flag every handle reads on every access, kept in a base of Object so that the check
// inlines into Ref::get.
class Liveness {
 protected:
  Liveness() = default;
  Liveness(const Liveness& /*other*/) noexcept {}  // a copy is a new object: not destroyed
  Liveness& operator=(const Liveness&) = delete;
  ~Liveness() = default;

  bool destroyed_ = false;  // destruction has run; handles read as missing

  friend bool IsLive(const Liveness* object) noexcept;
};

// False once the object's destruction has run.
[[nodiscard]] inline bool IsLive(const Liveness* object) noexcept { return object != nullptr && !object->destroyed_; }
[[noreturn]] void ThrowMissingReference(const Object* object);
}  // namespace detail

template <typename T>
class Ref {
 public:
  constexpr Ref() noexcept = default;
  Ref(std::nullptr_t) noexcept {}  // NOLINT: null converts implicitly, as in the engine
  explicit Ref(const std::shared_ptr<T>& object) noexcept : weak_(object), raw_(object.get()) {}

  template <typename U>
    requires std::convertible_to<U*, T*>
  Ref(const Ref<U>& other) noexcept : weak_(other.weak_), raw_(other.raw_) {}  // NOLINT

  // The object, or nullptr when it is missing (never set, or destroyed).
  [[nodiscard]] T* get() const noexcept {
    if (raw_ == nullptr || weak_.expired() || !detail::IsLive(raw_)) return nullptr;
    return raw_;
  }
  // Shared ownership for the length of a call that may destroy the object (nullptr when missing).
  [[nodiscard]] std::shared_ptr<T> Lock() const noexcept { return get() ? weak_.lock() : nullptr; }

  explicit operator bool() const noexcept { return get() != nullptr; }
  // Dereferencing a missing object throws ObjectDisposedException, like the engine's
  // missing-reference error, instead of touching freed memory.
  T* operator->() const {
    T* object = get();
    if (object == nullptr) detail::ThrowMissingReference(raw_);
    return object;
  }
  T& operator*() const { return *operator->(); }

  template <typename U>
  [[nodiscard]] Ref<U> As() const noexcept {
    if (!get()) return {};
    return Ref<U>(std::dynamic_pointer_cast<U>(weak_.lock()));
  }

  void Reset() noexcept {
    weak_.reset();
    raw_ = nullptr;
  }

  // Two missing handles compare equal, and a missing handle equals null, as in the engine.
  template <typename U>
  bool operator==(const Ref<U>& other) const noexcept {
    return static_cast<const void*>(AsObject(get())) == static_cast<const void*>(AsObject(other.get()));
  }
  bool operator==(std::nullptr_t) const noexcept { return get() == nullptr; }
  bool operator==(const T* object) const noexcept { return get() == object; }

 private:
  template <typename U>
  friend class Ref;
  friend class Component;  // reaches its object's memory while its destruction runs (name)
  template <typename U>
  static const Object* AsObject(const U* object) noexcept {
    return object;
  }

  std::weak_ptr<T> weak_;
  T* raw_ = nullptr;
};

namespace detail {
// The missing handle, for accessors that return a kept handle by reference.
template <typename T>
inline const Ref<T> kMissingRef{};
}  // namespace detail

}  // namespace oxu::engine
