#pragma once
// An immutable copy of a record that another part of the system owns (a controller's status, one of
// the view's records, an evidence record), embedded in the report as a nested object. The copy is
// made once, when the source hands it over; the live report and every snapshot then share it, and
// nothing can change it while the writer thread serialises it.
#include <memory>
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

  // The embedded copy when it is a T, else null.
  template <class T>
  [[nodiscard]] const T* As() const noexcept {
    const auto* model = dynamic_cast<const Model<T>*>(holder_.get());
    return model == nullptr ? nullptr : &model->value;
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
  struct Model final : Holder {
    explicit Model(T copy) : value(std::move(copy)) {}
    void Write(json::Writer& writer) const override { json::WriteValue(writer, value); }
    const T value;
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
