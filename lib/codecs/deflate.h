// A small zlib stream writer for pictures: LZ77 matches at two distances
// only, 1 (a run) and the row length (the row above), which find a chart's
// runs and repeated rows, with Huffman codes made for each block.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace codecs {

// The complete zlib stream (header, deflate data, Adler-32) of the bytes,
// which form rows of rowBytes each (1 <= rowBytes <= 32768).
std::string ZlibCompress(std::string_view bytes, std::size_t rowBytes);

// The same stream, appended to out.
void AppendZlibStream(std::string& out, std::string_view bytes, std::size_t rowBytes);

}  // namespace codecs
