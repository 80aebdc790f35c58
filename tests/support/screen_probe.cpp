// A small program over lib/ alone, for the whole-program tests of
// the drawing calls and the output drivers. It reads a scenario number:
//   1  a chart of every kind of call, the key, CloseGraph, "конец";
//   2  a drawing call before InitGraph;
//   3  the chart of 1, then one more number d and a pixel at 1/d (d = 0 is a
//      run-time error while the chart is open);
//   4  InitGraph, then the chart of 1 (no --save: the surface stays closed);
//   5  a request for more memory than any machine has.
#include <limits>
#include <new>

#include "console/console.h"
#include "display/graph.h"
#include "numbers/real.h"
#include "program/program.h"

namespace {

void DrawSampleChart() {
    using namespace display;
    using namespace raster;
    SetColor(lightBlue);
    Line(0, 0, GetMaxX(), GetMaxY());
    Line(-30000, 240, 30000, 240);
    PutPixel(5, 6, green);
    SetColor(yellow);
    OutTextXY(16, 24, "Ответ: a & <b> \"c\"  ё");
    OutTextXY(636, 476, "AB");
    SetFillStyle(1, red);
    SetColor(white);
    PieSlice(100, 120, 0, 359, 3);
    PieSlice(-2, 479, 0, 359, 3);
}

}  // namespace

int main(int argc, char** argv) {
    program::StartProgram(argc, argv, {"screen_probe", "Проба графики", 205, "  номер сценария.\n", "0"});
    const int scenario = console::ReadInteger("scenario");
    if (scenario == 5) {
        void* volatile kept = ::operator new(std::numeric_limits<std::size_t>::max() / 4);
        ::operator delete(kept);
    }
    if (scenario == 2) {
        display::SetColor(raster::lightBlue);
        return program::FinishProgram();
    }
    display::InitGraph();
    console::WriteLine("рисую");
    DrawSampleChart();
    if (scenario == 3) {
        const numbers::Real d = console::ReadReal("d");
        const numbers::Real q = 1 / d;
        display::PutPixel(numbers::PixelRound(q), 0, raster::red);
    }
    display::WaitKey();
    display::CloseGraph();
    console::WriteLine("конец");
    return program::FinishProgram();
}
