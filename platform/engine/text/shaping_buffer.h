#pragma once
// Storage a caller keeps between shapings so that shaping the next text reuses it instead of
// allocating: the shaper's glyph buffer (made on first use) and the script runs of the last text.
// Each holder has its own, so a face stays usable from several threads at once.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

struct hb_buffer_t;

namespace oxu::engine {

class ShapingBuffer {
 public:
  // Characters [begin, end) of a text in one script (an ISO 15924 tag as the shaper spells it).
  struct ScriptRun {
    std::size_t begin = 0;
    std::size_t end = 0;
    std::uint32_t script = 0;
  };

  ShapingBuffer() = default;
  // A copy starts with storage of its own.
  ShapingBuffer(const ShapingBuffer& /*other*/) {}
  ShapingBuffer& operator=(const ShapingBuffer& /*other*/) { return *this; }
  ShapingBuffer(ShapingBuffer&&) noexcept = default;
  ShapingBuffer& operator=(ShapingBuffer&&) noexcept = default;
  ~ShapingBuffer() = default;

  // The shaper's buffer, made on the first call and kept.
  [[nodiscard]] hb_buffer_t* Native();

  std::vector<ScriptRun> runs;

 private:
  struct Destroy {
    void operator()(hb_buffer_t* buffer) const noexcept;
  };
  std::unique_ptr<hb_buffer_t, Destroy> native_;
};

}  // namespace oxu::engine
