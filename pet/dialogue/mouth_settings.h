#pragma once
// How the reply's output level moves the pet's mouth. The defaults are the member initialisers.
namespace oxu {

struct MouthSettings {
  float silenceRms = 0.012F;          // at or below this level the reply counts as silent
  float fullOpenRms = 0.18F;          // this level opens the mouth fully
  float maximumOpen = 0.85F;          // mouth value at full level, 0..1
  float attackSeconds = 0.035F;       // time constant while the mouth opens
  float releaseSeconds = 0.07F;       // time constant while it closes
  float silenceCloseSeconds = 0.12F;  // continuous silence after which the mouth snaps shut

  // ArgumentException "Non-finite mouth configuration" when a value is not finite, else "Invalid
  // mouth configuration" unless 0 <= silenceRms < fullOpenRms, maximumOpen is within 0..1 and the
  // three times are above 0.
  void Validate() const;
};

}  // namespace oxu
