#pragma once
// Checks shared by the recognisers' option and frame constructors, and the key normalisation every
// frame applies. Option checks raise ArgumentOutOfRangeException naming the parameter.
#include <optional>
#include <string>
#include <string_view>

namespace oxu {

// Finite and greater than 0.
void RequirePositiveOption(double value, std::string_view parameter);
// Finite, not negative and within [minimum, maximum].
void RequireOptionInRange(double value, double minimum, double maximum, std::string_view parameter);
// Finite and not negative: the shape of every "now" and frame time.
[[nodiscard]] bool IsValidTime(double seconds) noexcept;

// True for an absent key or one made only of white space.
[[nodiscard]] bool IsBlankKey(const std::optional<std::string>& key) noexcept;
// Blank keys are stored as absent; anything else is kept verbatim (keys compare ordinally).
[[nodiscard]] std::optional<std::string> NormalizeKey(std::optional<std::string> key);

}  // namespace oxu
