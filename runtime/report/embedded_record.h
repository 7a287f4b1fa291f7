#pragma once
// An immutable copy of a record that another part of the system owns (a controller's status, one of
// the view's records, an evidence record), embedded in the report as a nested object. The copy is
// made once, when the source hands it over; the live report and every snapshot then share it, and
// nothing can change it while the writer thread serialises it. A record that is costly to derive
// can instead be handed over as what it is derived from and completed when first written or read.
#include <memory>
#include <mutex>
#include <optional>
#include <typeinfo>
#include <utility>

#include "platform/json/value_codec.h"
#include "platform/json/writer.h"

namespace oxu::report {

class EmbeddedRecord {
 public:
  // Absent: written as null.
  EmbeddedRecord() = default;

  template <json::JsonRecord T>
  [[nodiscard]] static EmbeddedRecord Of(T copy) {
    EmbeddedRecord record;
    record.holder_ = std::make_shared<const Model<T>>(std::move(copy));
    return record;
  }

  [[nodiscard]] bool HasValue() const noexcept { return holder_ != nullptr; }
  explicit operator bool() const noexcept { return HasValue(); }

  // A record derived from `source` by its Complete() once, when it is first written (on the writer
  // thread) or read; the source is immutable from here on, so the result does not depend on when
  // that happens.
  template <class Source>
  [[nodiscard]] static EmbeddedRecord Completed(Source source) {
    EmbeddedRecord record;
    record.holder_ = std::make_shared<const Deferred<Source>>(std::move(source));
    return record;
  }

  // The embedded record when it is a T, else null.
  template <class T>
  [[nodiscard]] const T* As() const {
    const auto* typed = dynamic_cast<const Typed<T>*>(holder_.get());
    return typed == nullptr ? nullptr : &typed->Value();
  }

  void Write(json::Writer& writer) const {
    if (holder_) {
      holder_->Write(writer);
    } else {
      writer.Null();
    }
  }

 private:
  struct Holder {
    virtual ~Holder() = default;
    virtual void Write(json::Writer& writer) const = 0;
  };
  template <class T>
  struct Typed : Holder {
    [[nodiscard]] virtual const T& Value() const = 0;
    void Write(json::Writer& writer) const final { json::WriteValue(writer, Value()); }
  };
  template <class T>
  struct Model final : Typed<T> {
    explicit Model(T copy) : value(std::move(copy)) {}
    [[nodiscard]] const T& Value() const override { return value; }
    const T value;
  };
  template <class Source, class T = decltype(std::declval<const Source&>().Complete())>
  struct Deferred final : Typed<T> {
    explicit Deferred(Source from) : source(std::move(from)) {}
    [[nodiscard]] const T& Value() const override {
      std::call_once(once, [this] { value.emplace(source.Complete()); });
      return *value;
    }
    const Source source;
    mutable std::once_flag once;
    mutable std::optional<T> value;
  };

  std::shared_ptr<const Holder> holder_;
};

}  // namespace oxu::report

// Written only: nothing in the system reads the report back.
template <>
struct oxu::json::ValueCodec<oxu::report::EmbeddedRecord> {
  static void Write(Writer& writer, const oxu::report::EmbeddedRecord& record) { record.Write(writer); }
  static bool Read(const Value&, oxu::report::EmbeddedRecord&, ReadContext&) { return false; }
};
