// A ZIP archive written in one go: each entry stored as it is or compressed
// with the project's deflate, all dated 1980-01-01 00:00 (the format's
// first day), so the same entries always make the same bytes.
#pragma once

#include <string>
#include <vector>

namespace codecs {

struct ZipEntry {
    std::string name;  // ASCII, "/" between folders
    std::string data;
    bool stored = false;  // kept uncompressed, to be read without an inflater
};

// The archive of the entries in their order: the local headers with the
// data, then the central directory and its end record (no ZIP64: every
// entry and the archive below 4 GB).
std::string EncodeZip(const std::vector<ZipEntry>& entries);

}  // namespace codecs
