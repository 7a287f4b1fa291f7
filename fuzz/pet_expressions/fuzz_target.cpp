// The expression library reader, its validation and, for an accepted library, sampling every clip
// and the correctives.
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "pet/asset/eyelid_compatibility.h"
#include "pet/asset/pet_resources.h"
#include "platform/engine/base/errors.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  try {
    const auto library = oxu::pet::ReadExpressionLibrary(text);
    try {
      // Failed validation is an accepted outcome and ends the run before sampling. A data error
      // goes to the outer handler, and other exceptions escape.
      library->Validate();
    } catch (const oxu::engine::InvalidOperationException&) {
      return 0;
    }
    std::vector<float> weights(library->sourceNames.size());
    std::vector<float> correctives(2);
    for (const auto& clip : library->clips) {
      // The sample falls part-way through the clip: a duration of 2 is sampled at 0.74. Evaluate
      // then takes the same weights buffer, so it must follow Sample.
      clip->Sample(clip->duration * 0.37, weights);
      oxu::pet::OxuEyelidCompatibility::Evaluate(*library, clip->bodyMotionId, weights, correctives, true);
    }
  } catch (const oxu::engine::InvalidDataException&) {
  }
  return 0;
}
