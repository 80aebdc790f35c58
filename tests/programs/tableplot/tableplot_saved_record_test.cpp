// The record of the run in every file tableplot saves, read back as a
// reader without an inflater or an XML parser would: the PNG's iTXt chunk,
// the SVG's <metadata>, the PDF's XMP stream and the workbook's stored
// second sheet all hold the same record of this program and version, and
// the CSV none.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "codecs/run_record_text.h"
#include "png_decoder.h"
#include "program_run.h"
#include "test_files.h"

namespace {

std::string Unescaped(std::string text) {
    const std::pair<std::string, std::string> entities[] = {
        {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&amp;", "&"}};
    for (const auto& [entity, character] : entities) {
        for (std::size_t at = 0; (at = text.find(entity, at)) != std::string::npos; at += character.size()) {
            text.replace(at, entity.size(), character);
        }
    }
    return text;
}

// The text between the first `begin` and the `end` after it.
std::string Between(const std::string& bytes, const std::string& begin, const std::string& end) {
    const std::size_t at = bytes.find(begin);
    if (at == std::string::npos) return "";
    const std::size_t from = at + begin.size();
    return bytes.substr(from, bytes.find(end, from) - from);
}

TEST(SavedRecord, EveryFileButTheCsvCarriesTheSameRecord) {
    const testing_support::TemporaryFolder folder;
    std::vector<std::string> saves;
    for (const char* name : {"chart.png", "chart.svg", "chart.pdf", "table.xlsx", "table.csv"}) {
        saves.push_back("--save");
        saves.push_back((folder.path() / name).string());
    }
    const std::string input =
        testing_support::ReadFile(std::filesystem::path(PRACTICUM_SOURCE_DIR) / "examples" / "tableplot-squares.txt");
    ASSERT_EQ(testing_support::RunProgramWithArgs("tableplot", input, saves).exitCode, 0);
    auto read = [&](const char* name) { return testing_support::ReadFile(folder.path() / name); };

    const auto png = testing_support::DecodePng(read("chart.png"));
    ASSERT_TRUE(png.has_value());
    ASSERT_EQ(png->texts.size(), 2u);
    const std::string keyword("practicum-input\0\0\0\0\0", 20);
    EXPECT_EQ(png->texts[0].first, "iTXt");
    ASSERT_TRUE(png->texts[0].second.starts_with(keyword));
    EXPECT_EQ(png->texts[1],
              (std::pair<std::string, std::string>(
                  "tEXt", std::string("Software\0tableplot (Practicum) ", 31) + PRACTICUM_VERSION_TEXT)));
    const struct {
        const char* file;
        std::string record;
    } records[] = {
        {"chart.png", png->texts[0].second.substr(keyword.size())},
        {"chart.svg", Unescaped(Between(read("chart.svg"), "<metadata>", "</metadata>"))},
        {"chart.pdf", Unescaped(Between(read("chart.pdf"), "<practicum:input>", "</practicum:input>"))},
        {"table.xlsx", Unescaped(std::string(codecs::kRunRecordFirstLine) +
                                 Between(read("table.xlsx"), std::string(codecs::kRunRecordFirstLine), "</t>"))},
    };
    std::istringstream typed(input);
    std::vector<std::string> tokens;
    for (std::string token; typed >> token;) tokens.push_back(token);
    for (const auto& r : records) {
        SCOPED_TRACE(r.file);
        EXPECT_EQ(r.record, records[0].record);
        const codecs::ParsedRunRecord parsed = codecs::ParseRunRecordText(r.record);
        EXPECT_EQ(parsed.fault, "");
        EXPECT_EQ(parsed.record.program, "tableplot");
        EXPECT_EQ(parsed.record.version, PRACTICUM_VERSION_TEXT);
        // Once the dialogue is recorded, its values are the tokens piped in.
        std::vector<std::string> values;
        for (const base::DialogueAnswer& answer : parsed.record.answers) {
            values.insert(values.end(), answer.values.begin(), answer.values.end());
        }
        if (!parsed.record.answers.empty()) {
            EXPECT_EQ(values, tokens);
        }
    }
    EXPECT_EQ(read("table.csv").find('#'), std::string::npos);
}

TEST(SavedRecord, AWorkbookAloneIsWrittenWithItsTable) {
    // No CSV asks for the table here: the workbook alone must.
    const testing_support::TemporaryFolder folder;
    const std::string book = (folder.path() / "table.xlsx").string();
    const std::string input =
        testing_support::ReadFile(std::filesystem::path(PRACTICUM_SOURCE_DIR) / "examples" / "tableplot-squares.txt");
    ASSERT_EQ(testing_support::RunProgramWithArgs("tableplot", input, {"--save", book}).exitCode, 0);
    EXPECT_TRUE(testing_support::ReadFile(book).starts_with("PK\x03\x04"));
}

}  // namespace
