#include "platform/engine/text/shaping_buffer.h"

#include <hb.h>

namespace oxu::engine {

void ShapingBuffer::Destroy::operator()(hb_buffer_t* buffer) const noexcept { hb_buffer_destroy(buffer); }

hb_buffer_t* ShapingBuffer::Native() {
  if (native_) return native_.get();
  hb_buffer_t* buffer = hb_buffer_create();
  // Out of memory the shaper hands out its inert buffer, which shapes nothing; the next call tries again.
  if (hb_buffer_allocation_successful(buffer) != 0) native_.reset(buffer);
  return buffer;
}

}  // namespace oxu::engine
