// The record of a run as text: its exact form, the round trip through the
// strict reader, and damaged or foreign texts refused with the line at fault.
#include <gtest/gtest.h>

#include <string>

#include "codecs/run_record_text.h"

namespace {

base::RunRecord IvpRecord() {
    return {"ivpsolve",
            "1.2.3",
            {"--exact"},
            {{"Введите a=", {"0"}}, {"Введите b=", {"1"}}, {"Введите h=", {"0.1"}}, {"Введите y0=", {"-2.5e-3"}}}};
}

TEST(RunRecordText, WritesOneLineAFieldAndTheValuesBare) {
    EXPECT_EQ(codecs::RunRecordText(IvpRecord()),
              "#practicum-input 1\n#program ivpsolve\n#version 1.2.3\n#option --exact\n"
              "#? Введите a=\n0\n#? Введите b=\n1\n#? Введите h=\n0.1\n#? Введите y0=\n-2.5e-3\n");
    // A line end inside a question would start a line of its own: each of
    // its characters is a space.
    base::RunRecord record{"curvefit", "1", {}, {{"Введите\nмассив X\r\nи Y", {"1", "2"}}}};
    EXPECT_EQ(codecs::RunRecordText(record),
              "#practicum-input 1\n#program curvefit\n#version 1\n#? Введите массив X  и Y\n1\n2\n");
}

bool Same(const base::RunRecord& a, const base::RunRecord& b) {
    if (a.program != b.program || a.version != b.version || a.options != b.options ||
        a.answers.size() != b.answers.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.answers.size(); ++i) {
        if (a.answers[i].question != b.answers[i].question || a.answers[i].values != b.answers[i].values) return false;
    }
    return true;
}

TEST(RunRecordText, ReadsBackWhatItWrites) {
    const struct {
        const char* what;
        base::RunRecord record;
    } cases[] = {
        {"every kind of line", IvpRecord()},
        {"no dialogue", {"funcplot", "0.9", {}, {}}},
        {"a question without values and one with many",
         {"curvefit",
          "2.0.0-rc1",
          {},
          {{"Введите размер таблицы: n=", {"0"}},
           {"Введите массив X", {}},
           {"Введите массив Y", {"1", "2.5", "$FF", "1e38", "-0"}}}}},
        {"an empty question", {"tableplot", "1", {"--a", "--b"}, {{"", {"5"}}}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const codecs::ParsedRunRecord parsed = codecs::ParseRunRecordText(codecs::RunRecordText(c.record));
        EXPECT_EQ(parsed.fault, "");
        EXPECT_TRUE(Same(parsed.record, c.record));
    }
}

TEST(RunRecordText, RefusesDamagedAndForeignTexts) {
    const std::string good = codecs::RunRecordText(IvpRecord());
    const struct {
        const char* what;
        std::string text;
        const char* fault;
    } cases[] = {
        {"empty", "", "строка 1: это не запись прогона"},
        {"another format", "P6\n640 480\n", "строка 1: это не запись прогона"},
        {"a later version of the form", "#practicum-input 2\n#program x\n#version 1\n",
         "строка 1: это не запись прогона"},
        {"cut short", good.substr(0, good.size() - 3), "строка 12: запись оборвана"},
        {"Windows line ends", "#practicum-input 1\r\n#program x\r\n#version 1\r\n", "управляющие символы"},
        {"a NUL byte", good.substr(0, 30) + std::string(1, '\0') + good.substr(30), "управляющие символы"},
        {"a DEL", good.substr(0, 30) + "\x7F" + good.substr(30), "управляющие символы"},
        {"malformed UTF-8", "#practicum-input 1\n#program x\n#version 1\n#? \xD0\n", "неверный UTF-8"},
        {"no program", "#practicum-input 1\n#version 1\n", "строка 2: нет имени программы"},
        {"an empty program", "#practicum-input 1\n#program \n#version 1\n", "строка 2: нет имени программы"},
        {"no version", "#practicum-input 1\n#program x\n#? a=\n1\n", "строка 3: нет версии"},
        {"a value before any question", "#practicum-input 1\n#program x\n#version 1\n5\n",
         "строка 4: значение до первого вопроса"},
        {"an empty line", "#practicum-input 1\n#program x\n#version 1\n#? a=\n\n", "строка 5: строка не вопрос"},
        {"a value with a blank", "#practicum-input 1\n#program x\n#version 1\n#? a=\n1 2\n", "строка 5: строка не"},
        {"an option after a question", "#practicum-input 1\n#program x\n#version 1\n#? a=\n#option --exact\n",
         "строка 5: строка не"},
        {"an unknown line", "#practicum-input 1\n#program x\n#version 1\n#comment\n", "строка 4: строка не"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const codecs::ParsedRunRecord parsed = codecs::ParseRunRecordText(c.text);
        EXPECT_NE(parsed.fault.find(c.fault), std::string::npos) << parsed.fault;
        EXPECT_TRUE(parsed.record.program.empty());
    }
}

}  // namespace
