// The workbook's sheets as written: which fields are numbers, the columns
// past Z, escaped texts, widths by characters, and the second sheet with
// the record of the run, stored so that it reads as it stands.
#include <gtest/gtest.h>
#include <zlib.h>

#include <string>
#include <vector>

#include "codecs/run_record_text.h"
#include "codecs/xlsx_writer.h"

namespace {

// The part of the archive by its name, inflated when compressed (a plain
// walk over the local headers: the writer puts no data descriptors).
std::string Part(const std::string& zip, const std::string& name) {
    auto little = [&](std::size_t at, int size) {
        std::uint32_t value = 0;
        for (int i = size - 1; i >= 0; --i) value = value << 8 | static_cast<unsigned char>(zip[at + i]);
        return value;
    };
    for (std::size_t at = 0; little(at, 4) == 0x04034B50;) {
        const std::size_t compressed = little(at + 18, 4), size = little(at + 22, 4), nameLength = little(at + 26, 2);
        const std::string data = zip.substr(at + 30 + nameLength, compressed);
        if (zip.substr(at + 30, nameLength) == name) {
            if (little(at + 8, 2) == 0) return data;
            std::string out(size, '\0');
            z_stream stream{};
            inflateInit2(&stream, -15);
            stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
            stream.avail_in = static_cast<uInt>(data.size());
            stream.next_out = reinterpret_cast<Bytef*>(out.data());
            stream.avail_out = static_cast<uInt>(out.size());
            inflate(&stream, Z_FINISH);
            inflateEnd(&stream);
            return out;
        }
        at += 30 + nameLength + compressed;
    }
    return "no part " + name;
}

TEST(Xlsx, NumbersTextsAndColumnsOfTheResultsSheet) {
    std::vector<std::string> columns;
    for (int c = 0; c < 28; ++c) columns.push_back("c" + std::to_string(c));
    codecs::ResultTable table(columns);
    std::vector<codecs::ResultTable::Cell> row(28, std::string());
    row[0] = numbers::Extended(1) / numbers::Extended(10);
    row[1] = std::string("7");
    row[2] = std::string("-3");
    row[3] = std::string("007");
    row[4] = std::string("1e3");
    row[5] = std::string("1234567890123456");
    row[6] = std::string("<a&b> \"Линейная\"");
    row[26] = std::string("0");
    row[27] = numbers::Real(-2);
    table.AddRow(row);
    const std::string sheet = Part(codecs::EncodeXlsx(table, nullptr), "xl/worksheets/sheet1.xml");
    const struct {
        const char* what;
        const char* cell;
    } cases[] = {
        {"a number", "<c r=\"A2\"><v>0.1</v></c>"},
        {"a whole number's text", "<c r=\"B2\"><v>7</v></c>"},
        {"a negative whole number's text", "<c r=\"C2\"><v>-3</v></c>"},
        {"a leading zero stays text", "<c r=\"D2\" t=\"inlineStr\"><is><t xml:space=\"preserve\">007</t></is></c>"},
        {"an exponent stays text", "<c r=\"E2\" t=\"inlineStr\"><is><t xml:space=\"preserve\">1e3</t></is></c>"},
        {"sixteen digits stay text", "<c r=\"F2\" t=\"inlineStr\">"},
        {"markup escaped", "<t xml:space=\"preserve\">&lt;a&amp;b&gt; &quot;Линейная&quot;</t>"},
        {"the column after Z", "<c r=\"AA2\"><v>0</v></c>"},
        {"the column after that", "<c r=\"AB2\"><v>-2</v></c>"},
        {"the header bold", "<c r=\"AB1\" s=\"1\" t=\"inlineStr\"><is><t xml:space=\"preserve\">c27</t></is></c>"},
        {"the header frozen", "<pane ySplit=\"1\" topLeftCell=\"A2\" activePane=\"bottomLeft\" state=\"frozen\"/>"},
        // 16 characters (24 bytes of UTF-8) and a margin of two.
        {"widths by characters", "<col min=\"7\" max=\"7\" width=\"18\" customWidth=\"1\"/>"},
        {"narrow columns get the least width", "<col min=\"2\" max=\"2\" width=\"8\" customWidth=\"1\"/>"},
    };
    for (const auto& c : cases) EXPECT_NE(sheet.find(c.cell), std::string::npos) << c.what;
    EXPECT_EQ(sheet.find("<c r=\"H2\""), std::string::npos) << "an empty field gets no cell";
}

TEST(Xlsx, TheInputSheetListsTheDialogueAndHoldsTheRecordAsItStands) {
    const base::RunRecord record{"ivpsolve", "1.0", {"--exact"}, {{"Введите a=", {"0"}}, {"Введите h=", {"0.1"}}}};
    const std::string zip = codecs::EncodeXlsx(codecs::ResultTable({"x"}), &record);
    const std::string sheet = Part(zip, "xl/worksheets/sheet2.xml");
    for (const std::string& text :
         {std::string("Введите a=</t></is></c><c r=\"B2\" t=\"inlineStr\"><is><t xml:space=\"preserve\">0<"),
          std::string("<c r=\"B3\" t=\"inlineStr\"><is><t xml:space=\"preserve\">0.1<"),
          std::string(">ivpsolve (Practicum) 1.0<"), std::string(">--exact<")}) {
        EXPECT_NE(sheet.find(text), std::string::npos) << text;
    }
    EXPECT_NE(zip.find(codecs::RunRecordText(record)), std::string::npos) << "the record is not stored as it stands";
    // Without a record the sheet has its header alone.
    const std::string bare = Part(codecs::EncodeXlsx(codecs::ResultTable({"x"}), nullptr), "xl/worksheets/sheet2.xml");
    EXPECT_EQ(bare.find("<row r=\"2\""), std::string::npos);
}

}  // namespace
