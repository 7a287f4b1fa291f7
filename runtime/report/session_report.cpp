#include "runtime/report/session_report.h"

#include <utility>

#include "platform/engine/base/log.h"
#include "platform/json/record_io.h"

namespace oxu {
namespace {

std::optional<std::size_t> HandIndexOf(std::string_view owner) {
  if (owner == "Left") return 0;
  if (owner == "Right") return 1;
  return std::nullopt;
}

}  // namespace

void OxuSessionReport::EntryEvent(double seconds, std::string_view kind, std::string_view reason,
                                  std::string_view source, std::string_view target, std::string_view owner,
                                  std::uint64_t transaction) {
  report::Entry row;
  row.seconds = seconds;
  row.kind = kind;
  row.reason = reason;
  row.source = source;
  row.target = target;
  row.owner = owner;
  row.transaction = transaction;
  if (const auto index = HandIndexOf(owner)) {
    row.hand = hands[*index];
    row.contact = contacts[*index];
  }
  AddRow(events, std::move(row), ReportCaps::Rows);

  std::string line = "[Oxu Gesture Mock] ";
  line.append(kind).append(" source=").append(source).append(" target=").append(target).append(" reason=").append(
      reason);
  engine::Log::Info(line);
}

void OxuSessionReport::SetContact(int index, report::ContactStatus row) {
  if (index == 0 || index == 1) contacts[static_cast<std::size_t>(index)] = std::move(row);
}

void OxuSessionReport::ReleaseContacts(std::string_view phase) {
  for (auto& contact : contacts) {
    contact.phase = phase;
    contact.surfaceContact = false;
  }
}

report::FrameStatus& OxuSessionReport::AddFrame(report::FrameStatus row) {
  static_assert(decltype(diagnostics.frames)::Capacity == ReportCaps::Rows);
  return diagnostics.frames.Append(std::move(row));
}

void OxuSessionReport::CountScrollReason(std::string_view reason, bool background, bool owned) {
  report::ScrollReasonCount* count = nullptr;
  for (auto& existing : scrollReasonCounts) {
    if (existing.reason == reason) {
      count = &existing;
      break;
    }
  }
  if (count == nullptr) {
    if (scrollReasonCounts.size() >= ReportCaps::ScrollReasons) return;
    count = &scrollReasonCounts.emplace_back();
    count->reason = reason;
  }
  engine::SaturatingIncrement(count->frames);
  if (background) engine::SaturatingIncrement(count->backgroundFrames);
  if (owned) engine::SaturatingIncrement(count->ownedBackgroundFrames);
}

std::string SerializeEvidence(const OxuSessionReport& report) { return json::ToJson(report); }

std::string SerializeEvidence(const OxuSessionReport& report, std::string buffer) {
  return json::ToJson(report, {}, std::move(buffer));
}

}  // namespace oxu
