// The PDF writer's own choices, read from the file as written: the dates,
// the cross-reference table, each kind of call in the content stream, fonts
// past 256 code points, the Unicode map, and the metadata with the record.
// (The whole file as readers see it: tests/codecs/saved_files_test.mjs.)
#include <gtest/gtest.h>
#include <zlib.h>

#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "codecs/pdf_writer.h"
#include "codecs/run_record_text.h"

namespace {

using raster::DrawCall;

TEST(Pdf, DatesInBothForms) {
    const struct {
        codecs::LocalTime time;
        const char* pdf;
        const char* iso;
    } cases[] = {
        {{2024, 1, 31, 9, 5, 0, 180}, "D:20240131090500+03'00'", "2024-01-31T09:05:00+03:00"},
        {{1999, 12, 1, 23, 59, 59, -210}, "D:19991201235959-03'30'", "1999-12-01T23:59:59-03:30"},
        {{2030, 6, 15, 0, 0, 7, 0}, "D:20300615000007+00'00'", "2030-06-15T00:00:07+00:00"},
        {{2030, 6, 15, 12, 0, 0, 345}, "D:20300615120000+05'45'", "2030-06-15T12:00:00+05:45"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(codecs::PdfDate(c.time), c.pdf);
        EXPECT_EQ(codecs::IsoTime(c.time), c.iso);
    }
}

DrawCall Call(DrawCall::Kind kind, int x1, int y1, int x2, int y2, int colour, std::string text = "") {
    DrawCall call;
    call.kind = kind;
    call.x1 = static_cast<std::int16_t>(x1);
    call.y1 = static_cast<std::int16_t>(y1);
    call.x2 = static_cast<std::int16_t>(x2);
    call.y2 = static_cast<std::int16_t>(y2);
    call.colour = colour;
    call.text = std::move(text);
    return call;
}

// The stream of the object, inflated when it is compressed.
std::string Stream(const std::string& pdf, int object) {
    const std::size_t at = pdf.find("\n" + std::to_string(object) + " 0 obj\n");
    const std::size_t begin = pdf.find("stream\n", at) + 7;
    const std::string data = pdf.substr(begin, pdf.find("\nendstream", begin) - begin);
    if (pdf.substr(at, begin - at).find("/FlateDecode") == std::string::npos) return data;
    std::string out(1 << 20, '\0');
    uLongf size = out.size();
    uncompress(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(data.data()), data.size());
    out.resize(size);
    return out;
}

// The facts of a chart that has only its title.
codecs::PdfFacts Titled(std::string title) {
    codecs::PdfFacts facts;
    facts.title = std::move(title);
    return facts;
}

int ContentsObject(const std::string& pdf) {
    std::smatch m;
    std::regex_search(pdf, m, std::regex("/Contents (\\d+) 0 R"));
    return std::stoi(m[1]);
}

TEST(Pdf, EveryObjectIsWhereTheTableSays) {
    const std::string pdf = codecs::EncodePdf({Call(DrawCall::Kind::text, 0, 0, 0, 0, 15, "x")}, Titled("t"));
    ASSERT_TRUE(pdf.starts_with("%PDF-1.7\n"));
    const std::size_t xref = std::stoul(pdf.substr(pdf.rfind("startxref\n") + 10));
    ASSERT_EQ(pdf.substr(xref, 5), "xref\n");
    const int count = std::stoi(pdf.substr(xref + 7));
    EXPECT_NE(pdf.find("/Size " + std::to_string(count) + " "), std::string::npos);
    for (int object = 1; object < count; ++object) {
        const std::size_t offset = std::stoul(pdf.substr(xref + 9 + 20 * object + 1, 10));  // after "0 N\n" and entry 0
        EXPECT_EQ(pdf.substr(offset, std::to_string(object).size() + 6), std::to_string(object) + " 0 obj") << object;
    }
    EXPECT_TRUE(pdf.ends_with("%%EOF\n"));
}

TEST(Pdf, EachKindOfCallInTheContentStream) {
    DrawCall disc = Call(DrawCall::Kind::disc, 100, 120, 0, 0, 15);
    disc.radius = 3;
    disc.fillColour = 4;
    DrawCall noDisc = disc;
    noDisc.radius = -1;
    noDisc.x1 = 300;
    const std::vector<DrawCall> calls = {
        Call(DrawCall::Kind::line, 10, 20, 10, 30, 9),   // a column: pixels 10, 20..30
        Call(DrawCall::Kind::line, 40, 5, 30, 5, 9),     // a row, drawn right to left, same colour
        Call(DrawCall::Kind::line, 7, 7, 7, 7, 2),       // a point
        Call(DrawCall::Kind::line, 0, 0, 639, 479, 14),  // slanted
        Call(DrawCall::Kind::pixel, 5, 6, 0, 0, 2),         disc, noDisc,
        Call(DrawCall::Kind::text, 16, 24, 0, 0, 14, "Ж "),
    };
    const std::string pdf = codecs::EncodePdf(calls, Titled("t"));
    const std::string content = Stream(pdf, ContentsObject(pdf));
    const struct {
        const char* what;
        const char* operations;
    } cases[] = {
        {"the black page", "0 0 0 rg\n0 0 640 480 re\nf\n"},
        {"a column as its pixels", "0.333 0.333 1 rg\n10 449 1 11 re\nf\n"},
        {"a row as its pixels, the colour not set again", "f\n30 474 11 1 re\nf\n"},
        {"a point as its pixel", "0 0.667 0 rg\n7 472 1 1 re\nf\n"},
        {"a slanted line between the pixel centres", "1 1 0.333 RG\n1 w 2 J\n0.5 479.5 m 639.5 0.5 l S\n"},
        {"a pixel", "5 473 1 1 re\nf\n"},
        {"a disc about the pixel's centre",
         "0.667 0 0 rg\n1 1 1 RG\n103.5 359.5 m\n103.5 361.156 102.156 362.5 100.5 362.5 c\n"},
        {"a text from its cell's bottom-left corner", "1 1 0.333 rg\nBT\n1 0 0 1 16 448 Tm\n/F1 8 Tf\n<0001> Tj\nET\n"},
    };
    for (const auto& c : cases) EXPECT_NE(content.find(c.operations), std::string::npos) << c.what << "\n" << content;
    EXPECT_EQ(content.find("300.5"), std::string::npos) << "a disc of negative radius is drawn";
    // The map gives each code its character: Ж, then the blank.
    EXPECT_NE(pdf.find("<00> <0416>\n<01> <0020>\n"), std::string::npos);
}

TEST(Pdf, CodePointsPastAFontsCodesGoToTheNextFont) {
    std::string many;
    for (char32_t c = 0x400; c < 0x400 + 300; ++c) {
        many += static_cast<char>(0xC0 | (c >> 6));
        many += static_cast<char>(0x80 | (c & 0x3F));
    }
    const std::string pdf = codecs::EncodePdf({Call(DrawCall::Kind::text, 0, 100, 0, 0, 15, many)}, Titled("t"));
    const std::string content = Stream(pdf, ContentsObject(pdf));
    EXPECT_NE(content.find("/F1 8 Tf\n<00"), std::string::npos);
    EXPECT_NE(content.find("FF> Tj\n/F2 8 Tf\n<00"), std::string::npos) << content.substr(0, 100);
    EXPECT_NE(pdf.find("/Font << /F1 "), std::string::npos);
    EXPECT_NE(pdf.find(" /F2 "), std::string::npos);
    EXPECT_NE(pdf.find("/LastChar 43 "), std::string::npos) << "the second font holds the last 44";
    // U+052B, the last, is code 43 of the second font.
    EXPECT_NE(pdf.find("<2B> <052B>"), std::string::npos);
}

TEST(Pdf, TheMetadataGivesTheTitleCreatorDateAndRecord) {
    const base::RunRecord record{"ivpsolve", "1.0", {}, {{"Введите a<b=", {"0"}}}};
    const std::string pdf = codecs::EncodePdf({}, {"Решение", &record, {2024, 1, 31, 9, 5, 0, 180}});
    for (const std::string& text :
         {std::string("/Title <FEFF0420043504480435043D04380435> /Creator <FEFF"), std::string("/Producer (Practicum)"),
          std::string("/CreationDate (D:20240131090500+03'00')"),
          std::string("<xmp:CreateDate>2024-01-31T09:05:00+03:00<"),
          std::string("<xmp:CreatorTool>ivpsolve (Practicum) 1.0<"),
          std::string("<practicum:input>#practicum-input 1\n#program ivpsolve\n#version 1.0\n#? Введите a&lt;b=\n0\n<"),
          std::string("/Type /Metadata /Subtype /XML /Length")}) {
        EXPECT_NE(pdf.find(text), std::string::npos) << text;
    }
    // Without a record: no creator and no record, the rest as before.
    const std::string bare = codecs::EncodePdf({}, Titled("t"));
    EXPECT_EQ(bare.find("/Creator"), std::string::npos);
    EXPECT_EQ(bare.find("practicum:input>"), std::string::npos);
}

}  // namespace
