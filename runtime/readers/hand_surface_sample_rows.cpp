#include "runtime/readers/hand_surface_sample_rows.h"

#include <cstddef>
#include <deque>
#include <limits>
#include <tuple>
#include <type_traits>
#include <utility>

#include "platform/json/field.h"
#include "view/hands/hand_surface_visual.h"

namespace oxu {
namespace {

using Evidence = OxuHandSurfaceEvidence;
using Rows = OxuHandSurfaceSampleRows::Rows;

// Every field of `live` but its rows. The field list is the one the record is written from, so a
// field added to the record is copied without this knowing of it.
Evidence WithoutSamples(const Evidence& live) {
  Evidence header;
  std::apply(
      [&](const auto&... field) {
        const auto copy = [&](const auto& spec) {
          using Member = typename std::remove_cvref_t<decltype(spec)>::MemberType;
          if constexpr (!std::is_same_v<Member, std::deque<Evidence::Observation>>) {
            header.*spec.member = live.*spec.member;
          }
        };
        (copy(field), ...);
      },
      json::FieldsOf<Evidence>());
  return header;
}

// What a save hands over: the rows are completed into the evidence on the writer thread.
struct SampleReading {
  Evidence header;
  Rows samples;

  [[nodiscard]] Evidence Complete() const {
    Evidence evidence = header;
    for (const auto& row : samples) evidence.samples.push_back(*row);
    return evidence;
  }
};

}  // namespace

report::EmbeddedRecord OxuHandSurfaceSampleRows::Snapshot(const engine::Ref<OxuMockHandSurfaceVisual>& limiter) {
  const OxuMockHandSurfaceVisual* visual = limiter.get();
  if (visual == nullptr) return {};
  // A destroyed owner reads as null, so a new limiter at its address is not taken for it.
  const bool same = owner_.get() == visual;
  owner_ = limiter;
  return Snapshot(visual->Report(), same);
}

report::EmbeddedRecord OxuHandSurfaceSampleRows::Snapshot(const Evidence& live, bool sameRecord) {
  Follow(live, sameRecord);
  return report::EmbeddedRecord::Completed(SampleReading{WithoutSamples(live), rows_});
}

void OxuHandSurfaceSampleRows::Follow(const Evidence& live, bool sameRecord) {
  const auto& samples = live.samples;
  const auto held = static_cast<std::int64_t>(samples.size());
  // Rows reach the deque only through AppendLatestSample, which counts each one and drops the
  // oldest at the cap: the rows counted since the last call are its newest. A saturated count no
  // longer tells, and neither does another record.
  const std::int64_t fresh = std::int64_t{live.samplesWritten} - written_;
  const bool follows = sameRecord && live.samplesWritten < std::numeric_limits<std::int32_t>::max() && fresh >= 0 &&
                       fresh <= held && static_cast<std::int64_t>(rows_.size()) + fresh >= held;
  std::size_t from = 0;
  if (follows) {
    from = static_cast<std::size_t>(held - fresh);
  } else {
    rows_ = Rows{};
  }
  for (std::size_t i = from; i < samples.size(); ++i) rows_.Append(samples[i]);
  while (rows_.size() > samples.size()) rows_.DropOldest(0);
  written_ = live.samplesWritten;
}

}  // namespace oxu
