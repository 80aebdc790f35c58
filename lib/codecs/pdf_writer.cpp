// The PDF writer: the page's content stream from the calls, the fonts of the
// code points the texts use, the metadata, then the cross-reference table.
// Every number is written from integers (thousandths where a fraction is
// needed), so the file is the same on every platform.
#include "codecs/pdf_writer.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <string_view>

#include "codecs/deflate.h"
#include "codecs/glyph_rectangles.h"
#include "codecs/run_record_text.h"
#include "codecs/xml_text.h"
#include "raster/surface.h"
#include "text/utf8.h"

namespace codecs {
namespace {

using raster::DrawCall;
using raster::kGlyphSize;
using raster::kSurfaceHeight;
using raster::kSurfaceWidth;

// The fonts' name: what font lists show of them.
constexpr std::string_view kFontName = "PracticumConsole8x8";
// Codes per Type 3 font: one byte each.
constexpr int kFontCodes = 256;
// The row length the content stream is compressed with: a drawing
// operation's usual length, where the matcher finds the operations that
// repeat the one before.
constexpr std::size_t kContentRowBytes = 32;
constexpr long long kGlyphInset = 5;

// A decimal of thousandths, trailing zeros left out (1500 is "1.5"), then
// a blank, appended: written in place, as the content stream holds
// thousands of them.
void AppendThousandths(std::string& out, long long value) {
    char buffer[32];
    char* end = buffer + sizeof buffer;
    char* at = end;
    const bool negative = value < 0;
    unsigned long long magnitude = negative ? 0 - static_cast<unsigned long long>(value) : value;
    int fraction = static_cast<int>(magnitude % 1000);
    magnitude /= 1000;
    if (fraction != 0) {
        int digits = 3;
        while (fraction % 10 == 0) {
            fraction /= 10;
            --digits;
        }
        for (; digits > 0; --digits, fraction /= 10) *--at = static_cast<char>('0' + fraction % 10);
        *--at = '.';
    }
    do {
        *--at = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude > 0);
    if (negative) *--at = '-';
    out.append(at, end);
    out += ' ';
}

std::string Thousandths(long long value) {
    std::string text;
    AppendThousandths(text, value);
    text.pop_back();
    return text;
}

// A whole number and a blank, appended.
void AppendWhole(std::string& out, long long value) { AppendThousandths(out, 1000 * value); }

// Each palette colour as three components of 0..1 with three decimals,
// which 8-bit rendering takes back to the palette's own values.
std::string Components(int colour) {
    const raster::Rgb& rgb = raster::kPalette[static_cast<unsigned>(colour) % raster::kPaletteSize];
    std::string text;
    for (const std::uint8_t channel : {rgb.red, rgb.green, rgb.blue}) {
        if (!text.empty()) text += ' ';
        text += Thousandths((channel * 1000 + 127) / 255);
    }
    return text;
}

// The page's y of the top edge of surface row y: the page's y grows upwards.
long long PageTop(int y) { return kSurfaceHeight - y; }

// The font and code of each code point the texts use, in order of first use.
class FontCodes {
public:
    struct Place {
        int font, code;
    };

    explicit FontCodes(const std::vector<DrawCall>& calls) {
        for (const DrawCall& call : calls) {
            if (call.kind != DrawCall::Kind::text) continue;
            for (std::size_t at = 0; at < call.text.size();) {
                const char32_t c = text::NextCodePoint(call.text, at);
                if (places_.count(c) == 0) {
                    const int n = static_cast<int>(order_.size());
                    places_[c] = {n / kFontCodes, n % kFontCodes};
                    order_.push_back(c);
                }
            }
        }
    }

    Place Of(char32_t c) const { return places_.at(c); }
    int FontCount() const { return static_cast<int>((order_.size() + kFontCodes - 1) / kFontCodes); }
    // The code points of a font, by code.
    std::vector<char32_t> CodePoints(int font) const {
        const auto begin = order_.begin() + font * kFontCodes;
        const auto end = order_.begin() + std::min<std::size_t>(order_.size(), (font + 1) * kFontCodes);
        return {begin, end};
    }

private:
    std::map<char32_t, Place> places_;
    std::vector<char32_t> order_;
};

// The content stream: colours set only when they change.
class Content {
public:
    explicit Content(const FontCodes& fonts) : fonts_(fonts) {}

    void Add(const DrawCall& call) {
        switch (call.kind) {
            case DrawCall::Kind::line: Line(call); break;
            case DrawCall::Kind::pixel:
                Fill(call.colour);
                Rectangle(call.x1, call.y1, 1, 1);
                out_ += "f\n";
                break;
            case DrawCall::Kind::disc: Disc(call); break;
            case DrawCall::Kind::text: Text(call); break;
        }
    }

    const std::string& Stream() const { return out_; }

private:
    void Fill(int colour) {
        if (colour == fill_) return;
        fill_ = colour;
        out_ += Components(colour) + " rg\n";
    }
    void Stroke(int colour) {
        if (colour == stroke_) return;
        stroke_ = colour;
        out_ += Components(colour) + " RG\n";
    }

    // The whole pixels from (x, y), width by height.
    void Rectangle(int x, int y, int width, int height) {
        AppendWhole(out_, x);
        AppendWhole(out_, PageTop(y) - height);
        AppendWhole(out_, width);
        AppendWhole(out_, height);
        out_ += "re\n";
    }

    // A line along a row or a column is the pixels it covers; a slanted one
    // a stroke one pixel wide between the end pixels' centres, square caps
    // reaching their outer edges.
    void Line(const DrawCall& call) {
        if (call.x1 == call.x2 || call.y1 == call.y2) {
            Fill(call.colour);
            Rectangle(std::min(call.x1, call.x2), std::min(call.y1, call.y2), std::abs(call.x2 - call.x1) + 1,
                      std::abs(call.y2 - call.y1) + 1);
            out_ += "f\n";
            return;
        }
        Stroke(call.colour);
        if (!strokeSet_) {
            out_ += "1 w 2 J\n";
            strokeSet_ = true;
        }
        Centre(call.x1, call.y1);
        out_ += "m ";
        Centre(call.x2, call.y2);
        out_ += "l S\n";
    }

    void Centre(int x, int y) {
        AppendThousandths(out_, 1000LL * x + 500);
        AppendThousandths(out_, 1000 * PageTop(y) - 500);
    }

    // A circle about the pixel's centre, of four Bezier quarters, filled and
    // outlined.
    void Disc(const DrawCall& call) {
        if (call.radius < 0) return;
        Fill(call.fillColour);
        Stroke(call.colour);
        if (!strokeSet_) {
            out_ += "1 w 2 J\n";
            strokeSet_ = true;
        }
        const long long cx = 1000LL * call.x1 + 500, cy = 1000 * PageTop(call.y1) - 500;
        const long long r = 1000LL * call.radius, k = 552LL * call.radius;  // 0.552 r: the quarter's handles
        auto point = [this](long long x, long long y) {
            AppendThousandths(out_, x);
            AppendThousandths(out_, y);
        };
        point(cx + r, cy);
        out_ += "m\n";
        point(cx + r, cy + k), point(cx + k, cy + r), point(cx, cy + r);
        out_ += "c\n";
        point(cx - k, cy + r), point(cx - r, cy + k), point(cx - r, cy);
        out_ += "c\n";
        point(cx - r, cy - k), point(cx - k, cy - r), point(cx, cy - r);
        out_ += "c\n";
        point(cx + k, cy - r), point(cx + r, cy - k), point(cx + r, cy);
        out_ += "c\nb\n";
    }

    // The text in runs of one font, each glyph 8 points on from the last;
    // the glyphs' origin is their cell's bottom-left corner.
    void Text(const DrawCall& call) {
        if (call.text.empty()) return;
        Fill(call.colour);
        out_ += "BT\n";
        int font = -1;
        long long x = call.x1;
        std::string codes;
        auto flush = [&] {
            if (codes.empty()) return;
            out_ += "<" + codes + "> Tj\n";
            codes.clear();
        };
        out_ += "1 0 0 1 " + std::to_string(x) + ' ' + std::to_string(PageTop(call.y1) - kGlyphSize) + " Tm\n";
        for (std::size_t at = 0; at < call.text.size();) {
            const FontCodes::Place place = fonts_.Of(text::NextCodePoint(call.text, at));
            if (place.font != font) {
                flush();
                font = place.font;
                out_ += "/F" + std::to_string(font + 1) + ' ' + std::to_string(kGlyphSize) + " Tf\n";
            }
            static constexpr char kHex[] = "0123456789ABCDEF";
            codes += kHex[place.code >> 4];
            codes += kHex[place.code & 15];
        }
        flush();
        out_ += "ET\n";
    }

    const FontCodes& fonts_;
    std::string out_;
    int fill_ = -1, stroke_ = -1;
    bool strokeSet_ = false;
};

// A PDF text string: UTF-16BE after its byte order mark, in hex.
std::string TextString(std::string_view utf8) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string hex = "<FEFF";
    auto unit = [&](unsigned u) {
        for (int shift = 12; shift >= 0; shift -= 4) hex += kHex[(u >> shift) & 15];
    };
    for (std::size_t at = 0; at < utf8.size();) {
        const char32_t c = text::NextCodePoint(utf8, at);
        if (c >= 0x10000) {
            unit(0xD800 + ((c - 0x10000) >> 10));
            unit(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            unit(c);
        }
    }
    return hex + ">";
}

std::string Utf16Hex(char32_t c) {
    std::string utf8;
    // Code points as UTF-8, then the text string's units without its mark.
    if (c < 0x80) {
        utf8 += static_cast<char>(c);
    } else if (c < 0x800) {
        utf8 += static_cast<char>(0xC0 | (c >> 6));
        utf8 += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        utf8 += static_cast<char>(0xE0 | (c >> 12));
        utf8 += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        utf8 += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        utf8 += static_cast<char>(0xF0 | (c >> 18));
        utf8 += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        utf8 += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        utf8 += static_cast<char>(0x80 | (c & 0x3F));
    }
    const std::string string = TextString(utf8);
    return string.substr(5, string.size() - 6);
}

// The objects of the file, each numbered when it is reserved (so that
// objects can name those written after them) and written once, and the
// cross-reference table that ends the file.
class PdfFile {
public:
    PdfFile() : out_("%PDF-1.7\n%\xE2\xE3\xCF\xD3\n") {}

    int Reserve() {
        offsets_.push_back(0);
        return static_cast<int>(offsets_.size());
    }

    int Add(std::string_view body) { return Write(Reserve(), body); }

    int Write(int object, std::string_view body) {
        offsets_[object - 1] = out_.size();
        out_ += std::to_string(object) + " 0 obj\n";
        out_ += body;
        out_ += "\nendobj\n";
        return object;
    }

    // A stream, its dictionary's entries given without the length.
    int WriteStream(int object, std::string_view entries, std::string_view data) {
        std::string body = "<< " + std::string(entries) + (entries.empty() ? "" : " ") + "/Length " +
                           std::to_string(data.size()) + " >>\nstream\n";
        body += data;
        body += "\nendstream";
        return Write(object, body);
    }
    int AddStream(std::string_view entries, std::string_view data) { return WriteStream(Reserve(), entries, data); }

    std::string Finish(int catalog, int info) {
        const std::size_t xref = out_.size();
        out_ += "xref\n0 " + std::to_string(offsets_.size() + 1) + "\n0000000000 65535 f \n";
        for (const std::size_t offset : offsets_) {
            std::string entry = std::to_string(offset);
            out_ += std::string(10 - entry.size(), '0') + entry + " 00000 n \n";
        }
        out_ += "trailer\n<< /Size " + std::to_string(offsets_.size() + 1) + " /Root " + Ref(catalog) + " /Info " +
                Ref(info) + " >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
        return std::move(out_);
    }

    static std::string Ref(int object) { return std::to_string(object) + " 0 R"; }

private:
    std::string out_;
    std::vector<std::size_t> offsets_;
};

// A glyph's drawing in its 8 x 8 glyph space, y upwards from the cell's
// bottom: the advance and bounding box, then its rectangles filled in the
// text's colour, each drawn a two-hundredth of a pixel inside its pixels'
// edges (kGlyphInset thousandths): a renderer that fills every pixel a
// shape touches (poppler without anti-aliasing) then fills exactly the
// glyph's pixels, and one that blends loses a hundredth of an edge pixel.
std::string GlyphProcedure(std::uint16_t glyph) {
    const std::vector<GlyphRectangle> rectangles = GlyphRectangles(raster::GlyphRowsOf(glyph));
    if (rectangles.empty()) return "8 0 0 0 0 0 d1\n";
    std::string proc = "8 0 0 0 8 8 d1\n";
    for (const GlyphRectangle& r : rectangles) {
        AppendThousandths(proc, 1000LL * r.x + kGlyphInset);
        AppendThousandths(proc, 1000LL * (kGlyphSize - r.y - r.height) + kGlyphInset);
        AppendThousandths(proc, 1000LL * r.width - 2 * kGlyphInset);
        AppendThousandths(proc, 1000LL * r.height - 2 * kGlyphInset);
        proc += "re\n";
    }
    return proc + "f\n";
}

// The ToUnicode map of a font's codes.
std::string UnicodeMap(const std::vector<char32_t>& codePoints) {
    std::string map =
        "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
        "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
        "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
        "1 begincodespacerange\n<00> <FF>\nendcodespacerange\n";
    static constexpr char kHex[] = "0123456789ABCDEF";
    for (std::size_t first = 0; first < codePoints.size(); first += 100) {
        const std::size_t end = std::min(codePoints.size(), first + 100);
        map += std::to_string(end - first) + " beginbfchar\n";
        for (std::size_t code = first; code < end; ++code) {
            map += '<';
            map += kHex[code >> 4];
            map += kHex[code & 15];
            map += "> <" + Utf16Hex(codePoints[code]) + ">\n";
        }
        map += "endbfchar\n";
    }
    return map + "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
}

// One Type 3 font of up to 256 code points: its glyph procedures (one per
// glyph, shared by code points drawn alike), the ToUnicode map, the font.
int AddFont(PdfFile& file, const std::vector<char32_t>& codePoints) {
    std::map<std::uint16_t, int> procedures;
    std::string differences = "[0";
    for (const char32_t c : codePoints) {
        const std::uint16_t glyph = raster::GlyphNumber(c);
        if (procedures.count(glyph) == 0) procedures[glyph] = file.AddStream("", GlyphProcedure(glyph));
        differences += " /g" + std::to_string(glyph);
    }
    differences += "]";
    std::string charProcs = "<<";
    for (const auto& [glyph, object] : procedures)
        charProcs += " /g" + std::to_string(glyph) + ' ' + PdfFile::Ref(object);
    charProcs += " >>";
    const int charProcsObject = file.Add(charProcs);
    const int unicode = file.AddStream("", UnicodeMap(codePoints));
    std::string widths = "[";
    for (std::size_t i = 0; i < codePoints.size(); ++i) widths += i == 0 ? "8" : " 8";
    widths += "]";
    return file.Add("<< /Type /Font /Subtype /Type3 /BaseFont /" + std::string(kFontName) +
                    " /FontBBox [0 0 8 8] /FontMatrix [0.125 0 0 0.125 0 0] "
                    "/CharProcs " +
                    PdfFile::Ref(charProcsObject) + " /Encoding << /Type /Encoding /Differences " + differences +
                    " >> /FirstChar 0 /LastChar " + std::to_string(codePoints.size() - 1) + " /Widths " + widths +
                    " /ToUnicode " + PdfFile::Ref(unicode) + " /Resources << >> >>");
}

std::string Xml(std::string_view text) {
    std::string out;
    AppendXmlText(out, text);
    return out;
}

// The XMP packet: the title, the creator, the date and the record of the
// run (its text form, as the other files carry it).
std::string Xmp(const PdfFacts& facts, const std::string& creator) {
    std::string xmp =
        "<?xpacket begin=\"\xEF\xBB\xBF\" id=\"W5M0MpCehiHzreSzNTczkc9d\"?>\n"
        "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\">\n"
        "<rdf:RDF xmlns:rdf=\"http://www.w3.org/1999/02/22-rdf-syntax-ns#\">\n"
        "<rdf:Description rdf:about=\"\" xmlns:dc=\"http://purl.org/dc/elements/1.1/\" "
        "xmlns:xmp=\"http://ns.adobe.com/xap/1.0/\" xmlns:pdf=\"http://ns.adobe.com/pdf/1.3/\" "
        "xmlns:practicum=\"urn:practicum:run-record:1\">\n"
        "<dc:format>application/pdf</dc:format>\n"
        "<dc:title><rdf:Alt><rdf:li xml:lang=\"x-default\">" +
        Xml(facts.title) + "</rdf:li></rdf:Alt></dc:title>\n";
    if (!creator.empty()) xmp += "<xmp:CreatorTool>" + Xml(creator) + "</xmp:CreatorTool>\n";
    xmp += "<xmp:CreateDate>" + IsoTime(facts.created) + "</xmp:CreateDate>\n";
    xmp += "<pdf:Producer>Practicum</pdf:Producer>\n";
    if (facts.record != nullptr)
        xmp += "<practicum:input>" + Xml(RunRecordText(*facts.record)) + "</practicum:input>\n";
    return xmp + "</rdf:Description>\n</rdf:RDF>\n</x:xmpmeta>\n<?xpacket end=\"r\"?>";
}

std::string TwoDigits(int value) {
    std::string digits = std::to_string(value);
    if (digits.size() < 2) digits.insert(digits.begin(), '0');
    return digits;
}

}  // namespace

std::string IsoTime(const LocalTime& t) {
    const int offset = t.utcOffsetMinutes < 0 ? -t.utcOffsetMinutes : t.utcOffsetMinutes;
    return std::to_string(t.year) + '-' + TwoDigits(t.month) + '-' + TwoDigits(t.day) + 'T' + TwoDigits(t.hour) + ':' +
           TwoDigits(t.minute) + ':' + TwoDigits(t.second) + (t.utcOffsetMinutes < 0 ? '-' : '+') +
           TwoDigits(offset / 60) + ':' + TwoDigits(offset % 60);
}

std::string PdfDate(const LocalTime& t) {
    const int offset = t.utcOffsetMinutes < 0 ? -t.utcOffsetMinutes : t.utcOffsetMinutes;
    return "D:" + std::to_string(t.year) + TwoDigits(t.month) + TwoDigits(t.day) + TwoDigits(t.hour) +
           TwoDigits(t.minute) + TwoDigits(t.second) + (t.utcOffsetMinutes < 0 ? '-' : '+') + TwoDigits(offset / 60) +
           '\'' + TwoDigits(offset % 60) + '\'';
}

// The document information: the title, the creator, the date, and the
// record of the run as a text string too.
std::string Information(const PdfFacts& facts, const std::string& creator) {
    std::string info = "<< /Title " + TextString(facts.title);
    if (!creator.empty()) info += " /Creator " + TextString(creator);
    info += " /Producer (Practicum) /CreationDate (" + PdfDate(facts.created) + ")";
    if (facts.record != nullptr) info += " /PracticumInput " + TextString(RunRecordText(*facts.record));
    return info + " >>";
}

std::string EncodePdf(const std::vector<DrawCall>& calls, const PdfFacts& facts) {
    const FontCodes fonts(calls);
    Content content(fonts);
    for (const DrawCall& call : calls) content.Add(call);
    // The black background the surface starts as, then the calls.
    const std::string page = "0 0 0 rg\n0 0 " + std::to_string(kSurfaceWidth) + ' ' + std::to_string(kSurfaceHeight) +
                             " re\nf\n" + content.Stream();
    const std::string creator = facts.record != nullptr ? SoftwareName(*facts.record) : std::string();

    PdfFile file;
    const int catalog = file.Reserve();
    const int pages = file.Reserve();
    const int pageObject = file.Reserve();
    const int metadata = file.AddStream("/Type /Metadata /Subtype /XML", Xmp(facts, creator));
    const int contents = file.AddStream("/Filter /FlateDecode", ZlibCompress(page, kContentRowBytes));
    std::string fontResources;
    for (int font = 0; font < fonts.FontCount(); ++font) {
        fontResources += " /F" + std::to_string(font + 1) + ' ' + PdfFile::Ref(AddFont(file, fonts.CodePoints(font)));
    }
    file.Write(pageObject, "<< /Type /Page /Parent " + PdfFile::Ref(pages) + " /MediaBox [0 0 " +
                               std::to_string(kSurfaceWidth) + ' ' + std::to_string(kSurfaceHeight) +
                               "] /Resources << /Font <<" + fontResources + " >> >> /Contents " +
                               PdfFile::Ref(contents) + " >>");
    file.Write(pages, "<< /Type /Pages /Kids [" + PdfFile::Ref(pageObject) + "] /Count 1 >>");
    file.Write(catalog, "<< /Type /Catalog /Pages " + PdfFile::Ref(pages) + " /Metadata " + PdfFile::Ref(metadata) +
                            " /Lang (ru) >>");
    const int info = file.Add(Information(facts, creator));
    return file.Finish(catalog, info);
}

}  // namespace codecs
