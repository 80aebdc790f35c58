// The CSV file of a result table, exactly: the header first, LF line ends,
// quotes only around fields with a comma, a quote or a line end, numbers in
// their shortest form; and read back by the tests' own CSV reader.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "codecs/csv_writer.h"
#include "table_file.h"

namespace {

TEST(ResultTableCsv, WritesTheHeaderThenEachRowQuotingOnlyWhatNeedsIt) {
    codecs::ResultTable table({"kind", "name", "formula", "A"});
    table.AddRow({"1", "Линейная", "y=2.000x+1.000", numbers::Real(2)});
    table.AddRow({"2", "a, b", "say \"hi\"", numbers::Extended(-1) / numbers::Extended(2)});
    table.AddRow({"3", "two\nlines", "", numbers::Extended(1) / numbers::Extended(10)});
    const std::string csv = codecs::EncodeCsv(table);
    EXPECT_EQ(csv,
              "kind,name,formula,A\n"
              "1,Линейная,y=2.000x+1.000,2\n"
              "2,\"a, b\",\"say \"\"hi\"\"\",-0.5\n"
              "3,\"two\nlines\",,0.1\n");
    EXPECT_EQ(testing_support::ParseCsv(csv),
              (std::vector<std::vector<std::string>>{{"kind", "name", "formula", "A"},
                                                     {"1", "Линейная", "y=2.000x+1.000", "2"},
                                                     {"2", "a, b", "say \"hi\"", "-0.5"},
                                                     {"3", "two\nlines", "", "0.1"}}));
    EXPECT_EQ(codecs::EncodeCsv(codecs::ResultTable({"x", "y"})), "x,y\n");
}

}  // namespace
