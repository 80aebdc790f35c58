// The PDF's objects found through its cross-reference tables (the newest
// first, then each /Prev, as an incremental update leaves them): the
// trailer's /Root, the catalog's /Metadata, the stream of its /Length. A
// file cut short, a table or an object not where the table says, or a
// stream longer than the file gives no record; so does a compressed table
// or metadata stream, which only an inflater could read.
#include "codecs/pdf_record.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace codecs {
namespace {

constexpr std::string_view kSignature = "%PDF-";
constexpr std::string_view kDamaged = "файл PDF испорчен: ";
constexpr std::size_t kLongestNumber = 12;

bool IsWhite(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f' || c == '\0'; }
bool IsDelimiter(char c) { return IsWhite(c) || std::strchr("()<>[]{}/%", c) != nullptr; }

// Reads the PDF's tokens from a place on: blanks, whole numbers, keywords.
class Cursor {
public:
    Cursor(std::string_view bytes, std::size_t at) : bytes_(bytes), at_(at) {}

    void SkipWhite() {
        while (at_ < bytes_.size() && IsWhite(bytes_[at_])) ++at_;
    }
    std::optional<std::uint64_t> Number() {
        SkipWhite();
        std::uint64_t value = 0;
        std::size_t digits = 0;
        for (; at_ < bytes_.size() && bytes_[at_] >= '0' && bytes_[at_] <= '9'; ++at_, ++digits) {
            if (digits == kLongestNumber) return std::nullopt;
            value = value * 10 + static_cast<std::uint64_t>(bytes_[at_] - '0');
        }
        if (digits == 0) return std::nullopt;
        return value;
    }
    // Takes the keyword when it stands next, as a whole word.
    bool Take(std::string_view word) {
        SkipWhite();
        if (!bytes_.substr(at_).starts_with(word)) return false;
        const std::size_t end = at_ + word.size();
        if (end < bytes_.size() && !IsDelimiter(bytes_[end])) return false;
        at_ = end;
        return true;
    }
    std::size_t At() const { return at_; }

private:
    std::string_view bytes_;
    std::size_t at_;
};

struct Reference {
    std::uint64_t object = 0;
};

// Where the key stands in a dictionary's text as a whole name, or npos.
std::size_t KeyAt(std::string_view dictionary, std::string_view key) {
    for (std::size_t at = 0; (at = dictionary.find(key, at)) != std::string_view::npos; at += key.size()) {
        const std::size_t end = at + key.size();
        if (end == dictionary.size() || IsDelimiter(dictionary[end])) return at;
    }
    return std::string_view::npos;
}

// The value of the key when it is a reference ("12 0 R").
std::optional<Reference> KeyReference(std::string_view dictionary, std::string_view key) {
    const std::size_t at = KeyAt(dictionary, key);
    if (at == std::string_view::npos) return std::nullopt;
    Cursor cursor(dictionary, at + key.size());
    const std::optional<std::uint64_t> object = cursor.Number();
    if (!object || !cursor.Number() || !cursor.Take("R")) return std::nullopt;
    return Reference{*object};
}

// The value of the key when it is a whole number. (A reference to one, as
// a stream's length may be, reads as its object's number, which the stream
// then does not end at.)
std::optional<std::uint64_t> KeyNumber(std::string_view dictionary, std::string_view key) {
    const std::size_t at = KeyAt(dictionary, key);
    if (at == std::string_view::npos) return std::nullopt;
    Cursor cursor(dictionary, at + key.size());
    return cursor.Number();
}

// The objects' places by the cross-reference tables, and the trailer's
// catalog: the tables from the newest on, an object's newest place kept.
struct CrossReference {
    std::map<std::uint64_t, std::size_t> offsets;
    std::optional<Reference> root;
    std::string fault;
};

// Reads one table's entries at the cursor, up to its trailer, into the
// places not yet known; false when it is not a table.
bool ReadTableEntries(Cursor& cursor, CrossReference& table) {
    while (!cursor.Take("trailer")) {
        const std::optional<std::uint64_t> first = cursor.Number();
        const std::optional<std::uint64_t> count = cursor.Number();
        if (!first || !count) return false;
        for (std::uint64_t i = 0; i < *count; ++i) {
            const std::optional<std::uint64_t> offset = cursor.Number();
            const bool generation = cursor.Number().has_value();
            const bool inUse = cursor.Take("n");
            if (!offset || !generation || (!inUse && !cursor.Take("f"))) return false;
            if (inUse) table.offsets.emplace(*first + i, *offset);
        }
    }
    return true;
}

CrossReference ReadCrossReference(std::string_view pdf, std::size_t start) {
    CrossReference table;
    std::set<std::size_t> seen;
    for (std::optional<std::uint64_t> section = start; section;) {
        if (*section >= pdf.size() || !seen.insert(*section).second) {
            table.fault = std::string(kDamaged) + "таблица ссылок не на своём месте";
            return table;
        }
        Cursor cursor(pdf, *section);
        if (!cursor.Take("xref")) {
            table.fault = "таблица ссылок файла PDF сжата или испорчена: запись прогона так не прочитать";
            return table;
        }
        if (!ReadTableEntries(cursor, table)) {
            table.fault = std::string(kDamaged) + "таблица ссылок неполна";
            return table;
        }
        const std::size_t end = pdf.find("startxref", cursor.At());
        const std::string_view trailer =
            pdf.substr(cursor.At(), end == std::string_view::npos ? end : end - cursor.At());
        if (!table.root) table.root = KeyReference(trailer, "/Root");
        section = KeyNumber(trailer, "/Prev");
    }
    if (!table.root) table.fault = std::string(kDamaged) + "нет каталога";
    return table;
}

// The file from the object's body on (after "N G obj" at the place the
// table gives), which must end in "endobj".
std::optional<std::string_view> ObjectBody(std::string_view pdf, const CrossReference& table, Reference reference) {
    const auto place = table.offsets.find(reference.object);
    if (place == table.offsets.end() || place->second >= pdf.size()) return std::nullopt;
    Cursor cursor(pdf, place->second);
    if (cursor.Number() != reference.object || !cursor.Number() || !cursor.Take("obj")) return std::nullopt;
    if (pdf.find("endobj", cursor.At()) == std::string_view::npos) return std::nullopt;
    return pdf.substr(cursor.At());
}

// An object's dictionary: its body up to "stream" or "endobj".
std::string_view Dictionary(std::string_view body) {
    return body.substr(0, std::min(body.find("stream"), body.find("endobj")));
}

// The data of a stream object's body: its dictionary's /Length bytes after
// the "stream" line, which "endstream" must follow.
struct StreamData {
    std::string_view data;
    std::string fault;
};
StreamData UncompressedStream(std::string_view body) {
    const std::string_view dictionary = Dictionary(body);
    const std::size_t keyword = dictionary.size();
    if (!body.substr(keyword).starts_with("stream")) return {{}, std::string(kDamaged) + "метаданные не поток"};
    if (KeyAt(dictionary, "/Filter") != std::string_view::npos) {
        return {{}, "метаданные файла PDF сжаты: запись прогона так не прочитать"};
    }
    const std::optional<std::uint64_t> length = KeyNumber(dictionary, "/Length");
    std::size_t start = keyword + 6;
    if (body.substr(start).starts_with("\r\n")) {
        start += 2;
    } else if (body.substr(start).starts_with("\n")) {
        start += 1;
    }
    if (!length || *length > body.size() - start)
        return {{}, std::string(kDamaged) + "у потока метаданных не та длина"};
    Cursor after(body, start + *length);
    if (!after.Take("endstream")) return {{}, std::string(kDamaged) + "у потока метаданных не та длина"};
    return {body.substr(start, *length), ""};
}

// The contents of each <practicum:input> of the XMP packet (of one not
// closed, the rest of the packet, whose markup then refuses it).
std::vector<std::string_view> RecordElements(std::string_view xmp) {
    constexpr std::string_view kOpen = "<practicum:input>", kClose = "</practicum:input>";
    std::vector<std::string_view> contents;
    for (std::size_t at = 0; (at = xmp.find(kOpen, at)) != std::string_view::npos;) {
        at += kOpen.size();
        const std::size_t end = std::min(xmp.find(kClose, at), xmp.size());
        contents.push_back(xmp.substr(at, end - at));
        at = end;
    }
    return contents;
}

// Where the last table begins: the number after the last "startxref",
// which only "%%EOF" and blanks may follow.
std::optional<std::uint64_t> LastTableStart(std::string_view pdf) {
    const std::size_t at = pdf.rfind("startxref");
    if (at == std::string_view::npos) return std::nullopt;
    Cursor cursor(pdf, at + 9);
    const std::optional<std::uint64_t> start = cursor.Number();
    if (!start || !cursor.Take("%%EOF")) return std::nullopt;
    cursor.SkipWhite();
    if (cursor.At() != pdf.size()) return std::nullopt;
    return start;
}

}  // namespace

FoundRecord FindPdfRecord(std::string_view pdf) {
    if (!pdf.starts_with(kSignature)) return RecordFault("это не файл PDF");
    const std::optional<std::uint64_t> start = LastTableStart(pdf);
    if (!start) return RecordFault("файл PDF оборван или испорчен в конце");
    const CrossReference table = ReadCrossReference(pdf, *start);
    if (!table.fault.empty()) return RecordFault(table.fault);
    const std::optional<std::string_view> catalog = ObjectBody(pdf, table, *table.root);
    if (!catalog) return RecordFault(std::string(kDamaged) + "каталог не на своём месте");
    const std::optional<Reference> metadata = KeyReference(Dictionary(*catalog), "/Metadata");
    if (!metadata) return RecordFault("в файле нет записи прогона");
    const std::optional<std::string_view> body = ObjectBody(pdf, table, *metadata);
    if (!body) return RecordFault(std::string(kDamaged) + "метаданные не на своём месте");
    const StreamData stream = UncompressedStream(*body);
    if (!stream.fault.empty()) return RecordFault(stream.fault);
    return OneEscapedRecord(RecordElements(stream.data));
}

}  // namespace codecs
