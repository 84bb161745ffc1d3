#pragma once
// Byte codecs for the data inside level files: base64 text and zlib/gzip streams. Neither
// ever fails loudly; damaged input gives the part that decoded cleanly.

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace eng {

// Standard alphabet (A-Z a-z 0-9 + /). Whitespace anywhere is skipped and the trailing '='
// padding may be left out; the first '=' ends the data. Any other character outside the
// alphabet stops decoding: the bytes completed before it are returned, the rest is dropped.
// A final group of a single character carries no whole byte and is dropped too.
std::vector<std::uint8_t> base64Decode(std::string_view text);

// No inflated output ever grows beyond this; a stream that would is cut off there.
inline constexpr std::size_t kInflateOutputLimit = std::size_t{256} << 20;

// Inflates one zlib or gzip stream, told apart by its header. sizeHint is the expected
// output size (0 when unknown): the output buffer starts there and grows as needed, so a
// wrong hint costs only time. A corrupt or truncated stream gives the bytes that inflated
// before the fault (possibly none); bytes after the end of the first stream are ignored.
// Inflation stops once `limit` bytes (at most kInflateOutputLimit) have come out: a reader
// that knows how much it needs passes that, so a stream that runs on costs nothing more.
std::vector<std::uint8_t> inflateBytes(const std::uint8_t* data, std::size_t size,
                                       std::size_t sizeHint,
                                       std::size_t limit = kInflateOutputLimit);
inline std::vector<std::uint8_t> inflateBytes(const std::vector<std::uint8_t>& data,
                                              std::size_t sizeHint = 0,
                                              std::size_t limit = kInflateOutputLimit) {
    return inflateBytes(data.data(), data.size(), sizeHint, limit);
}

}  // namespace eng
