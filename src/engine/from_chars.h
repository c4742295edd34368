#pragma once
// std::from_chars for integers and floating-point numbers alike. The web build's C++ library has
// it for integers only; there a floating-point text goes through strtod (on a copy, in the "C"
// locale the page runs in), held to from_chars's grammar: no leading blank, no '+', no
// hexadecimal, and a value outside the type's range is out of range.

#include <charconv>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>
#include <system_error>
#include <type_traits>

namespace engine {

template <class T> std::from_chars_result from_chars(const char* first, const char* last, T& out) {
#ifdef __EMSCRIPTEN__
  if constexpr (std::is_floating_point_v<T>) {
    const std::string text(first, last);
    const std::size_t sign = !text.empty() && text[0] == '-' ? 1 : 0;
    if (text.size() == sign || std::isspace(static_cast<unsigned char>(text[sign])) || text[sign] == '+')
      return {first, std::errc::invalid_argument};
    std::string number = text;
    // from_chars reads "0x1p3" as the 0 before the x.
    if (text.size() > sign + 1 && text[sign] == '0' && (text[sign + 1] == 'x' || text[sign + 1] == 'X'))
      number = text.substr(0, sign + 1);
    errno = 0;
    char* end = nullptr;
    const double value = std::strtod(number.c_str(), &end);
    const auto used = static_cast<std::size_t>(end - number.c_str());
    if (used == 0) return {first, std::errc::invalid_argument};
    if (errno == ERANGE || (std::isfinite(value) && std::fabs(value) > std::numeric_limits<T>::max()))
      return {first + used, std::errc::result_out_of_range};
    out = static_cast<T>(value);
    return {first + used, std::errc()};
  } else
#endif
  return std::from_chars(first, last, out);
}

} // namespace engine
