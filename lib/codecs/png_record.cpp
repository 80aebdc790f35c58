// The PNG's chunks from the signature to IEND, the file's last bytes:
// length, type, data and CRC each; a file cut short or a chunk whose CRC
// does not match gives no record, nor does a record chunk compressed or
// without its fields' ends.
#include "codecs/png_record.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "codecs/crc32.h"
#include "codecs/png_writer.h"

namespace codecs {
namespace {

constexpr std::size_t kChunkFrame = 12;  // the length, the type and the CRC

std::uint32_t BigEndian(std::string_view bytes, std::size_t at) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i) value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

// The text of an iTXt chunk's data that starts with the record's keyword
// and its NUL: after the compression flag and method, the language tag and
// the translated keyword, each ended by a NUL. Empty with a fault when the
// text is compressed or a field has no end.
FoundRecord RecordChunkText(std::string_view data) {
    data.remove_prefix(kPngRecordKeyword.size() + 1);
    if (data.size() < 2) return RecordFault("файл PNG испорчен: блок записи прогона неполон");
    if (data[0] != '\0') return RecordFault("запись прогона в файле PNG сжата");
    data.remove_prefix(2);
    for (int field = 0; field < 2; ++field) {
        const std::size_t end = data.find('\0');
        if (end == std::string_view::npos) return RecordFault("файл PNG испорчен: блок записи прогона неполон");
        data.remove_prefix(end + 1);
    }
    return {std::string(data), ""};
}

bool IsChunkType(std::string_view type) {
    for (const char c : type) {
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) return false;
    }
    return true;
}

}  // namespace

FoundRecord FindPngRecord(std::string_view png) {
    if (!png.starts_with(kPngSignature)) return RecordFault("это не файл PNG");
    const std::string keyword = std::string(kPngRecordKeyword) + '\0';
    std::vector<std::string> records;
    for (std::size_t at = kPngSignature.size();;) {
        if (png.size() - at < kChunkFrame || BigEndian(png, at) > png.size() - at - kChunkFrame) {
            return RecordFault("файл PNG оборван");
        }
        const std::uint32_t length = BigEndian(png, at);
        const std::string_view type = png.substr(at + 4, 4);
        const std::string_view data = png.substr(at + 8, length);
        if (Crc32(png.substr(at + 4, 4 + length)) != BigEndian(png, at + 8 + length)) {
            std::string fault = "файл PNG испорчен: не сходится контрольная сумма блока";
            if (IsChunkType(type)) fault.append(" ").append(type);
            return RecordFault(std::move(fault));
        }
        if (type == "iTXt" && data.starts_with(keyword)) {
            FoundRecord record = RecordChunkText(data);
            if (!record.fault.empty()) return record;
            records.push_back(std::move(record.text));
        }
        at += kChunkFrame + length;
        if (type == "IEND") {
            if (at != png.size()) return RecordFault("файл PNG испорчен: после его конца есть ещё байты");
            break;
        }
    }
    return OneRecord(std::move(records));
}

}  // namespace codecs
