// Fuzz target of the number reader: arbitrary bytes as lines of input, read
// as integers and reals in an order taken from the first byte. Every read must
// agree with a plain model of the reading rules: blanks and control bytes
// separate tokens, a token longer than 64 characters for a real or 32 for an
// integer is refused (the reader has taken one character more than the limit),
// the whole token must match its grammar; a real's value is strtold's
// to the bit, beyond the extended range an overflow (x86-64).
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <regex>
#include <string>
#include <string_view>

#include "console/number_reader.h"
#include "long_double_values.h"
#include "numbers/real.h"

namespace {

using console::kIntegerTokenLimit;
using console::kRealTokenLimit;

void Require(bool condition) {
    if (!condition) std::abort();
}

// The input's lines as a pipe delivers them: split at line feeds, a last line
// without one still a line.
class ByteLines : public console::LineSource {
public:
    explicit ByteLines(std::string_view bytes) : rest_(bytes) {}
    std::optional<std::string> NextLine() override {
        if (rest_.empty()) return std::nullopt;
        const std::size_t end = rest_.find('\n');
        std::string line(rest_.substr(0, end));
        rest_.remove_prefix(end == std::string_view::npos ? rest_.size() : end + 1);
        return line;
    }

private:
    std::string_view rest_;
};

// The tokens of the same bytes, cut by the model one character past the
// limit: a line feed is one more byte up to 32, so the lines need not be seen
// at all.
class ModelTokens {
public:
    explicit ModelTokens(std::string_view bytes) : bytes_(bytes) {}
    std::optional<std::string_view> Next(std::size_t limit) {
        while (at_ < bytes_.size() && static_cast<unsigned char>(bytes_[at_]) <= 32) ++at_;
        if (at_ == bytes_.size()) return std::nullopt;
        const std::size_t start = at_;
        while (at_ < bytes_.size() && static_cast<unsigned char>(bytes_[at_]) > 32 && at_ - start <= limit) ++at_;
        return bytes_.substr(start, at_ - start);
    }

private:
    std::string_view bytes_;
    std::size_t at_ = 0;
};

// The integer grammar, by digit count: once leading zeros are gone, more
// than 10 decimal or 8 hexadecimal digits can only be beyond 32 bits.
std::optional<std::int16_t> ModelInteger(std::string_view token) {
    bool negative = false;
    if (!token.empty() && (token[0] == '+' || token[0] == '-')) {
        negative = token[0] == '-';
        token.remove_prefix(1);
    }
    const bool hex = !token.empty() && token[0] == '$';
    if (hex) token.remove_prefix(1);
    const std::string_view digits = hex ? "0123456789abcdefABCDEF" : "0123456789";
    if (token.empty() || token.find_first_not_of(digits) != std::string_view::npos) return std::nullopt;
    token.remove_prefix(std::min(token.find_first_not_of('0'), token.size()));
    if (token.size() > (hex ? 8u : 10u)) return std::nullopt;
    const std::uint64_t value = token.empty() ? 0 : std::stoull(std::string(token), nullptr, hex ? 16 : 10);
    const std::uint64_t limit = hex ? 0xFFFFFFFFu : negative ? 0x80000000u : 0x7FFFFFFFu;
    if (value > limit) return std::nullopt;
    const std::uint32_t bits = negative ? 0 - static_cast<std::uint32_t>(value) : static_cast<std::uint32_t>(value);
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(bits));
}

bool ModelRealGrammar(std::string_view token) {
    static const std::regex grammar(R"([+-]?([0-9]+\.?[0-9]*|\.[0-9]*)([eE][+-]?[0-9]+)?)");
    return std::regex_match(token.begin(), token.end(), grammar);
}

// What the value of an accepted real token must be: strtold's (a lone point
// is 0), of its sign, and 0 when every mantissa digit is 0.
void CheckRealValue(std::string_view token, const numbers::ExtendedResult& parsed) {
    const std::string mantissaText(token.substr(0, token.find_first_of("eE")));
    const bool lonePoint = mantissaText.find_first_of("0123456789") == std::string::npos;
    const long double expected = lonePoint ? 0.0L : std::strtold(std::string(token).c_str(), nullptr);
    if (std::isinf(expected)) {
        Require(parsed.fault == numbers::ArithmeticFault::overflow);
        return;
    }
    Require(parsed.fault == numbers::ArithmeticFault::none);
    Require(parsed.value.Fields() == Ext(expected).Fields());
    const long double value = Ld(parsed.value);
    if (value != 0.0L) Require(std::signbit(value) == (token[0] == '-'));
    const std::string_view mantissa = token.substr(0, token.find_first_of("eE"));
    if (mantissa.find_first_of("123456789") == std::string_view::npos) Require(value == 0.0L);
}

void CheckParsers(std::string_view token) {
    Require(console::ParseIntegerToken(token) == ModelInteger(token));
    const std::optional<numbers::ExtendedResult> real = console::ParseRealToken(token);
    Require(real.has_value() == ModelRealGrammar(token));
    if (real) CheckRealValue(token, *real);
}

void CheckIntegerRead(const console::IntegerRead& read, std::optional<std::string_view> token) {
    using console::ReadStatus;
    if (!token) {
        Require(read.status == ReadStatus::endOfInput && read.value == 0);
        return;
    }
    if (token->size() > kIntegerTokenLimit) {
        Require(read.status == ReadStatus::tooLong);
        return;
    }
    const std::optional<std::int16_t> expected = ModelInteger(*token);
    Require(read.status == (expected ? ReadStatus::ok : ReadStatus::badToken));
    if (expected) Require(read.value == *expected);
}

void CheckRealRead(const console::RealRead& read, std::optional<std::string_view> token) {
    using console::ReadStatus;
    if (!token) {
        Require(read.status == ReadStatus::endOfInput && Ld(read.value) == 0.0L);
        return;
    }
    if (token->size() > kRealTokenLimit) {
        Require(read.status == ReadStatus::tooLong);
        return;
    }
    if (!ModelRealGrammar(*token)) {
        Require(read.status == ReadStatus::badToken);
        return;
    }
    const std::optional<numbers::ExtendedResult> parsed = console::ParseRealToken(*token);
    Require(parsed.has_value());
    if (parsed->fault != numbers::ArithmeticFault::none || !numbers::FitsReal(parsed->value)) {
        Require(read.status == ReadStatus::outOfRange);
        return;
    }
    Require(read.status == ReadStatus::ok);
    Require(Ld(read.value) == Ld(numbers::RoundToReal(parsed->value)));
    Require(std::fabs(Ld(read.value)) < std::ldexp(1.0L, 127));
    Require(Ld(read.value) == 0.0L || std::fabs(Ld(read.value)) >= std::ldexp(1.0L, -128));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const unsigned order = data[0];
    const std::string_view bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    CheckParsers(bytes.substr(0, 80));

    ByteLines lines(bytes);
    console::NumberReader reader(lines);
    ModelTokens model(bytes);
    // Bit k of the first byte picks the k-th read (cyclically): 1 an integer.
    for (unsigned k = 0;; ++k) {
        std::optional<std::string_view> token;
        if ((order >> (k % 8)) & 1u) {
            token = model.Next(kIntegerTokenLimit);
            CheckIntegerRead(reader.ReadInteger(), token);
        } else {
            token = model.Next(kRealTokenLimit);
            CheckRealRead(reader.ReadReal(), token);
        }
        if (token) CheckParsers(*token);
        if (!token) break;
    }
    return 0;
}
