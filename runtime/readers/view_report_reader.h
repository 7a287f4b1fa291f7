#pragma once
// Reads the workspace view for a report save: its layout, background list, picker and settings
// keys and its touch surfaces as report rows.
#include "platform/engine/core/ref.h"
#include "runtime/report/sources/report_view_source.h"

namespace oxu {

class OxuMockWorkspaceView;

class OxuViewReportReader final : public OxuReportViewSource {
 public:
  explicit OxuViewReportReader(engine::Ref<OxuMockWorkspaceView> view) : view_(std::move(view)) {}
  void ReadViewForReport(OxuReportViewReading& reading) const override;

 private:
  engine::Ref<OxuMockWorkspaceView> view_;
};

}  // namespace oxu
