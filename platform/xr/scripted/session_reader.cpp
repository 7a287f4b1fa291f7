#include "platform/xr/scripted/session_reader.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/json/read_error.h"
#include "platform/json/tree.h"

namespace oxu::xr {

namespace {

using engine::Quaternion;
using engine::Vector3;

constexpr double kMaxFrameRate = 1000.0;
constexpr double kMaxDuration = 3600.0;
constexpr float kMaxCoordinate = 1000.0F;  // metres from the tracking origin

[[noreturn]] void Fail(const std::string& path, const std::string& problem) { throw SessionFormatError(path, problem); }

std::string Quoted(std::string_view text) {
  std::string quoted(1, '\'');
  quoted.append(text);
  quoted += '\'';
  return quoted;
}

// One JSON value and where it sits in the file. The path is spelled out only when a problem is
// reported: a node keeps its parent and its own key or index, and lives no longer than the parent.
struct Node {
  const json::Value& value;
  const Node* parent = nullptr;
  const char* key = nullptr;  // null for an element (or the root, which has no parent)
  std::size_t index = 0;

  [[nodiscard]] std::string Path() const {
    if (parent == nullptr) return "session";
    std::string path = parent->Path();
    if (key != nullptr) return path + "." + key;
    return path + "[" + std::to_string(index) + "]";
  }
  [[nodiscard]] std::string Path(std::string_view field) const { return Path() + "." + std::string(field); }

  // Callers check the array's size first.
  [[nodiscard]] Node Element(std::size_t i) const { return {value.Elements()[i], this, nullptr, i}; }

  void RequireObject() const {
    if (!value.IsObject()) Fail(Path(), "must be an object");
  }
  void RequireArray() const {
    if (!value.IsArray()) Fail(Path(), "must be an array");
  }
  [[nodiscard]] double Number(double minimum, double maximum) const {
    if (!value.IsNumber()) Fail(Path(), "must be a number");
    const double number = value.Double();
    if (!std::isfinite(number) || number < minimum || number > maximum) {
      std::ostringstream range;
      range << "must be between " << minimum << " and " << maximum;
      Fail(Path(), range.str());
    }
    return number;
  }
  [[nodiscard]] bool Bool() const {
    if (!value.IsBool()) Fail(Path(), "must be true or false");
    return value.Bool();
  }
  [[nodiscard]] std::string String() const {
    if (!value.IsString()) Fail(Path(), "must be a string");
    return std::string(value.String());
  }
  [[nodiscard]] Vector3 Position() const {
    if (!value.IsArray() || value.Size() != 3) Fail(Path(), "must be [x, y, z] in metres");
    Vector3 v;
    for (std::size_t i = 0; i < 3; ++i) v[static_cast<int>(i)] = static_cast<float>(Element(i).Number(-kMaxCoordinate, kMaxCoordinate));
    return v;
  }
  [[nodiscard]] Quaternion Rotation() const;
};

// The members of one object, each matched once against the keys its reader knows: any other key
// is refused (the first in text order), and a known key is then found by its slot, worked out
// when the program is compiled from the name the reader spells.
template <const auto& Keys>
class Fields {
 public:
  static constexpr std::size_t kCount = std::size(Keys);

  // A known key's slot; a name outside Keys does not compile.
  struct Key {
    consteval Key(const char* name) : slot(SlotOf(name)) {}  // NOLINT(google-explicit-constructor): spelled as a name
    std::size_t slot;
  };

  // `node` must be an object, and outlive the fields.
  explicit Fields(const Node& node) : node_(node) {
    for (const json::Member& member : node.value.Members()) {
      const std::size_t slot = FindSlot(member.key);
      if (slot == kCount) Fail(node.Path(member.key), "unknown field");
      values_[slot] = &member.value;
    }
  }

  [[nodiscard]] const Node& Object() const noexcept { return node_; }
  [[nodiscard]] std::string Path() const { return node_.Path(); }
  [[nodiscard]] std::string Path(std::string_view field) const { return node_.Path(field); }
  [[nodiscard]] bool Has(Key key) const noexcept { return values_[key.slot] != nullptr; }
  // Needs Has(key).
  [[nodiscard]] Node Child(Key key) const { return {*values_[key.slot], &node_, Keys[key.slot].data()}; }

 private:
  static consteval std::size_t SlotOf(const char* name) {
    for (std::size_t slot = 0; slot < kCount; ++slot) {
      if (Keys[slot] == name) return slot;
    }
    throw "not a key of this object";
  }

  // The known keys' slots by key length, so that a key is compared only with those of its length
  // (a keyframe's members would otherwise pass most of the hand's 21 keys).
  static constexpr std::size_t kLongest = [] {
    std::size_t longest = 0;
    for (const std::string_view key : Keys) longest = std::max(longest, key.size());
    return longest;
  }();
  struct ByLength {
    std::array<std::size_t, kCount> slots{};
    std::array<std::size_t, kLongest + 2> first{};  // slots[first[n], first[n + 1]) have length n
  };
  static constexpr ByLength kByLength = [] {
    ByLength table;
    std::size_t next = 0;
    for (std::size_t length = 0; length <= kLongest; ++length) {
      table.first[length] = next;
      for (std::size_t slot = 0; slot < kCount; ++slot) {
        if (Keys[slot].size() == length) table.slots[next++] = slot;
      }
    }
    table.first[kLongest + 1] = next;
    return table;
  }();

  // kCount for a key outside Keys.
  static std::size_t FindSlot(std::string_view key) noexcept {
    if (key.size() > kLongest) return kCount;
    for (std::size_t i = kByLength.first[key.size()]; i < kByLength.first[key.size() + 1]; ++i) {
      if (json::SameKey(Keys[kByLength.slots[i]], key)) return kByLength.slots[i];
    }
    return kCount;
  }

  const Node& node_;
  std::array<const json::Value*, kCount> values_{};
};

constexpr std::string_view kRotationKeys[] = {"x", "y", "z", "w"};
constexpr std::string_view kHeadsetKeys[] = {"hmdPresent", "userPresent", "inputFocus", "vrFocus"};
constexpr std::string_view kHeadKeys[] = {"time", "position", "rotation", "positionTracked", "orientationTracked"};
constexpr std::string_view kHandKeys[] = {"time", "tracked", "dataValid", "highConfidence", "skeletonDataValid",
                                     "skeletonHighConfidence", "systemGesture", "pointerPoseValid", "fingerConfidence",
                                     "scale", "pose", "curls", "wrist", "palm", "target", "targetDepth", "targetOffset",
                                     "rotation", "pinch", "rayTarget", "rayOffset"};
constexpr std::string_view kEventKeys[] = {"time", "type", "originType", "pose"};
constexpr std::string_view kOriginPoseKeys[] = {"position", "rotation"};
constexpr std::string_view kHandsKeys[] = {"left", "right"};
constexpr std::string_view kSessionKeys[] = {"name", "frameRate", "duration", "headset", "head", "hands", "events"};

Quaternion Node::Rotation() const {
  if (value.IsArray() && value.Size() == 3) {
    Vector3 euler;
    for (std::size_t i = 0; i < 3; ++i) euler[static_cast<int>(i)] = static_cast<float>(Element(i).Number(-3600.0, 3600.0));
    return Quaternion::Euler(euler);
  }
  if (value.IsObject()) {
    const Fields<kRotationKeys> fields(*this);
    Quaternion q;
    const typename Fields<kRotationKeys>::Key keys[] = {"x", "y", "z", "w"};
    for (int i = 0; i < 4; ++i) {
      if (!fields.Has(keys[i])) Fail(Path(kRotationKeys[i]), "missing");
      q[i] = static_cast<float>(fields.Child(keys[i]).Number(-1.0, 1.0));
    }
    const float norm = std::sqrt(Quaternion::Dot(q, q));
    if (std::abs(norm - 1.0F) > 1e-3F) Fail(Path(), "quaternion must have unit length");
    return q.normalized();
  }
  Fail(Path(), "must be [x, y, z] Euler degrees or {x, y, z, w}");
}

template <const auto& Keys, typename T>
void Optional(const Fields<Keys>& fields, typename Fields<Keys>::Key key, T& into, T (Node::*read)() const) {
  if (fields.Has(key)) into = (fields.Child(key).*read)();
}
template <const auto& Keys>
void OptionalBool(const Fields<Keys>& fields, typename Fields<Keys>::Key key, bool& into) {
  Optional(fields, key, into, &Node::Bool);
}

template <const auto& Keys>
double KeyframeTime(const Fields<Keys>& keyframe, double duration, std::optional<double> previous) {
  if (!keyframe.Has("time")) Fail(keyframe.Path("time"), "missing");
  const Node node = keyframe.Child("time");
  const double time = node.Number(0.0, duration);
  if (previous && time <= *previous) Fail(node.Path(), "must increase");
  return time;
}

HeadsetStatus ReadHeadset(const Node& node) {
  node.RequireObject();
  const Fields<kHeadsetKeys> fields(node);
  HeadsetStatus status{true, true, true, true};
  OptionalBool(fields, "hmdPresent", status.hmdPresent);
  OptionalBool(fields, "userPresent", status.userPresent);
  OptionalBool(fields, "inputFocus", status.inputFocus);
  OptionalBool(fields, "vrFocus", status.vrFocus);
  return status;
}

std::vector<HeadKeyframe> ReadHead(const Node& node, double duration) {
  node.RequireArray();
  const std::size_t count = node.value.Size();
  if (count == 0) Fail(node.Path(), "needs at least one keyframe");
  std::vector<HeadKeyframe> keyframes;
  keyframes.reserve(count);
  std::optional<double> previous;
  for (std::size_t i = 0; i < count; ++i) {
    const Node element = node.Element(i);
    element.RequireObject();
    const Fields<kHeadKeys> keyframe(element);
    // Each keyframe starts from the one before.
    keyframes.push_back(keyframes.empty() ? HeadKeyframe() : keyframes.back());
    HeadKeyframe& k = keyframes.back();
    k.time = KeyframeTime(keyframe, duration, previous);
    Optional(keyframe, "position", k.position, &Node::Position);
    Optional(keyframe, "rotation", k.rotation, &Node::Rotation);
    OptionalBool(keyframe, "positionTracked", k.positionTracked);
    OptionalBool(keyframe, "orientationTracked", k.orientationTracked);
    previous = k.time;
  }
  return keyframes;
}

std::array<TrackingConfidence, kFingerCount> ReadFingerConfidence(const Node& node) {
  const auto one = [](const Node& item) {
    const std::string name = item.String();
    if (name == "High") return TrackingConfidence::High;
    if (name == "Low") return TrackingConfidence::Low;
    Fail(item.Path(), "must be \"Low\" or \"High\"");
  };
  std::array<TrackingConfidence, kFingerCount> confidence{};
  if (node.value.IsString()) {
    confidence.fill(one(node));
    return confidence;
  }
  if (!node.value.IsArray() || node.value.Size() != kFingerCount) {
    Fail(node.Path(), "must be \"Low\", \"High\" or five of them (thumb to little)");
  }
  for (std::size_t i = 0; i < kFingerCount; ++i) confidence[i] = one(node.Element(i));
  return confidence;
}

float ReadScale(const Node& node) {
  if (node.value.IsString()) {
    const std::string_view text = node.value.String();
    if (text == "NaN") return std::numeric_limits<float>::quiet_NaN();
    if (text == "Infinity") return std::numeric_limits<float>::infinity();
    if (text == "-Infinity") return -std::numeric_limits<float>::infinity();
    Fail(node.Path(), "must be a number, \"NaN\", \"Infinity\" or \"-Infinity\"");
  }
  return static_cast<float>(node.Number(-10.0, 10.0));
}

std::array<float, kFingerCount> ReadCurls(const Node& node) {
  if (!node.value.IsArray() || node.value.Size() != kFingerCount) Fail(node.Path(), "must be five curls (thumb to little)");
  std::array<float, kFingerCount> curls{};
  for (std::size_t i = 0; i < kFingerCount; ++i) curls[i] = static_cast<float>(node.Element(i).Number(0.0, 1.0));
  return curls;
}

using HandFields = Fields<kHandKeys>;

void ReadPlacement(const HandFields& keyframe, HandKeyframe& k) {
  const int given = static_cast<int>(keyframe.Has("wrist")) + static_cast<int>(keyframe.Has("palm")) +
                    static_cast<int>(keyframe.Has("target"));
  if (given > 1) Fail(keyframe.Path(), "give only one of wrist, palm and target");
  // A depth alone moves the fingertip on the target held from the keyframe before.
  const bool targetHeld = k.placement.anchor == HandAnchor::Target && given == 0;
  if (!keyframe.Has("target") && !targetHeld) {
    if (keyframe.Has("targetDepth")) Fail(keyframe.Path("targetDepth"), "needs a target");
    if (keyframe.Has("targetOffset")) Fail(keyframe.Path("targetOffset"), "needs a target");
  }
  if (keyframe.Has("wrist")) k.placement = {HandAnchor::Wrist, keyframe.Child("wrist").Position(), {}, 0.0F, {}};
  if (keyframe.Has("palm")) k.placement = {HandAnchor::Palm, keyframe.Child("palm").Position(), {}, 0.0F, {}};
  if (keyframe.Has("target")) {
    const Node target = keyframe.Child("target");
    std::string key = target.String();
    if (key.empty()) Fail(target.Path(), "must name a target");
    const float depth = keyframe.Has("targetDepth") ? static_cast<float>(keyframe.Child("targetDepth").Number(-1.0, 1.0)) : 0.0F;
    k.placement = {HandAnchor::Target, Vector3::zero, std::move(key), depth, {}};
  } else if (targetHeld && keyframe.Has("targetDepth")) {
    k.placement.targetDepth = static_cast<float>(keyframe.Child("targetDepth").Number(-1.0, 1.0));
  }
  if (keyframe.Has("targetOffset")) {
    const Node offset = keyframe.Child("targetOffset");
    if (!offset.value.IsArray() || offset.value.Size() != 2) Fail(offset.Path(), "must be [x, y] in metres");
    k.placement.targetOffset = {static_cast<float>(offset.Element(0).Number(-1.0, 1.0)),
                                static_cast<float>(offset.Element(1).Number(-1.0, 1.0))};
  }
}

void ReadPinch(const Node& node, HandKeyframe& k) {
  if (node.value.IsBool()) {
    k.pinching = node.Bool();
    k.pinchStrength = *k.pinching ? 1.0F : 0.0F;
  } else if (node.value.IsString() && node.value.String() == "pose") {
    k.pinching.reset();
    k.pinchStrength.reset();
  } else if (node.value.IsNumber()) {
    k.pinchStrength = static_cast<float>(node.Number(0.0, 1.0));
    k.pinching.reset();
  } else {
    Fail(node.Path(), "must be true, false, a strength from 0 to 1, or \"pose\"");
  }
}

// A key to aim at, or null to go back to the natural pointer.
std::string ReadRayTarget(const Node& node) {
  if (node.value.IsNull()) return {};
  std::string key = node.String();
  if (key.empty()) Fail(node.Path(), "must name a target (null for none)");
  return key;
}

std::vector<HandKeyframe> ReadHand(const Node& node, double duration) {
  node.RequireArray();
  const std::size_t count = node.value.Size();
  std::vector<HandKeyframe> keyframes;
  keyframes.reserve(count);
  HandKeyframe first;
  first.fingerConfidence.fill(TrackingConfidence::High);
  first.shape = *HandShape::Named(first.pose);
  bool dataValidGiven = false;
  bool confidenceGiven = false;
  bool skeletonValidGiven = false;
  bool skeletonConfidenceGiven = false;
  bool pointerGiven = false;
  std::optional<double> previous;
  for (std::size_t i = 0; i < count; ++i) {
    const Node element = node.Element(i);
    element.RequireObject();
    const HandFields keyframe(element);
    // Each keyframe starts from the one before.
    keyframes.push_back(keyframes.empty() ? first : keyframes.back());
    HandKeyframe& k = keyframes.back();
    k.index = i;
    k.time = KeyframeTime(keyframe, duration, previous);
    OptionalBool(keyframe, "tracked", k.tracked);
    // Unless a file says otherwise, the data flags follow tracking, the skeleton's follow the
    // hand's and the pointer pose is valid with valid data.
    dataValidGiven = dataValidGiven || keyframe.Has("dataValid");
    confidenceGiven = confidenceGiven || keyframe.Has("highConfidence");
    skeletonValidGiven = skeletonValidGiven || keyframe.Has("skeletonDataValid");
    skeletonConfidenceGiven = skeletonConfidenceGiven || keyframe.Has("skeletonHighConfidence");
    pointerGiven = pointerGiven || keyframe.Has("pointerPoseValid");
    if (!dataValidGiven) k.dataValid = k.tracked;
    if (!confidenceGiven) k.highConfidence = k.tracked;
    OptionalBool(keyframe, "dataValid", k.dataValid);
    OptionalBool(keyframe, "highConfidence", k.highConfidence);
    if (!skeletonValidGiven) k.skeletonDataValid = k.dataValid;
    if (!skeletonConfidenceGiven) k.skeletonHighConfidence = k.highConfidence;
    if (!pointerGiven) k.pointerPoseValid = k.tracked && k.dataValid;
    OptionalBool(keyframe, "skeletonDataValid", k.skeletonDataValid);
    OptionalBool(keyframe, "skeletonHighConfidence", k.skeletonHighConfidence);
    OptionalBool(keyframe, "systemGesture", k.systemGesture);
    OptionalBool(keyframe, "pointerPoseValid", k.pointerPoseValid);
    if (keyframe.Has("fingerConfidence")) k.fingerConfidence = ReadFingerConfidence(keyframe.Child("fingerConfidence"));
    if (keyframe.Has("scale")) k.scale = ReadScale(keyframe.Child("scale"));
    if (keyframe.Has("pose")) {
      const Node pose = keyframe.Child("pose");
      k.pose = pose.String();
      const auto shape = HandShape::Named(k.pose);
      if (!shape) Fail(pose.Path(), "unknown pose " + Quoted(k.pose) + " (known: " + HandShape::KnownNames() + ")");
      k.shape = *shape;
    }
    if (keyframe.Has("curls")) {
      k.shape.curls = ReadCurls(keyframe.Child("curls"));
      if (!keyframe.Has("pose")) k.pose = "custom";
    }
    ReadPlacement(keyframe, k);
    Optional(keyframe, "rotation", k.rotation, &Node::Rotation);
    if (keyframe.Has("pinch")) ReadPinch(keyframe.Child("pinch"), k);
    if (keyframe.Has("rayTarget")) k.rayTarget = ReadRayTarget(keyframe.Child("rayTarget"));
    Optional(keyframe, "rayOffset", k.rayOffset, &Node::Position);
    previous = k.time;
  }
  return keyframes;
}

struct EventName {
  std::string_view name;
  SessionEventType type;
};
constexpr EventName kEventNames[] = {
    {"input-focus-lost", SessionEventType::InputFocusLost}, {"input-focus-acquired", SessionEventType::InputFocusAcquired},
    {"app-pause", SessionEventType::AppPause},              {"app-resume", SessionEventType::AppResume},
    {"app-focus-lost", SessionEventType::AppFocusLost},     {"app-focus-gained", SessionEventType::AppFocusGained},
    {"recenter", SessionEventType::Recenter},               {"tracking-origin-change", SessionEventType::TrackingOriginChange},
};

std::int32_t ReadOriginType(const Node& node) {
  if (node.value.IsString()) {
    const std::string_view name = node.value.String();
    if (name == "eye-level") return kOriginEyeLevel;
    if (name == "floor-level") return kOriginFloorLevel;
    if (name == "stage") return kOriginStage;
    Fail(node.Path(), "must be \"eye-level\", \"floor-level\", \"stage\" or the headset's integer value");
  }
  if (!node.value.IsInteger()) Fail(node.Path(), "must be \"eye-level\", \"floor-level\", \"stage\" or the headset's integer value");
  return static_cast<std::int32_t>(node.Number(std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

std::vector<SessionEvent> ReadEvents(const Node& node, double duration) {
  node.RequireArray();
  std::vector<SessionEvent> events;
  for (std::size_t i = 0; i < node.value.Size(); ++i) {
    const Node element = node.Element(i);
    element.RequireObject();
    const Fields<kEventKeys> entry(element);
    SessionEvent event;
    if (!entry.Has("time")) Fail(entry.Path("time"), "missing");
    event.time = entry.Child("time").Number(0.0, duration);
    if (!events.empty() && event.time < events.back().time) Fail(entry.Path("time"), "must not go back in time");
    if (!entry.Has("type")) Fail(entry.Path("type"), "missing");
    const Node type = entry.Child("type");
    const std::string name = type.String();
    bool known = false;
    std::string names;
    for (const auto& candidate : kEventNames) {
      if (candidate.name == name) {
        event.type = candidate.type;
        known = true;
      }
      names += names.empty() ? "" : ", ";
      names += candidate.name;
    }
    if (!known) Fail(type.Path(), "unknown event " + Quoted(name) + " (known: " + names + ")");
    const bool origin = event.type == SessionEventType::TrackingOriginChange;
    if (!origin && (entry.Has("originType") || entry.Has("pose"))) {
      Fail(entry.Path(), "originType and pose belong to tracking-origin-change events only");
    }
    if (origin) {
      if (!entry.Has("originType")) Fail(entry.Path("originType"), "missing");
      event.originType = ReadOriginType(entry.Child("originType"));
      if (entry.Has("pose")) {
        const Node poseNode = entry.Child("pose");
        poseNode.RequireObject();
        const Fields<kOriginPoseKeys> pose(poseNode);
        engine::Pose value;
        Optional(pose, "position", value.position, &Node::Position);
        Optional(pose, "rotation", value.rotation, &Node::Rotation);
        event.originPose = value;
      }
    }
    events.push_back(event);
  }
  return events;
}

json::Tree Parse(std::string_view text) {
  if (text.size() > kMaxSessionBytes) {
    Fail("session", "file is larger than the " + std::to_string(kMaxSessionBytes >> 20) + " MiB limit");
  }
  try {
    return json::ParseTree(text, {.maxBytes = kMaxSessionBytes, .maxDepth = 16, .refuseDuplicateKeys = true});
  } catch (const json::ReadError& error) {
    switch (error.Kind()) {
      case json::ReadErrorKind::DuplicateKey: Fail("session", "a key appears twice (" + error.Field() + ")");
      case json::ReadErrorKind::TooDeep: Fail("session", "nested too deeply");
      case json::ReadErrorKind::InputTooLarge: Fail("session", "file is larger than the limit");
      case json::ReadErrorKind::OutOfRange: Fail("session", "a number is out of range");
      default: Fail("session", "not valid JSON" + (error.Detail().empty() ? std::string() : " (" + error.Detail() + ")"));
    }
  }
}

}  // namespace

Session ReadSession(std::string_view text) {
  const json::Tree tree = Parse(text);
  const Node root{tree.Root()};
  root.RequireObject();
  const Fields<kSessionKeys> fields(root);
  Session session;
  if (fields.Has("name")) session.name = fields.Child("name").String();
  if (!fields.Has("frameRate")) Fail("session.frameRate", "missing");
  session.frameRate = fields.Child("frameRate").Number(1.0, kMaxFrameRate);
  if (!fields.Has("duration")) Fail("session.duration", "missing");
  session.duration = fields.Child("duration").Number(0.0, kMaxDuration);
  if (fields.Has("headset")) session.headset = ReadHeadset(fields.Child("headset"));
  if (!fields.Has("head")) Fail("session.head", "missing");
  session.head = ReadHead(fields.Child("head"), session.duration);
  if (fields.Has("hands")) {
    const Node handsNode = fields.Child("hands");
    handsNode.RequireObject();
    const Fields<kHandsKeys> hands(handsNode);
    if (hands.Has("left")) session.hands[0] = ReadHand(hands.Child("left"), session.duration);
    if (hands.Has("right")) session.hands[1] = ReadHand(hands.Child("right"), session.duration);
  }
  if (fields.Has("events")) session.events = ReadEvents(fields.Child("events"), session.duration);
  return session;
}

Session LoadSessionFile(const std::string& path) {
  std::error_code error;
  const auto size = std::filesystem::file_size(path, error);
  if (error) Fail("session", "cannot open " + path);
  if (size > kMaxSessionBytes) {
    Fail("session", "file is larger than the " + std::to_string(kMaxSessionBytes >> 20) + " MiB limit");
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) Fail("session", "cannot open " + path);
  std::string text(static_cast<std::size_t>(size), '\0');
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  if (in.gcount() != static_cast<std::streamsize>(text.size())) Fail("session", "cannot read " + path);
  return ReadSession(text);
}

}  // namespace oxu::xr
