// SHA-256 of a byte string, for naming things after long keys without needing a library.
#pragma once

#include <string>
#include <string_view>

namespace tessarin {

// The SHA-256 digest of the bytes as 64 lower-case hexadecimal digits.
std::string sha256_hex(std::string_view bytes);

}  // namespace tessarin
