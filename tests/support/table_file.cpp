// The CSV reader, the example inputs and their numbers.
#include "table_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>

#include "program_run.h"
#include "random_input.h"
#include "test_files.h"

namespace testing_support {

// Walks the bytes once with two flags: quoted while inside quotes, fieldStarted once the current
// field has had an opening quote or a character. ADD_FAILURE marks the test failed but does not
// stop the parse, so the records completed so far are still returned. For example, the line
// a,"b""c" gives one record with the fields a and b"c.
std::vector<std::vector<std::string>> ParseCsv(const std::string& text) {
    std::vector<std::vector<std::string>> records;
    std::vector<std::string> record;
    std::string field;
    bool quoted = false;
    bool fieldStarted = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quoted) {
            // The doubled quote has to be tried before the closing one, or the first quote of the
            // pair would end the field.
            if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
                field += '"';
                ++i;
            } else if (c == '"') {
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == '"' && !fieldStarted) {
            quoted = true;
            // Set even though no character has been added yet, so that a later quote in the same
            // field cannot open it again.
            fieldStarted = true;
        } else if (c == ',' || c == '\n') {
            // A separator ends a field even if nothing was in it: a,,b gives three fields, and a
            // blank line gives a record of one empty field.
            record.push_back(std::move(field));
            field.clear();
            fieldStarted = false;
            if (c == '\n') records.push_back(std::move(record)), record.clear();
        } else {
            if (c == '"' || c == '\r') ADD_FAILURE() << "a bare " << (c == '"' ? "quote" : "CR") << " in the CSV";
            field += c;
            fieldStarted = true;
        }
    }
    // The check of record catches a text that stops right after a comma, when no new field has
    // begun. An empty text passes and gives no records.
    if (quoted || fieldStarted || !record.empty()) ADD_FAILURE() << "the CSV does not end with a line end";
    return records;
}

std::vector<ExampleInput> ProgramExamples(const std::string& program) {
    std::vector<ExampleInput> examples;
    for (const auto& entry : std::filesystem::directory_iterator(PRACTICUM_SOURCE_DIR "/examples")) {
        const std::string name = entry.path().stem().string();
        // The dash keeps out a program whose name merely begins the same way: "fit" takes
        // fit-1.txt but not fitter-1.txt.
        if (name.starts_with(program + "-")) examples.push_back({name, ReadFile(entry.path())});
    }
    // A directory is listed in no particular order, so sorting makes the order the same on each
    // run.
    std::sort(examples.begin(), examples.end(),
              [](const ExampleInput& a, const ExampleInput& b) { return a.name < b.name; });
    return examples;
}

SavedTable SaveTable(const std::string& program, const std::string& input, const std::vector<std::string>& extraArgs) {
    const TemporaryFolder folder;
    const std::filesystem::path csv = folder.path() / "table.csv";
    std::vector<std::string> args = extraArgs;
    args.insert(args.end(), {"--save", csv.string()});
    const ProgramRun run = RunProgramWithArgs(program, input, args);
    SavedTable saved;
    saved.exitCode = run.exitCode;
    if (std::filesystem::exists(csv)) saved.csv = ReadFile(csv);
    return saved;
}

void ExpectSavedRows(const std::string& program, const std::string& input, int exitCode, int rows) {
    const SavedTable saved = SaveTable(program, input);
    EXPECT_EQ(saved.exitCode, exitCode) << program << " on " << Printable(input);
    EXPECT_EQ(saved.csv.has_value(), rows >= 0) << program << " on " << Printable(input);
    if (saved.csv) {
        // The header is a record too: 3 rows are expected as 4 records.
        EXPECT_EQ(ParseCsv(*saved.csv).size(), rows + 1u) << program << " on " << Printable(input);
    }
}

class InputNumbers::Lines : public console::LineSource {
public:
    explicit Lines(const std::string& input) : stream_(input) {}
    std::optional<std::string> NextLine() override {
        std::string line;
        // A last line without a line end is still handed out; after it comes nullopt.
        if (!std::getline(stream_, line)) return std::nullopt;
        return line;
    }

private:
    std::istringstream stream_;
};

// The reader is built on *lines_, which works because lines_ is declared first and so is
// initialised first and destroyed last.
InputNumbers::InputNumbers(const std::string& input)
    : lines_(std::make_unique<Lines>(input)), reader_(std::make_unique<console::NumberReader>(*lines_)) {}

// Defined here, where Lines is a complete type, as unique_ptr needs to delete it.
InputNumbers::~InputNumbers() = default;

std::int16_t InputNumbers::Integer() {
    const console::IntegerRead read = reader_->ReadInteger();
    // A bad token fails the test, but the value is returned all the same and the caller goes on.
    EXPECT_NE(read.status, console::ReadStatus::badToken);
    return read.value;
}

numbers::Real InputNumbers::Real() {
    const console::RealRead read = reader_->ReadReal();
    EXPECT_NE(read.status, console::ReadStatus::badToken);
    return read.value;
}

bool ReadsAs(const std::string& field, numbers::Real value) {
    const auto read = console::ParseRealToken(field);
    if (!read || read->fault != numbers::ArithmeticFault::none || !numbers::FitsReal(read->value)) return false;
    // The parsed number is first rounded to Real, then both are compared by their fields in the
    // extended format, not by a numeric comparison.
    return numbers::Extended(numbers::Real(read->value)).Fields() == numbers::Extended(value).Fields();
}

}  // namespace testing_support
