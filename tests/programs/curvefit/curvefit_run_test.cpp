// Whole runs of curvefit: the dialogue, the chart call by call on 640 x 480,
// the rejected table, the refusal of more than 50 points and the run-time
// errors.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "kitty_terminal.h"
#include "program_run.h"

namespace {

using raster::DrawCall;
using testing_support::ProgramRun;
using testing_support::RunProgram;

// Colour numbers as in the 16-colour BGI palette; the expected calls are compared with these
// numbers.
constexpr int kGreen = 2;
constexpr int kRed = 4;
constexpr int kLightBlue = 9;
constexpr int kYellow = 14;
constexpr int kWhite = 15;

const std::string kLineEnd = "\n";
const std::string kDialogue = "Введите размер таблицы: n=Введите массив X" + kLineEnd + "Введите массив Y" + kLineEnd;
// The points lie exactly on y = 2x + 1, which makes the expected formula, zero deviation sum and
// pixel positions easy to work out by hand.
const std::string kLineTable = "5\n1 2 3 4 5\n3 5 7 9 11\n";

DrawCall GridLine(int x1, int y1, int x2, int y2) { return testing_support::LineCall(x1, y1, x2, y2, kLightBlue); }
DrawCall TextCall(int x, int y, const std::string& text, int colour = kLightBlue) {
    return testing_support::TextCall(x, y, text, colour);
}
DrawCall PointDisc(int x, int y) { return testing_support::DiscCall(x, y, 3, kRed, kRed); }

// The grid of the line table: y from 3 to 11 and x from 1 to 5, the pixel
// steps rounded (33 rows, 44 columns) while the labels reach yMax and xMax.
std::vector<DrawCall> LineTableGrid() {
    // Ten labels span nine equal steps: 8/9 = 0.889 for y from 3 to 11 and 4/9 = 0.444 for x from
    // 1 to 5. Each label is padded to six characters, and the padding is part of the compared
    // text.
    const std::vector<std::string> yLabels = {"  3.00", "  3.89", "  4.78", "  5.67", "  6.56",
                                              "  7.44", "  8.33", "  9.22", " 10.11", " 11.00"};
    const std::vector<std::string> xLabels = {"  1.00", "  1.44", "  1.89", "  2.33", "  2.78",
                                              "  3.22", "  3.67", "  4.11", "  4.56", "  5.00"};
    // The plot is 300 rows by 400 columns. 300/9 = 33.3 rounds to 33 and 400/9 = 44.4 to 44, so
    // the last lines fall at 355 - 9*33 = 58 and 119 + 9*44 = 515, short of the edges at 55 and
    // 519.
    const std::vector<int> rows = {355, 322, 289, 256, 223, 190, 157, 124, 91, 58};
    const std::vector<int> cols = {119, 163, 207, 251, 295, 339, 383, 427, 471, 515};
    std::vector<DrawCall> calls;
    for (int i = 0; i < 10; ++i) {
        // Each line is followed at once by its label, and the axis letter closes each group. The
        // order matters because the calls are compared as a sequence: 20 + 1 for y, then 20 + 1
        // for x, 42 in all.
        calls.push_back(GridLine(119, rows[i], 519, rows[i]));
        calls.push_back(TextCall(64, rows[i] - 7, yLabels[i]));
    }
    calls.push_back(TextCall(529, 350, "X"));
    for (int i = 0; i < 10; ++i) {
        calls.push_back(GridLine(cols[i], 55, cols[i], 355));
        calls.push_back(TextCall(cols[i] - 27, 365, xLabels[i]));
    }
    calls.push_back(TextCall(116, 40, "Y"));
    return calls;
}

std::vector<DrawCall> Slice(const std::vector<DrawCall>& calls, std::size_t from, std::size_t count) {
    if (from + count > calls.size()) return {};
    return {calls.begin() + static_cast<long>(from), calls.begin() + static_cast<long>(from + count)};
}

TEST(CurvefitRun, DrawsTheLineTableCallByCall) {
    const ProgramRun run = RunProgram("curvefit", kLineTable);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(run.output, kDialogue);
    ASSERT_EQ(run.calls.size(), 42u + 401u + 5u + 4u);

    EXPECT_EQ(Slice(run.calls, 0, 42), LineTableGrid());

    // The curve: one green pixel per column, from the lowest point's row on
    // the left to the highest point's row on the right.
    for (int i = 0; i <= 400; ++i) {
        const DrawCall& pixel = run.calls[42 + static_cast<std::size_t>(i)];
        ASSERT_EQ(pixel.kind, DrawCall::Kind::pixel) << i;
        EXPECT_EQ(pixel.colour, kGreen) << i;
        EXPECT_EQ(pixel.x1, 119 + i);
    }
    EXPECT_EQ(run.calls[42].y1, 355);
    EXPECT_EQ(run.calls[442].y1, 55);

    const std::vector<DrawCall> discs = {PointDisc(119, 355), PointDisc(219, 280), PointDisc(319, 205),
                                         PointDisc(419, 130), PointDisc(519, 55)};
    EXPECT_EQ(Slice(run.calls, 443, 5), discs);

    const std::vector<DrawCall> captions = {
        TextCall(219, 20, "ЭМПИРИЧЕСКИЕ ФУНКЦИИ", kWhite),
        TextCall(149, 385, "Функция - Линейная.", kYellow),
        TextCall(149, 405, "Вид функции: y=2.000x+1.000", kYellow),
        TextCall(149, 425, "Сумма квадратов отклонений равна 0.0000", kYellow),
    };
    EXPECT_EQ(Slice(run.calls, 448, 4), captions);
}

TEST(CurvefitRun, DiscCentresRoundAfterLeftAndBottomAreAddedButCurveRowsBefore) {
    // On y = 0.75x + 0.25 with x from 1 to 401 and y from 1 to 301 a pixel is
    // one unit either way, so the point (3, 2.5) lies 1.5 rows and (3.5, 2.875)
    // 2.5 columns from the edges: the halves go to the even whole pixel.
    const ProgramRun run = RunProgram("curvefit", "4\n1 3 3.5 401\n1 2.5 2.875 301\n");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    ASSERT_EQ(run.calls.size(), 42u + 401u + 4u + 4u);
    EXPECT_EQ(run.calls[449].text, "Вид функции: y=0.750x+0.250");
    const std::vector<DrawCall> discs = {PointDisc(119, 355), PointDisc(121, 354), PointDisc(122, 353),
                                         PointDisc(519, 55)};
    EXPECT_EQ(Slice(run.calls, 443, 4), discs);
    // The curve rounds its 1.5 rows alone: 355 - 2.
    EXPECT_EQ(run.calls[42 + 2].x1, 121);
    EXPECT_EQ(run.calls[42 + 2].y1, 353);
}

TEST(CurvefitRun, PointsAllAtOneHeightAreDrawnAcrossTheMiddleOfAWidenedRange) {
    // y = 4 at every x: the line fits exactly and its samples are 4 too, so
    // the range is [4 - 2, 4 + 2] and curve and points lie on the middle row.
    const ProgramRun run = RunProgram("curvefit", "3\n1 2 3\n4 4 4\n");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    EXPECT_EQ(run.errors, "");
    ASSERT_EQ(run.calls.size(), 42u + 401u + 3u + 4u);
    EXPECT_EQ(run.calls[1].text, "  2.00");
    EXPECT_EQ(run.calls[19].text, "  6.00");
    for (int i = 0; i <= 400; ++i) EXPECT_EQ(run.calls[42 + static_cast<std::size_t>(i)].y1, 205) << i;
    const std::vector<DrawCall> discs = {PointDisc(119, 205), PointDisc(319, 205), PointDisc(519, 205)};
    EXPECT_EQ(Slice(run.calls, 443, 3), discs);
}

// Line breaks in the input carry no meaning: numbers already waiting on the first line must change
// neither the prompts nor the chart.
TEST(CurvefitRun, AnswersTypedAheadOnOneLineStillGetTheirPrompts) {
    const ProgramRun oneLine = RunProgram("curvefit", "5 1 2 3 4 5 3 5 7 9 11\n");
    const ProgramRun ownLines = RunProgram("curvefit", kLineTable);
    ASSERT_EQ(oneLine.exitCode, 0);
    EXPECT_EQ(oneLine.output, kDialogue);
    EXPECT_EQ(oneLine.calls, ownLines.calls);
}

// PRACTICUM_SOURCE_DIR must be defined by the build as a string literal. A file that cannot be
// opened yields an empty string, which the caller has to check.
std::string ReadExample(const std::string& name) {
    std::ifstream file(std::string(PRACTICUM_SOURCE_DIR) + "/examples/" + name);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// The coefficients and the sum are kept as the text the caption shows, with three and four
// decimals, so rounding for display is checked too.
struct ExampleCase {
    const char* file;
    const char* name;
    const char* formula;
    const char* sum;
};

TEST(CurvefitRun, ChoosesTheKindOfEachExampleTable) {
    const std::vector<ExampleCase> cases = {
        {"curvefit-line.txt", "Линейная", "y=2.000x+1.000", "0.0000"},
        {"curvefit-power.txt", "Степенная", "y=3.006x^1.999", "0.1665"},
        {"curvefit-exponential.txt", "Показательная", "y=2.001exp(0.500x)", "0.0006"},
        {"curvefit-saturating.txt", "Дробно-рациональная", "y=x/(0.500x+2.000)", "0.0000"},
    };
    for (const ExampleCase& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string input = ReadExample(c.file);
        ASSERT_FALSE(input.empty());
        const ProgramRun run = RunProgram("curvefit", input);
        ASSERT_EQ(run.exitCode, 0) << run.output;
        // At least three calls are needed: with fewer, last - 2 would wrap round, being unsigned.
        ASSERT_GE(run.calls.size(), 3u);
        // The captions are found from the end because the number of discs before them changes with
        // the number of points in the example.
        const std::size_t last = run.calls.size() - 1;
        EXPECT_EQ(run.calls[last - 2].text, std::string("Функция - ") + c.name + ".");
        EXPECT_EQ(run.calls[last - 1].text, std::string("Вид функции: ") + c.formula);
        EXPECT_EQ(run.calls[last].text, std::string("Сумма квадратов отклонений равна ") + c.sum);
    }
}

// The points satisfy y = 3x^2 exactly, and no kind is a general parabola, so the power law has to
// recover the factor 3 and the exponent 2.
TEST(CurvefitRun, PointsOnAParabolaChooseThePowerLaw) {
    const ProgramRun run = RunProgram("curvefit", "5\n1 2 3 4 5\n3 12 27 48 75\n");
    ASSERT_EQ(run.exitCode, 0);
    ASSERT_GE(run.calls.size(), 3u);
    EXPECT_EQ(run.calls[run.calls.size() - 3].text, "Функция - Степенная.");
    EXPECT_EQ(run.calls[run.calls.size() - 2].text, "Вид функции: y=3.000x^2.000");
}

TEST(CurvefitRun, RejectsATableWithNonPositiveValuesOnceWithoutAChart) {
    const std::string messages =
        "Алгоритм работает, если x[i]>0 и y[i]>0!!!" + kLineEnd + "Проверьте табличные данные!!!" + kLineEnd;
    for (const std::string input : {"3\n1 2 3\n1 0 2\n", "4\n1 -2 3 0\n1 0 -2 5\n"}) {
        SCOPED_TRACE(input);
        const ProgramRun run = RunProgram("curvefit", input);
        EXPECT_EQ(run.exitCode, 0);
        EXPECT_EQ(run.output, kDialogue + messages);
        EXPECT_FALSE(run.svgWritten);
    }
}

// Only three numbers follow the 51. Exit code 2 and the absence of the X prompt show that the size
// is checked first; reading on would have run short of input instead.
TEST(CurvefitRun, RefusesMoreThanFiftyPointsBeforeReadingAny) {
    const ProgramRun run = RunProgram("curvefit", "51\n1 2 3\n");
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.output, "Введите размер таблицы: n=Размер таблицы не может превышать 50" + kLineEnd);
    EXPECT_FALSE(run.svgWritten);
}

// The boundary on the accepted side of the limit: 50 must pass where 51 is refused. Counting discs
// shows that each point, the last included, reaches the chart.
TEST(CurvefitRun, FiftyPointsAreTheLargestTable) {
    std::string xs;
    std::string ys;
    for (int i = 1; i <= 50; ++i) {
        xs += std::to_string(i) + " ";
        ys += std::to_string(2 * i + 1) + " ";
    }
    const ProgramRun run = RunProgram("curvefit", "50\n" + xs + "\n" + ys + "\n");
    ASSERT_EQ(run.exitCode, 0) << run.output;
    std::size_t discs = 0;
    // The comparison yields 0 or 1, so the sum is the number of disc calls.
    for (const DrawCall& call : run.calls) discs += call.kind == DrawCall::Kind::disc;
    EXPECT_EQ(discs, 50u);
}

// One failing run and its traces: how far the dialogue got before the error, whether an SVG file
// was left behind, and the exact explanation.
struct ErrorCase {
    const char* what;
    std::string input;
    int code;
    std::string outputStart;
    bool chartOpen;
    std::string explanation;  // the line on standard error, after "curvefit: "
};

TEST(CurvefitRun, EndsWithTheRunTimeErrorOfEachFault) {
    const std::vector<ErrorCase> cases = {
        {"n = 0", "0\n", 207, kDialogue, false,
         "в таблице нет ни одной точки (n меньше 1): подбирать формулу не по чему"},
        {"negative n", "-4\n1 2\n", 207, kDialogue, false,
         "в таблице нет ни одной точки (n меньше 1): подбирать формулу не по чему"},
        {"one point", "1\n2\n3\n", 207, kDialogue, false,
         "в таблице одна точка: по ней не подобрать формулу с двумя коэффициентами"},
        {"all x equal to 1", "3\n1 1 1\n2 3 4\n", 207, kDialogue, false,
         "все значения X равны: по ним не подобрать ни одну из формул"},
        {"a malformed number", "5\n1 2 3 4 x5\n", 106, "Введите размер таблицы: n=Введите массив X" + kLineEnd, false,
         "«x5» - не число: числа записываются так: 12, -0.5 или 1.5E-3; числа разделяются пробелами или "
         "концами строк"},
        {"a real for n", "5.0\n", 106, "Введите размер таблицы: n=", false,
         "«5.0» - не целое число: нужно целое число без точки, например 5 или -12; числа разделяются "
         "пробелами или концами строк"},
        {"a decimal comma", "2\n1,5 2\n", 106, "Введите размер таблицы: n=Введите массив X" + kLineEnd, false,
         "«1,5» - не число: дробная часть отделяется точкой, а не запятой, например 1.5, -0.25 или 3E-4; "
         "числа разделяются пробелами или концами строк"},
        {"a number longer than 64 characters", "2\n1." + std::string(62, '0') + "2 3\n", 106,
         "Введите размер таблицы: n=Введите массив X" + kLineEnd, false,
         "«1." + std::string(62, '0') +
             "»... - слишком длинная запись числа: не более 64 знаков; числа "
             "разделяются пробелами или концами строк"},
        {"an integer longer than 32 characters", std::string(33, '0') + "\n", 106, "Введите размер таблицы: n=", false,
         "«" + std::string(33, '0') +
             "» - слишком длинная запись целого числа: не более 32 знаков; "
             "числа разделяются пробелами или концами строк"},
        // Quoted as a real is: its first 64 bytes, then the mark.
        {"an integer longer than 64 characters", std::string(70, '7') + "\n", 106, "Введите размер таблицы: n=", false,
         "«" + std::string(64, '7') +
             "»... - слишком длинная запись целого числа: не более 32 знаков; "
             "числа разделяются пробелами или концами строк"},
        {"bytes that do not print", "2\n1\x7f\xd0\xb6\xff\xd0 2\n", 106,
         "Введите размер таблицы: n=Введите массив X" + kLineEnd, false,
         "«1\\x7Fж\\xFF\\xD0» - не число: числа записываются так: 12, -0.5 или 1.5E-3; числа разделяются "
         "пробелами или концами строк"},
        {"a real beyond range", "2\n1 2\n3 1e39\n", 106, kDialogue, false,
         "«1e39» - число вне допустимого диапазона: по модулю не больше 1.7E38"},
        // One point whose fits pass, their divisors left nonzero by rounding:
        // x and y ranges both empty, so no widening.
        {"one point reaching the chart", "1\n19.26\n3\n", 207, kDialogue, true,
         "все значения Y равны: масштаб графика по оси Y не определён"},
        {"exp of the kind 3 intercept beyond Real", "2\n1 2\n1e30 1e-20\n", 205, kDialogue, false,
         "при подборе формул число вышло за допустимый диапазон (по модулю больше 1.7E38): значения таблицы "
         "слишком велики или формула растёт на них слишком быстро"},
    };
    for (const ErrorCase& c : cases) {
        SCOPED_TRACE(c.what);
        const ProgramRun run = RunProgram("curvefit", c.input);
        EXPECT_EQ(run.exitCode, c.code) << run.output;
        const std::string message = "Runtime error " + std::to_string(c.code) + " at ";
        EXPECT_EQ(run.output.substr(0, c.outputStart.size() + message.size()), c.outputStart + message);
        EXPECT_EQ(run.errors, "curvefit: " + c.explanation + "\n");
        EXPECT_FALSE(run.svgWritten) << "a run that fails writes no file";
        if (c.chartOpen) {
            // Nothing is drawn yet: a blank chart is left at a kitty terminal.
            const testing_support::KittyRun shown = testing_support::RunAtKittyTerminal("curvefit", c.input);
            EXPECT_EQ(shown.exitCode, c.code);
            ASSERT_TRUE(shown.shown);
            EXPECT_TRUE(*shown.shown == testing_support::PixelsOf({}));
        }
    }
}

}  // namespace
