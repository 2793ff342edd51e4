// Text conversion between UTF-8 (SDL's text input, message boxes) and the
// Windows-1250 bytes the engine keeps its texts in. Private to the platform
// layer: characters that Windows-1250 cannot hold are dropped.
#pragma once
#include <string>
#include <string_view>

namespace os {

std::string Utf8ToCp1250(std::string_view utf8);
std::string Cp1250ToUtf8(std::string_view text);

} // namespace os
