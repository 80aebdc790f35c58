// The record of the run read back from every format a program saves it in,
// without an inflater or an XML parser: round trips through the writers,
// and files that are cut short, damaged, hold two records, none, or are no
// saved file at all.
#include <gtest/gtest.h>
#include <zlib.h>

#include <functional>
#include <string>
#include <vector>

#include "codecs/markup_record.h"
#include "codecs/png_writer.h"
#include "codecs/run_record_text.h"
#include "codecs/saved_record.h"
#include "codecs/svg_writer.h"
#include "codecs/xlsx_writer.h"
#include "codecs/xml_text.h"
#include "codecs/zip_writer.h"
#include "little_endian.h"
#include "record_file.h"

namespace {

using testing_support::Little;
using testing_support::RecordFileBytes;

const base::RunRecord& Record() {
    static const base::RunRecord record{
        "ivpsolve",
        "1.2.3",
        {"--exact"},
        {{"Введите a<b & \"c\" 'd'=", {"0"}}, {"Введите h=", {"0.1", "-2.5e-3"}}, {"Введите y0=", {}}}};
    return record;
}

std::string Escaped(std::string_view text) {
    std::string out;
    codecs::AppendXmlText(out, text);
    return out;
}

struct Format {
    std::string name;
    std::function<std::string(const base::RunRecord*)> encode;
};

const std::vector<Format>& Formats() {
    static const std::vector<Format> formats = [] {
        std::vector<Format> list;
        for (const std::string& format : testing_support::kRecordFormats) {
            list.push_back(
                {format, [format](const base::RunRecord* record) { return RecordFileBytes(format, record); }});
        }
        const std::string report(testing_support::kReportFormat);
        list.push_back({report, [report](const base::RunRecord* record) { return RecordFileBytes(report, record); }});
        return list;
    }();
    return formats;
}

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    return text.replace(text.find(from), from.size(), to);
}

TEST(SavedRecord, EveryFormatGivesBackTheRecordItsWriterPutThere) {
    for (const Format& format : Formats()) {
        SCOPED_TRACE(format.name);
        const codecs::FoundRecord found = codecs::FindSavedRecord(format.encode(&Record()));
        EXPECT_EQ(found.fault, "");
        EXPECT_EQ(found.text, codecs::RunRecordText(Record()));
        EXPECT_EQ(codecs::FindSavedRecord(format.encode(nullptr)).fault, "в файле нет записи прогона");
    }
}

// Every file cut anywhere before its last line end gives no record: the end
// each format marks (IEND, "</svg>", "%%EOF", the ZIP's end record,
// "</html>") is missing, or what comes before it.
TEST(SavedRecord, AFileCutShortAnywhereGivesNone) {
    for (const Format& format : Formats()) {
        SCOPED_TRACE(format.name);
        std::string file = format.encode(&Record());
        const std::size_t whole = file.ends_with('\n') ? file.size() - 1 : file.size();
        for (std::size_t size = 0; size < whole; ++size) {
            const codecs::FoundRecord found = codecs::FindSavedRecord(std::string_view(file).substr(0, size));
            ASSERT_NE(found.fault, "") << "cut to " << size << " of " << file.size() << " bytes";
        }
    }
}

// --- PNG: its chunks, taken apart and put together again with zlib's CRC.

std::uint32_t BigEndian(const std::string& bytes, std::size_t at) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i) value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

std::string BigEndianBytes(std::uint32_t value) {
    std::string bytes;
    for (int shift = 24; shift >= 0; shift -= 8) bytes += static_cast<char>(value >> shift & 0xFF);
    return bytes;
}

std::string Chunk(const std::string& type, const std::string& data) {
    const std::string typed = type + data;
    const auto crc = static_cast<std::uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(typed.data()), typed.size()));
    return BigEndianBytes(static_cast<std::uint32_t>(data.size())) + typed + BigEndianBytes(crc);
}

// The chunks of the PNG: each its type and data.
std::vector<std::pair<std::string, std::string>> Chunks(const std::string& png) {
    std::vector<std::pair<std::string, std::string>> chunks;
    for (std::size_t at = codecs::kPngSignature.size(); at < png.size();) {
        const std::uint32_t length = BigEndian(png, at);
        chunks.emplace_back(png.substr(at + 4, 4), png.substr(at + 8, length));
        at += 12 + length;
    }
    return chunks;
}

// The PNG with each chunk as the change makes it (a chunk made empty in
// type is left out, a second one of the returned list put after it).
std::string PngWith(
    const std::function<std::vector<std::pair<std::string, std::string>>(const std::pair<std::string, std::string>&)>&
        change) {
    std::string png(codecs::kPngSignature);
    for (const auto& chunk : Chunks(RecordFileBytes("png", &Record()))) {
        for (const auto& [type, data] : change(chunk)) png += Chunk(type, data);
    }
    return png;
}

std::string WithByteChanged(std::string bytes, std::size_t at) {
    bytes[at] = static_cast<char>(bytes[at] ^ 0x20);
    return bytes;
}

// The file as the writer makes it with one byte of the chunk of the type
// changed, its CRC as it was.
std::string PngWithChunkByteChanged(const std::string& type) {
    const std::string png = RecordFileBytes("png", &Record());
    return WithByteChanged(png, png.find(type) + 4 + 20);
}

std::string RecordChunkData(std::string_view flagAndMethod, std::string_view rest) {
    return std::string(codecs::kPngRecordKeyword) + '\0' + std::string(flagAndMethod) + std::string(rest);
}

// --- PDF: a file of the given objects with its cross-reference table,
// and updates appended as an incremental save appends them.

std::string Stream(const std::string& entries, const std::string& data) {
    return "<< " + entries + " /Length " + std::to_string(data.size()) + " >>\nstream\n" + data + "\nendstream";
}

std::string Xmp(const std::string& inputs) {
    return "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\">" + inputs + "</x:xmpmeta>";
}

std::string RecordElement() {
    return "<practicum:input>" + Escaped(codecs::RunRecordText(Record())) + "</practicum:input>";
}

// Appends the objects (numbered from first on) and a table of them with a
// trailer of the entries, and a /Prev to the table before when there is one.
std::string WithSection(std::string pdf, int first, const std::vector<std::string>& bodies, std::string trailer) {
    const std::size_t previous = pdf.rfind("startxref");
    if (previous != std::string::npos) trailer += " /Prev " + std::to_string(std::stoul(pdf.substr(previous + 10)));
    std::vector<std::size_t> offsets;
    for (std::size_t i = 0; i < bodies.size(); ++i) {
        offsets.push_back(pdf.size());
        pdf += std::to_string(first + static_cast<int>(i)) + " 0 obj\n" + bodies[i] + "\nendobj\n";
    }
    const std::size_t table = pdf.size();
    pdf += "xref\n0 1\n0000000000 65535 f \n" + std::to_string(first) + " " + std::to_string(bodies.size()) + "\n";
    for (const std::size_t offset : offsets) {
        const std::string digits = std::to_string(offset);
        pdf += std::string(10 - digits.size(), '0') + digits + " 00000 n \n";
    }
    return pdf + "trailer\n<< " + trailer + " >>\nstartxref\n" + std::to_string(table) + "\n%%EOF\n";
}

std::string Pdf(const std::vector<std::string>& bodies, const std::string& trailer = "/Root 1 0 R") {
    return WithSection("%PDF-1.7\n", 1, bodies, trailer);
}

const std::string kCatalog = "<< /Type /Catalog /Metadata 2 0 R >>";

// --- The workbook: archives of the given entries.

std::string SheetWithRecords(int count) {
    std::string sheet =
        "<worksheet><sheetData><row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>Запись прогона</t></is></c>";
    for (int i = 0; i < count; ++i) {
        sheet += "<c t=\"inlineStr\"><is><t xml:space=\"preserve\">" + Escaped(codecs::RunRecordText(Record())) +
                 "</t></is></c>";
    }
    return sheet + "</row></sheetData></worksheet>";
}

std::string Workbook(const std::vector<codecs::ZipEntry>& entries) {
    std::vector<codecs::ZipEntry> all = {{"xl/workbook.xml", "<workbook/>", false}};
    all.insert(all.end(), entries.begin(), entries.end());
    return codecs::EncodeZip(all);
}

const std::string kSheet(codecs::kInputSheetEntry);

void PutLittle(std::string& bytes, std::size_t at, int size, std::uint32_t value) {
    for (int i = 0; i < size; ++i) bytes[at + i] = static_cast<char>(value >> (8 * i) & 0xFF);
}

// The archive as other writers make one: the record sheet's local header
// with an extra field, the first entry's central header with an extra
// field and a comment (the offsets after them moved on).
std::string WithExtras(std::string zip) {
    const std::size_t local = zip.rfind("PK\x03\x04", zip.find(kSheet));
    const std::size_t end = zip.size() - 22;
    PutLittle(zip, local + 28, 2, 4);
    zip.insert(local + 30 + kSheet.size(), "\x01\x00\x00\x00", 4);
    const std::size_t directory = Little(zip, end + 4 + 16, 4) + 4;  // the end record moved on by 4
    PutLittle(zip, end + 4 + 16, 4, static_cast<std::uint32_t>(directory));
    PutLittle(zip, directory + 30, 2, 4);
    PutLittle(zip, directory + 32, 2, 3);
    zip.insert(directory + 46 + Little(zip, directory + 28, 2), std::string("\x02\x00\x00\x00"
                                                                            "abc",
                                                                            7));
    PutLittle(zip, zip.size() - 22 + 12, 4, Little(zip, zip.size() - 22 + 12, 4) + 7);  // the directory's size
    return zip;
}

// The workbook with a 16-bit field of the record sheet's central header
// (at the offset from its start) set to the value.
std::string WithCentralField(std::string zip, std::size_t field, int value) {
    const std::size_t header = zip.rfind("PK\x01\x02", zip.rfind(kSheet));
    zip[header + field] = static_cast<char>(value);
    zip[header + field + 1] = 0;
    return zip;
}

TEST(SavedRecord, OtherContentBesideTheRecordIsPassedOver) {
    const std::string record = codecs::RunRecordText(Record());
    const std::string svg = RecordFileBytes("svg", &Record());
    std::string commented = codecs::EncodeZip({{kSheet, SheetWithRecords(1), true}});
    const std::string comment = std::string("PK\x05\x06", 4) + std::string(26, 'x');
    commented[commented.size() - 2] = static_cast<char>(comment.size());  // the end record's comment length
    commented += comment;
    const struct {
        const char* what;
        std::string file;
    } cases[] = {
        {"PNG text chunks of other keywords", PngWith([](const auto& chunk) {
             std::vector<std::pair<std::string, std::string>> chunks = {chunk};
             if (chunk.first == "IHDR") {
                 chunks.push_back({"iTXt", std::string("practicum-input-old\0\0\0\0\0", 24) + "#practicum-input 1\n"});
                 chunks.push_back({"tEXt", std::string("practicum-input\0x", 17)});
             }
             return chunks;
         })},
        {"an SVG's other metadata, with markup and empty, and an element named alike",
         std::string(svg).insert(svg.find("<metadata>"),
                                 "<metadataset>#practicum-input 1\n</metadataset>\n"
                                 "<metadata id=\"m\"><rdf:RDF/></metadata>\n<metadata id=\"e\"/>")},
        {"an SVG with an XML declaration", "<?xml version=\"1.0\"?>\n" + svg},
        {"a PDF updated incrementally, its catalog in the first table",
         WithSection(Pdf({kCatalog, Stream("/Type /Metadata /Subtype /XML", Xmp(RecordElement()))}), 3,
                     {"<< /Producer (other) >>"}, "/Root 1 0 R /Info 3 0 R")},
        {"a PDF whose update replaces its metadata",
         WithSection(Pdf({kCatalog, Stream("/Type /Metadata", Xmp(""))}), 2,
                     {Stream("/Type /Metadata", Xmp(RecordElement()))}, "/Root 1 0 R")},
        {"a PDF whose update makes a new catalog with new metadata",
         WithSection(Pdf({kCatalog, Stream("/Type /Metadata", Xmp(""))}), 2,
                     {"<< >>", "<< /Type /Catalog /Metadata 4 0 R >>", Stream("/Type /Metadata", Xmp(RecordElement()))},
                     "/Root 3 0 R")},
        {"a PDF stream whose dictionary has keys that begin as /Length and whose line ends in CR LF",
         Pdf({kCatalog,
              Replaced(Stream("/Type /Metadata /Length2 7", Xmp(RecordElement())), "stream\n", "stream\r\n")})},
        {"a workbook with a comment after its directory, a false end record in it", commented},
        {"a workbook with extra fields and a comment in its headers",
         WithExtras(Workbook({{kSheet, SheetWithRecords(1), true}}))},
        {"a workbook whose sheet names the record's first line within a text",
         Workbook({{kSheet, Replaced(SheetWithRecords(1), "<t>Запись прогона</t>", "<t>см. #practicum-input 1</t>"),
                    true}})},
        {"a report in capitals",
         Replaced(Replaced(RecordFileBytes("html", &Record()), "<!DOCTYPE html>", "<!doctype HTML>"), "</html>",
                  "</HTML>")},
    };
    for (const auto& c : cases) {
        const codecs::FoundRecord found = codecs::FindSavedRecord(c.file);
        EXPECT_EQ(found.fault, "") << c.what;
        EXPECT_EQ(found.text, record) << c.what;
    }
}

TEST(SavedRecord, DamagedAndForeignFilesAreRefusedWithTheirReason) {
    const std::string svg = RecordFileBytes("svg", &Record());
    const std::string metadata =
        svg.substr(svg.find("<metadata>"), svg.find("</metadata>") + 11 - svg.find("<metadata>"));
    const std::string xlsx = RecordFileBytes("xlsx", &Record());
    std::string shortDirectory = Workbook({{kSheet, SheetWithRecords(1), true}});
    shortDirectory[shortDirectory.size() - 12] = 9;  // the end record's total of entries
    const struct {
        const char* what;
        std::string file;
        const char* fault;
    } cases[] = {
        {"no bytes", "", "это не файл PNG, SVG, PDF, XLSX или HTML, сохранённый программой"},
        {"a CSV", "x,y\n1,2\n", "это не файл PNG, SVG, PDF, XLSX или HTML, сохранённый программой"},
        {"the PNG signature alone", std::string(codecs::kPngSignature), "файл PNG оборван"},
        {"a PNG chunk longer than the file",
         std::string(codecs::kPngSignature) + BigEndianBytes(0x7FFFFFFF) + "IHDR" + std::string(20, 'x'),
         "файл PNG оборван"},
        {"bytes after a PNG's end", RecordFileBytes("png", &Record()) + "x",
         "файл PNG испорчен: после его конца есть ещё байты"},
        {"a PNG record byte changed", PngWithChunkByteChanged("iTXt"),
         "файл PNG испорчен: не сходится контрольная сумма блока iTXt"},
        {"a PNG picture byte changed", PngWithChunkByteChanged("IDAT"),
         "файл PNG испорчен: не сходится контрольная сумма блока IDAT"},
        {"a PNG chunk type damaged",
         [] {
             std::string png = RecordFileBytes("png", &Record());
             png[png.find("IDAT")] = '\x01';
             return png;
         }(),
         "файл PNG испорчен: не сходится контрольная сумма блока"},  // no type of bytes that are none
        {"a second PNG record", PngWith([](const auto& chunk) {
             std::vector<std::pair<std::string, std::string>> chunks = {chunk};
             if (chunk.first == "iTXt") chunks.push_back(chunk);
             return chunks;
         }),
         "в файле больше одной записи прогона"},
        {"a compressed PNG record", PngWith([](const auto& chunk) {
             if (chunk.first != "iTXt") return std::vector<std::pair<std::string, std::string>>{chunk};
             return std::vector<std::pair<std::string, std::string>>{
                 {"iTXt", RecordChunkData(std::string("\x01\0", 2), std::string("\0\0x\x9C", 4))}};
         }),
         "запись прогона в файле PNG сжата"},
        {"a PNG record without its language's end", PngWith([](const auto& chunk) {
             if (chunk.first != "iTXt") return std::vector<std::pair<std::string, std::string>>{chunk};
             return std::vector<std::pair<std::string, std::string>>{
                 {"iTXt", RecordChunkData(std::string("\0\0", 2), "ru#practicum-input 1\n")}};
         }),
         "файл PNG испорчен: блок записи прогона неполон"},
        {"a PNG record chunk ending at its compression flag", PngWith([](const auto& chunk) {
             if (chunk.first != "iTXt") return std::vector<std::pair<std::string, std::string>>{chunk};
             return std::vector<std::pair<std::string, std::string>>{
                 {"iTXt", RecordChunkData(std::string(1, '\0'), "")}};
         }),
         "файл PNG испорчен: блок записи прогона неполон"},
        {"a second SVG record", std::string(svg).insert(svg.find("<metadata>"), metadata),
         "в файле больше одной записи прогона"},
        {"markup in the SVG record", std::string(svg).insert(svg.find("</metadata>"), "<b/>"),
         "запись прогона в файле испорчена: в ней разметка"},
        {"a character reference in the SVG record", std::string(svg).insert(svg.find("</metadata>"), "&#10;"),
         "запись прогона в файле испорчена: в ней разметка"},
        {"an SVG metadata element not closed", svg.substr(0, svg.find("</metadata>")) + "</svg>\n", "файл оборван"},
        {"a PDF's metadata compressed", Pdf({kCatalog, Stream("/Type /Metadata /Filter /FlateDecode", "x\x9C")}),
         "метаданные файла PDF сжаты: запись прогона так не прочитать"},
        {"a PDF's cross-reference stream",
         "%PDF-1.7\n1 0 obj\n<< /Type /XRef /Filter /FlateDecode /Length 0 >>\nstream\n\nendstream\nendobj\n"
         "startxref\n9\n%%EOF\n",
         "таблица ссылок файла PDF сжата или испорчена: запись прогона так не прочитать"},
        {"a PDF table giving the catalog another object's place",
         [] {
             const std::string pdf = Pdf({kCatalog, Stream("/Type /Metadata", Xmp(RecordElement()))});
             const std::string second = std::to_string(pdf.find("2 0 obj"));
             return Replaced(pdf, "0000000009 00000 n", std::string(10 - second.size(), '0') + second + " 00000 n");
         }(),
         "файл PDF испорчен: каталог не на своём месте"},
        {"a PDF metadata stream longer than the file",
         Pdf({kCatalog, "<< /Type /Metadata /Length 9999 >>\nstream\n" + Xmp(RecordElement()) + "\nendstream"}),
         "файл PDF испорчен: у потока метаданных не та длина"},
        {"a PDF metadata stream shorter than its data",
         Pdf({kCatalog, "<< /Type /Metadata /Length 5 >>\nstream\n" + Xmp(RecordElement()) + "\nendstream"}),
         "файл PDF испорчен: у потока метаданных не та длина"},
        {"a PDF metadata stream whose length is a reference",
         Pdf({kCatalog, "<< /Type /Metadata /Length 3 0 R >>\nstream\n" + Xmp(RecordElement()) + "\nendstream", "10"}),
         "файл PDF испорчен: у потока метаданных не та длина"},
        {"a PDF metadata object that is no stream", Pdf({kCatalog, "<< /Type /Metadata >>"}),
         "файл PDF испорчен: метаданные не поток"},
        {"a PDF without a catalog", Pdf({kCatalog}, "/Size 2"), "файл PDF испорчен: нет каталога"},
        {"a PDF catalog without metadata", Pdf({"<< /Type /Catalog >>"}), "в файле нет записи прогона"},
        {"a PDF table whose /Prev is itself",
         [] {
             std::string pdf = Pdf({kCatalog, Stream("/Type /Metadata", Xmp(RecordElement()))});
             const std::string table = pdf.substr(pdf.rfind("startxref") + 10);
             return pdf.replace(pdf.find("/Root 1 0 R"), 11, "/Root 1 0 R /Prev " + std::to_string(std::stoul(table)));
         }(),
         "файл PDF испорчен: таблица ссылок не на своём месте"},
        {"a PDF table with an entry damaged", Replaced(Pdf({kCatalog}), "0000000009", "x"),
         "файл PDF испорчен: таблица ссылок неполна"},
        {"a PDF record not closed",
         Pdf({kCatalog, Stream("/Type /Metadata", Xmp(Replaced(RecordElement(), "</practicum:input>", "")))}),
         "запись прогона в файле испорчена: в ней разметка"},
        {"a second PDF record", Pdf({kCatalog, Stream("/Type /Metadata", Xmp(RecordElement() + RecordElement()))}),
         "в файле больше одной записи прогона"},
        {"something after the PDF's end", RecordFileBytes("pdf", &Record()) + "x",
         "файл PDF оборван или испорчен в конце"},
        {"a workbook's record byte changed", WithByteChanged(xlsx, xlsx.find("#practicum-input") + 3),
         "файл испорчен: не сходится контрольная сумма части «xl/worksheets/sheet2.xml»"},
        {"a workbook's record sheet compressed", Workbook({{kSheet, SheetWithRecords(1), false}}),
         "часть «xl/worksheets/sheet2.xml» сжата или зашифрована: без распаковки её не прочитать"},
        {"a workbook's record sheet said compressed", WithCentralField(xlsx, 10, 8),
         "часть «xl/worksheets/sheet2.xml» сжата или зашифрована: без распаковки её не прочитать"},
        {"a workbook's record sheet said encrypted", WithCentralField(xlsx, 8, 1),
         "часть «xl/worksheets/sheet2.xml» сжата или зашифрована: без распаковки её не прочитать"},
        {"a workbook's record sheet placed where no header is", WithCentralField(xlsx, 42, 1),
         "файл испорчен: часть «xl/worksheets/sheet2.xml» не на своём месте"},
        {"a workbook's directory past its end record",
         [&] {
             std::string zip = xlsx;
             zip[zip.size() - 5] = '\x7F';  // the directory's offset, high byte
             return zip;
         }(),
         "файл испорчен: оглавление архива не на своём месте"},
        {"a workbook's record sheet twice",
         Workbook({{kSheet, SheetWithRecords(1), true}, {kSheet, SheetWithRecords(1), true}}),
         "файл испорчен: часть «xl/worksheets/sheet2.xml» записана дважды"},
        {"two records in the workbook's sheet", Workbook({{kSheet, SheetWithRecords(2), true}}),
         "в файле больше одной записи прогона"},
        {"a workbook without its record sheet", Workbook({}), "в файле нет записи прогона"},
        {"a workbook's directory shorter than its count", shortDirectory, "файл испорчен: оглавление архива неполно"},
        {"a ZIP's local header alone", "PK\x03\x04", "файл оборван"},
        {"a second record in the report",
         [] {
             std::string html = RecordFileBytes("html", &Record());
             const std::size_t at = html.find("<pre");
             return html.insert(at, html.substr(at, html.find("</pre>") + 7 - at));
         }(),
         "в файле больше одной записи прогона"},
        {"a report cut inside its record",
         RecordFileBytes("html", &Record()).substr(0, RecordFileBytes("html", &Record()).find("</pre>")) + "</html>",
         "файл оборван"},
    };
    for (const auto& c : cases) EXPECT_EQ(codecs::FindSavedRecord(c.file).fault, c.fault) << c.what;
}

}  // namespace
