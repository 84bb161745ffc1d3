#pragma once
// Text conversion between the game's UTF-8 strings and the UTF-16 that Java strings hold.
// JNI's own "UTF" functions use a modified UTF-8 (NUL as two bytes, characters beyond the
// BMP as two encoded surrogates), so game texts go through UTF-16 instead.
//
// Malformed input never stops a conversion: each ill-formed sequence (stray continuation
// byte, truncated or overlong sequence, encoded surrogate, value past U+10FFFF) becomes
// one U+FFFD per maximal ill-formed part, as Java's own decoder does, and an unpaired
// surrogate in UTF-16 becomes U+FFFD in UTF-8.

#include <string>
#include <string_view>

namespace host {

std::u16string utf8ToUtf16(std::string_view utf8);
std::string utf16ToUtf8(std::u16string_view utf16);

}  // namespace host
