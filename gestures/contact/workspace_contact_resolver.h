#pragma once
// Which of a hand's six points (the palm and the five finger tips) touches which view surface, and
// in which contact phase, once per frame and hand. The resolver remembers the key and the point
// that touched last, so that a press that continues through the surface, a fast finger that
// crossed the surface between two frames, and a background-list card scrolling under the finger
// keep their contact. Main thread only; after the first hit it allocates nothing per call.
#include <array>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "gestures/contact/contact_hand.h"
#include "gestures/contact/contact_surface.h"
#include "gestures/contact/contact_surface_view.h"
#include "gestures/contact/contact_vector.h"

namespace oxu {

class OxuWorkspaceContactResolver {
 public:
  static constexpr float EntryDepthMetres = 0.025F;
  static constexpr float ReleaseDepthMetres = 0.038F;
  static constexpr float MaximumPressMetres = 0.08F;
  static constexpr float MaximumSweepFrontMetres = 0.12F;
  static constexpr float MaximumSweepTravelMetres = 0.22F;
  static constexpr double MaximumObservationGapSeconds = 0.1;

  static constexpr int PointCount = 6;
  // Point 0 is the palm, 1 to 5 the finger tips in the order below.
  static constexpr std::array<std::string_view, PointCount> PointNames{"Palm", "Index", "Thumb", "Middle", "Ring", "Pinky"};
  // The hand's finger each point reads (thumb 0 … little 4); -1 for the palm.
  static constexpr std::array<int, PointCount> FingerForPoint{-1, 1, 0, 2, 3, 4};

  static constexpr std::string_view SurfaceEntry = "SURFACE_ENTRY";
  static constexpr std::string_view SweptSurfaceEntry = "SWEPT_SURFACE_ENTRY";
  static constexpr std::string_view ContinuousPress = "CONTINUOUS_PRESS";

  struct Hit {
    std::string key;
    std::string_view pointKind;  // one of PointNames
    std::string_view phase;      // SurfaceEntry, SweptSurfaceEntry or ContinuousPress
    ContactSurface surface;
    ContactVector rawPoint;      // the touching point as tracked
    ContactVector worldContact;  // that point on the surface plane
    ContactVector localPoint;    // that point in the surface's local units
    ContactVector timingPoint;   // the palm on the surface plane
    float signedDepthMetres = 0.0F;  // positive in front of the surface, negative pushed through
  };

  // What one resolve looks for. Empty texts mean none. The default looks for any content surface;
  // the chained setters narrow it: Query().WithPriority(key).Grabbable().
  struct Query {
    std::string_view prioritySource;  // key tried first; the retained key when none
    bool requireGrabbable = false;    // only surfaces the view reports grabbable, and grabbable now
    std::string_view requiredPrefix;  // only keys starting with it
    bool allowBackgroundContinuation = false;  // a background-list card keeps contact while the list moves
    bool requireBodyViewport = false;  // a "content:" contact must lie inside its scroll viewport

    [[nodiscard]] constexpr Query WithPriority(std::string_view key) const noexcept { return With(&Query::prioritySource, key); }
    [[nodiscard]] constexpr Query Grabbable() const noexcept { return With(&Query::requireGrabbable, true); }
    [[nodiscard]] constexpr Query WithPrefix(std::string_view prefix) const noexcept { return With(&Query::requiredPrefix, prefix); }
    [[nodiscard]] constexpr Query BackgroundContinuation() const noexcept {
      return With(&Query::allowBackgroundContinuation, true);
    }
    [[nodiscard]] constexpr Query BodyViewport() const noexcept { return With(&Query::requireBodyViewport, true); }

   private:
    template <typename T>
    [[nodiscard]] constexpr Query With(T Query::*field, T value) const noexcept {
      Query copy = *this;
      copy.*field = value;
      return copy;
    }
  };

  struct Probe {
    ContactVector projection;  // the point on the surface plane
    ContactVector local;       // the point in local units
    float signedDepthMetres = 0.0F;
    std::string_view phase;
  };

  // The contact of the hand this frame, or nullptr. The hit lives in the resolver until the next
  // Resolve or Reset. A missing view or hand counts as unavailable input.
  const Hit* Resolve(ContactSurfaceView* view, const ContactHand* hand, double now, const Query& query);
  void Reset();

  // The probe against the surface's whole rectangle.
  [[nodiscard]] static std::optional<Probe> TryProbe(const ContactSurface& surface, const ContactVector& point,
                                                     const std::optional<ContactVector>& previousPoint, bool retained);
  // The probe against the part of the visible region inside the surface's rectangle.
  [[nodiscard]] static std::optional<Probe> TryProbe(const ContactSurface& surface, const ContactRect& visibleRegion,
                                                     const ContactVector& point,
                                                     const std::optional<ContactVector>& previousPoint, bool retained);

  [[nodiscard]] std::string_view LastReason() const noexcept { return lastReason_; }
  [[nodiscard]] const Hit* LastHit() const noexcept { return hasLastHit_ ? &lastHit_ : nullptr; }
  [[nodiscard]] bool BodyViewportRequired() const noexcept { return bodyViewportRequired_; }
  // Where the point that touched last stands this frame, taken before this frame's search.
  [[nodiscard]] const std::string& PreviousContactKey() const noexcept { return previousContactKey_; }
  [[nodiscard]] std::string_view PreviousContactPart() const noexcept { return previousContactPart_; }
  [[nodiscard]] std::string_view PreviousContactProbeReason() const noexcept { return previousContactProbeReason_; }
  [[nodiscard]] ContactVector PreviousContactRawPoint() const noexcept { return previousContactRawPoint_; }
  [[nodiscard]] float PreviousContactDepth() const noexcept { return previousContactDepth_; }
  [[nodiscard]] bool PreviousContactPointValid() const noexcept { return previousContactPointValid_; }
  [[nodiscard]] bool PreviousContactContainsXY() const noexcept { return previousContactContainsXY_; }

 private:
  // The inputs of one Resolve call.
  struct Call {
    ContactSurfaceView& view;
    const ContactHand& hand;
    bool continuous;
  };

  void ReadPoints(const ContactHand& hand);
  void RecordPreviousContact(ContactSurfaceView& view);
  void ClearPreviousContact();
  [[nodiscard]] bool BackgroundContinuationPossible(const Call& call, const Query& query) const;
  bool ProbePriority(const Call& call, const Query& query);
  bool WalkSurfaces(const Call& call, const Query& query, bool backgroundContinuation);
  bool ProbePoints(const Call& call, std::string_view key, const ContactSurface& surface, bool retained);
  bool ProbePoint(const Call& call, std::string_view key, const ContactSurface& surface, int part, bool retained);
  void Retain(ContactSurfaceView& view);
  void Forget();
  // The view's contact of the key with the current point of that part, once per resolve.
  bool SurfaceContact(ContactSurfaceView& view, std::string_view key, int part, ContactSurfaceContact& contact);

  // The last contact asked of the view in this resolve.
  struct ContactMemo {
    bool valid = false;
    bool found = false;
    int part = -1;
    std::string key;
    ContactSurfaceContact contact;
  };

  bool bodyViewportRequired_ = false;
  std::array<ContactVector, PointCount> previous_{};
  std::array<ContactVector, PointCount> current_{};
  std::array<bool, PointCount> previousValid_{};
  std::array<bool, PointCount> currentValid_{};
  std::string retainedKey_;  // empty: none
  double previousTime_ = -std::numeric_limits<double>::infinity();
  int retainedPart_ = -1;
  ContactSurfaceId retainedBackgroundFrame_ = 0;
  std::uint64_t retainedBackgroundGeometry_ = 0;
  ContactSurface scratchSurface_;
  ContactMemo memo_;

  std::string_view lastReason_ = "NO_SAMPLE";
  Hit lastHit_;
  bool hasLastHit_ = false;
  std::string previousContactKey_;
  std::string_view previousContactPart_;
  std::string_view previousContactProbeReason_ = "NO_PREVIOUS_CONTACT";
  ContactVector previousContactRawPoint_;
  float previousContactDepth_ = 0.0F;
  bool previousContactPointValid_ = false;
  bool previousContactContainsXY_ = false;
};

}  // namespace oxu
