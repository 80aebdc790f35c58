// The reading rules of the dialogues, on lines given by the test.
#include <gtest/gtest.h>

#include <deque>
#include <string>

#include "console/number_reader.h"
#include "long_double_values.h"

namespace {

using console::NumberReader;
using console::ReadStatus;

// Checks how text becomes numbers at two levels: ParseRealToken and ParseIntegerToken on single
// tokens, and NumberReader on whole lines. The reader tests put their input in a Lines source,
// from which the reader pulls a line when it has no token left; NextLine hands the lines out in
// order and then reports the end with an empty optional. Reads consume the input, so the
// expectations within a test depend on their order, and reading the same text again takes a fresh
// source.
class Lines : public console::LineSource {
public:
    explicit Lines(std::deque<std::string> lines) : lines_(std::move(lines)) {}
    std::optional<std::string> NextLine() override {
        // Counted before the check for an empty queue, so a request at the end of input counts
        // too.
        ++linesTaken;
        if (lines_.empty()) return std::nullopt;
        std::string line = lines_.front();
        lines_.pop_front();
        return line;
    }
    int linesTaken = 0;

private:
    std::deque<std::string> lines_;
};

TEST(ParseRealToken, AcceptedForms) {
    const struct {
        const char* token;
        long double value;
    } cases[] = {{"1.5", 1.5L},    {".5", 0.5L},    {"5.", 5.0L},     {"+5", 5.0L}, {"-5", -5.0L},
                 {"1e3", 1000.0L}, {"1E-2", 0.01L}, {".", 0.0L},      {"-.", 0.0L}, {".e5", 0.0L},
                 {"+.E-3", 0.0L},  {"0", 0.0L},     {"2.5e+1", 25.0L}};
    for (const auto& c : cases) {
        const auto value = console::ParseRealToken(c.token);
        ASSERT_TRUE(value) << c.token;
        EXPECT_EQ(value->fault, numbers::ArithmeticFault::none) << c.token;
        EXPECT_EQ(value->value, Ext(c.value)) << c.token;  // 0.01 rounded to 64 bits
    }
}

TEST(ParseRealToken, RejectedForms) {
    for (const char* token :
         {"1,5", "1e", "1e+", "e5", "+", "-", "", "1.5.2", "0x10", "inf", "nan", "1 ", "--1", "$10", "5a", "1e5.0"}) {
        EXPECT_FALSE(console::ParseRealToken(token)) << token;
    }
}

TEST(ParseIntegerToken, DecimalHexAndLow16Bits) {
    const struct {
        const char* token;
        int value;
    } cases[] = {{"5", 5},           {"-5", -5},        {"+7", 7},        {"70000", 4464},   {"$10", 16},
                 {"$ff", 255},       {"$FFFF", -1},     {"-$10", -16},    {"32768", -32768}, {"2147483647", -1},
                 {"-2147483648", 0}, {"$FFFFFFFF", -1}, {"-$FFFFFFFF", 1}};  // hexadecimal: 32 bits with either sign
    for (const auto& c : cases) {
        const auto value = console::ParseIntegerToken(c.token);
        ASSERT_TRUE(value) << c.token;
        EXPECT_EQ(*value, c.value) << c.token;
    }
    for (const char* token :
         {"5.0", "2147483648", "-2147483649", "$100000000", "$", "1e3", "$g", "", "-", "99999999999999999999999"}) {
        EXPECT_FALSE(console::ParseIntegerToken(token)) << token;
    }
}

TEST(ParseIntegerToken, ValuesPastTwoToTheSixtyFourAreRefusedNotWrapped) {
    // Each of these is 2^64 or more plus a small number: taken modulo 2^64
    // it would fit in 32 bits.
    for (const char* token :
         {"18446744073709551616", "18446744073709551621", "-18446744073709551617", "36893488147419103237",
          "$10000000000000007", "-$100000000000000001", "00000000000018446744073709551621"}) {
        EXPECT_FALSE(console::ParseIntegerToken(token)) << token;
    }
}

TEST(NumberReader, ValuesOnOneLineOrManyAnswerAlike) {
    Lines oneLine({"1 2 3"});
    // The empty line and the blanks around "2" must yield neither a value nor an error.
    Lines threeLines({"1", "", "  2\t", "3"});
    for (Lines* lines : {&oneLine, &threeLines}) {
        NumberReader reader(*lines);
        for (long double expected : {1.0L, 2.0L, 3.0L}) {
            const auto read = reader.ReadReal();
            EXPECT_EQ(read.status, ReadStatus::ok);
            EXPECT_EQ(Ld(read.value), expected);
        }
    }
}

TEST(NumberReader, TheRestOfALineAnswersLaterReadsWithoutReadingMore) {
    Lines lines({"3 1.5 2.5 7", "9"});
    NumberReader reader(lines);
    EXPECT_EQ(reader.ReadInteger().value, 3);
    EXPECT_EQ(Ld(reader.ReadReal().value), 1.5L);
    EXPECT_EQ(Ld(reader.ReadReal().value), 2.5L);
    EXPECT_EQ(lines.linesTaken, 1);
    EXPECT_EQ(reader.ReadInteger().value, 7);
    // ReadInteger took the 7 that ReadReal had left: both kinds of read share the rest of the
    // line, and "9" is fetched only by the next read.
    EXPECT_EQ(lines.linesTaken, 1);
    EXPECT_EQ(reader.ReadInteger().value, 9);
}

TEST(NumberReader, BadTokensAndEndOfInput) {
    Lines lines({"5.0 1,5"});
    NumberReader reader(lines);
    EXPECT_EQ(reader.ReadInteger().status, ReadStatus::badToken);
    // "5.0" would be a good real, so a failure here shows that the refused token was consumed and
    // "1,5" is the one being read.
    EXPECT_EQ(reader.ReadReal().status, ReadStatus::badToken);
    const auto atEnd = reader.ReadReal();
    EXPECT_EQ(atEnd.status, ReadStatus::endOfInput);
    EXPECT_EQ(Ld(atEnd.value), 0.0L);
    EXPECT_EQ(reader.ReadInteger().value, 0);
}

TEST(NumberReader, RangeOfReal) {
    // 1.8e38 lies just past the largest Real, about 1.7e38; 1e99999 is beyond even the extended
    // range and must be reported the same way.
    Lines lines({"1e38 1.8e38 -1e39 1e-39 1e-4000 1e99999"});
    NumberReader reader(lines);
    EXPECT_EQ(reader.ReadReal().status, ReadStatus::ok);
    EXPECT_EQ(reader.ReadReal().status, ReadStatus::outOfRange);
    EXPECT_EQ(reader.ReadReal().status, ReadStatus::outOfRange);
    const auto tiny = reader.ReadReal();  // below the smallest Real: 0
    EXPECT_EQ(tiny.status, ReadStatus::ok);
    EXPECT_EQ(Ld(tiny.value), 0.0L);
    EXPECT_EQ(Ld(reader.ReadReal().value), 0.0L);
    EXPECT_EQ(reader.ReadReal().status, ReadStatus::outOfRange);
}

TEST(NumberReader, ATokenLongerThanItsLimitIsRefusedWhole) {
    struct LengthCase {
        std::string line;
        bool integer;
        ReadStatus status;
        std::string token;  // what the reader took
    };
    const std::string realLimit = std::string(63, '0') + "7";      // 64 characters
    const std::string integerLimit = std::string(30, '0') + "12";  // 32 characters
    const LengthCase cases[] = {
        {realLimit + " 5", false, ReadStatus::ok, realLimit},
        {realLimit + "2", false, ReadStatus::tooLong, realLimit + "2"},
        // "1." and 62 zeros, then "2": not the two numbers 1 and 2.
        {"1." + std::string(62, '0') + "2", false, ReadStatus::tooLong, "1." + std::string(62, '0') + "2"},
        {std::string(200, '9'), false, ReadStatus::tooLong, std::string(65, '9')},
        {integerLimit, true, ReadStatus::ok, integerLimit},
        {integerLimit + "34", true, ReadStatus::tooLong, integerLimit + "3"},
        {std::string(62, '1') + "e+5", false, ReadStatus::tooLong, std::string(62, '1') + "e+5"},
    };
    for (const LengthCase& c : cases) {
        SCOPED_TRACE(c.line);
        Lines lines({c.line});
        NumberReader reader(lines);
        const ReadStatus status = c.integer ? reader.ReadInteger().status : reader.ReadReal().status;
        EXPECT_EQ(status, c.status);
        EXPECT_EQ(reader.LastToken(), c.token);
    }
}

TEST(NumberReader, ControlCharactersSeparateTokens) {
    Lines lines(
        {"\x01"
         "4\r",
         "\x1f-2\x7f"});
    NumberReader reader(lines);
    EXPECT_EQ(reader.ReadInteger().value, 4);
    // DEL (127) is above 32, so it belongs to the token.
    EXPECT_EQ(reader.ReadInteger().status, ReadStatus::badToken);
}

TEST(NumberReader, BytesFrom0x80OnBelongToTheToken) {
    // A no-break space (UTF-8 C2 A0, CP866 FF) is no blank: the numbers
    // around it, or the number after it, form one bad token.
    for (const char* line : {"1\xc2\xa0"
                             "2",
                             "\xc2\xa0"
                             "5",
                             "5\xc2\xa0", "7\xff",
                             "\xff"
                             "7",
                             "3\x80"}) {
        SCOPED_TRACE(testing::PrintToString(std::string(line)));
        Lines integers({line});
        EXPECT_EQ(NumberReader(integers).ReadInteger().status, ReadStatus::badToken);
        Lines reals({line});
        EXPECT_EQ(NumberReader(reals).ReadReal().status, ReadStatus::badToken);
    }
}

}  // namespace
