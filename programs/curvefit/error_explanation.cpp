// The texts of curvefit's run-time errors. They only compare stored values
// (exact, never a fault): a text must not raise a second error.
#include "curvefit/error_explanation.h"

#include "charts/chart_explanation.h"

namespace curvefit {
namespace {

// Turns a run-time error code into one Russian sentence about the typed table. NoteStep overwrites
// a single shared record, and ExplainRunError reads it and picks the text by step, scanning the
// table again for its ranges. The record keeps the addresses of the columns, so the noted columns
// must outlive any later request for a text. Before the first NoteStep the step is reading, which
// returns before the null pointers are used.
struct Noted {
    RunStep step = RunStep::reading;
    std::int16_t n = 0;
    const Column* X = nullptr;
    const Column* Y = nullptr;
};

Noted& Now() {
    static Noted noted;
    return noted;
}

std::string Fitting(int code, const Noted& now) {
    if (code == 205) {
        return "при подборе формул число вышло за допустимый диапазон (" + charts::kBeyondRangeText +
               "): значения таблицы слишком велики или формула растёт на них слишком быстро";
    }
    const charts::DataRange range = charts::TableRange(*now.X, *now.Y, now.n);
    if (now.n < 1) return "в таблице нет ни одной точки (n меньше 1): подбирать формулу не по чему";
    if (now.n == 1) return "в таблице одна точка: по ней не подобрать формулу с двумя коэффициентами";
    if (range.xMin == range.xMax) return "все значения X равны: по ним не подобрать ни одну из формул";
    if (code == 200) {
        return "деление на ноль при подборе формул: значения X слишком близки друг к другу, или знаменатель "
               "формулы обратился в ноль в точке таблицы";
    }
    return "при подборе формул получилось 0/0: значения X или Y слишком близки друг к другу";
}

std::string Charting(int code, const Noted& now) {
    // A flat y range is widened unless the x range is empty too (one point,
    // whose fits may pass by rounding).
    const charts::DataRange range = charts::TableRange(*now.X, *now.Y, now.n);
    if (code == 207 && range.yMin == range.yMax && range.xMin == range.xMax) {
        return "все значения Y равны: масштаб графика по оси Y не определён";
    }
    if (code == 200) return "знаменатель подобранной формулы обратился в ноль в точке графика";
    if (code == 207) return std::string(charts::kFarPointText);
    if (code == 205) {
        return "значение подобранной формулы или подпись графика вне допустимого диапазона (" +
               charts::kBeyondRangeText + ")";
    }
    return "";
}

}  // namespace

void NoteStep(RunStep step, std::int16_t n, const Column& X, const Column& Y) { Now() = {step, n, &X, &Y}; }

std::string ExplainRunError(int code) {
    const Noted& now = Now();
    switch (now.step) {
        case RunStep::reading: return "";
        case RunStep::fitting: return Fitting(code, now);
        case RunStep::charting: return Charting(code, now);
    }
    return "";
}

}  // namespace curvefit
