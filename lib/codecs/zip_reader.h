// One entry of a ZIP archive read back without an inflater: found through
// the central directory, stored uncompressed, its CRC-32 checked.
#pragma once

#include <string>
#include <string_view>

namespace codecs {

struct ZipEntryRead {
    bool found = false;     // the directory lists the name
    std::string_view data;  // the entry's bytes, a part of the archive
    std::string fault;      // a Russian line on why the entry cannot be read; "" when data is it
};

// The entry of the name: not found (no fault) when the directory lacks it;
// a fault when the archive is cut short or damaged, the name listed twice,
// the entry compressed or encrypted, or its bytes not those of its CRC.
ZipEntryRead ReadStoredZipEntry(std::string_view zip, std::string_view name);

}  // namespace codecs
