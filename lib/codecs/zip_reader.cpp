// The ZIP's end record (searched back from the end, past a comment of up
// to 64 KB), the central directory's entries, the local header of the one
// asked for and its data; every place checked to lie in the archive.
#include "codecs/zip_reader.h"

#include <cstdint>

#include "codecs/crc32.h"

namespace codecs {
namespace {

constexpr std::string_view kEndSignature = "PK\x05\x06";
constexpr std::string_view kCentralSignature = "PK\x01\x02";
constexpr std::string_view kLocalSignature = "PK\x03\x04";
constexpr std::size_t kEndBytes = 22, kCentralBytes = 46, kLocalBytes = 30;
constexpr std::size_t kLongestComment = 0xFFFF;
constexpr std::uint32_t kEncrypted = 1;

std::uint32_t Little(std::string_view bytes, std::size_t at, int size) {
    std::uint32_t value = 0;
    for (int i = size - 1; i >= 0; --i) value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

ZipEntryRead Fault(std::string fault) { return {true, {}, std::move(fault)}; }

constexpr std::string_view kDamaged = "файл испорчен: ";

std::string Part(std::string_view name) { return "часть «" + std::string(name) + "»"; }

// The place of the end record, or npos.
std::size_t EndRecordAt(std::string_view zip) {
    if (zip.size() < kEndBytes) return std::string_view::npos;
    const std::size_t last = zip.size() - kEndBytes;
    const std::size_t first = last > kLongestComment ? last - kLongestComment : 0;
    for (std::size_t at = last + 1; at-- > first;) {
        if (zip.substr(at, 4) == kEndSignature && at + kEndBytes + Little(zip, at + 20, 2) == zip.size()) return at;
    }
    return std::string_view::npos;
}

// The data of the entry whose local header is at offset, of the size the
// directory gives, checked against the CRC.
ZipEntryRead LocalData(std::string_view zip, std::string_view name, std::size_t offset, std::uint32_t size,
                       std::uint32_t crc) {
    if (offset > zip.size() || zip.size() - offset < kLocalBytes || zip.substr(offset, 4) != kLocalSignature) {
        return Fault(std::string(kDamaged) + Part(name) + " не на своём месте");
    }
    const std::size_t start = offset + kLocalBytes + Little(zip, offset + 26, 2) + Little(zip, offset + 28, 2);
    if (start > zip.size() || zip.size() - start < size) return Fault(std::string(kDamaged) + Part(name) + " оборвана");
    const std::string_view data = zip.substr(start, size);
    if (Crc32(data) != crc)
        return Fault(std::string(kDamaged) + "не сходится контрольная сумма части «" + std::string(name) + "»");
    return {true, data, ""};
}

}  // namespace

ZipEntryRead ReadStoredZipEntry(std::string_view zip, std::string_view name) {
    const std::size_t end = EndRecordAt(zip);
    if (end == std::string_view::npos) return Fault("файл оборван");
    const std::size_t count = Little(zip, end + 10, 2);
    const std::size_t directory = Little(zip, end + 16, 4);
    if (directory > end) return Fault(std::string(kDamaged) + "оглавление архива не на своём месте");
    ZipEntryRead entry;
    for (std::size_t i = 0, at = directory; i < count; ++i) {
        if (end - at < kCentralBytes || zip.substr(at, 4) != kCentralSignature) {
            return Fault(std::string(kDamaged) + "оглавление архива неполно");
        }
        const std::size_t nameBytes = Little(zip, at + 28, 2);
        const std::size_t next = at + kCentralBytes + nameBytes + Little(zip, at + 30, 2) + Little(zip, at + 32, 2);
        if (next > end) return Fault(std::string(kDamaged) + "оглавление архива неполно");
        if (zip.substr(at + kCentralBytes, nameBytes) == name) {
            if (entry.found) return Fault(std::string(kDamaged) + Part(name) + " записана дважды");
            const std::uint32_t method = Little(zip, at + 10, 2), size = Little(zip, at + 20, 4);
            if ((Little(zip, at + 8, 2) & kEncrypted) != 0 || method != 0 || Little(zip, at + 24, 4) != size) {
                return Fault(Part(name) + " сжата или зашифрована: без распаковки её не прочитать");
            }
            entry = LocalData(zip, name, Little(zip, at + 42, 4), size, Little(zip, at + 16, 4));
            if (!entry.fault.empty()) return entry;
        }
        at = next;
    }
    return entry;
}

}  // namespace codecs
