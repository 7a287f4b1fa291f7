#pragma once
// The proof that the speech mouth shape moves only what the mouth partitions move and nothing any
// other face shape moves, so a speaking mouth can never disturb the eyes or the rest of the face.
#include <vector>

#include "platform/engine/mesh/mesh.h"

namespace oxu::pet {

class OxuSpeechMouthOwnership {
 public:
  OxuSpeechMouthOwnership() = delete;
  // Returns, or throws InvalidOperationException with a "SPEECH_MOUTH_" code.
  static void Validate(const engine::Mesh* mesh, int speechShape, const std::vector<int>* mouthShapes,
                       const std::vector<int>* nonMouthShapes);
};

}  // namespace oxu::pet
