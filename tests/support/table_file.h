// The --save CSV files in the tests: a program's table saved for an example,
// read back with an RFC 4180 reader of our own, and the example's numbers
// read as the program's dialogue reads them, so the computation can be run
// directly and each field compared with the value it must read back as.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "console/number_reader.h"
#include "numbers/real.h"

namespace testing_support {

// The records of a CSV text: fields apart by commas, records ended by LF,
// quoted fields with doubled quotes. A malformed text is a test failure.
std::vector<std::vector<std::string>> ParseCsv(const std::string& text);

struct ExampleInput {
    std::string name;   // the file name without .txt
    std::string input;  // its bytes
};
// The examples of examples/ whose name starts with the program's name and "-".
std::vector<ExampleInput> ProgramExamples(const std::string& program);

struct SavedTable {
    int exitCode = -1;
    std::optional<std::string> csv;  // nothing when no file was written
};
// Runs the program on the input with --save of a CSV file in a fresh folder
// (and the extra arguments before it).
SavedTable SaveTable(const std::string& program, const std::string& input,
                     const std::vector<std::string>& extraArgs = {});

// The numbers of an input, read one by one as a dialogue reads them.
class InputNumbers {
public:
    explicit InputNumbers(const std::string& input);
    ~InputNumbers();
    InputNumbers(const InputNumbers&) = delete;
    InputNumbers& operator=(const InputNumbers&) = delete;
    std::int16_t Integer();
    numbers::Real Real();

private:
    class Lines;
    std::unique_ptr<Lines> lines_;
    std::unique_ptr<console::NumberReader> reader_;
};

// Runs the program on the input with a CSV to save and expects the exit code
// and a table of that many rows after its header (rows < 0: no file).
void ExpectSavedRows(const std::string& program, const std::string& input, int exitCode, int rows);

// Whether the programs' reader reads the field as exactly the value.
bool ReadsAs(const std::string& field, numbers::Real value);

}  // namespace testing_support
