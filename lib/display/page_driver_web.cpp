// The page driver: hands the picture, the palette, the encoded files (the
// PNG, the SVG, the PDF and, with a table of results, the CSV and the
// workbook) and the chart's texts to the page (Module.practicum, see
// web/program_contract.js), and the run's record as it grows.
#include "display/page_driver.h"

#include <emscripten.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "codecs/run_record_text.h"
#include "display/file_driver.h"
#include "raster/surface.h"

namespace display {
namespace {

EM_JS(int, PageShowsCharts, (), { return Module["practicum"] ? 1 : 0; });
// The texts of the chart so far start afresh; then each text call, its
// origin, colour and UTF-8 bytes, is added in drawing order.
EM_JS(void, PageStartTexts, (), { Module["practicumTexts"] = []; });
EM_JS(void, PageAddText, (int x, int y, int colour, const char* text, int size), {
    Module["practicumTexts"].push(
        {"x": x, "y": y, "colour": colour, "text": HEAPU8.slice(text, text + size)});
});
// The picture as palette indexes, row by row; the palette as 16 RGB triples;
// whether the program now waits for a key (otherwise it is ending on a
// run-time error and this is the chart as it stood).
EM_JS(void, PageShowChart,
      (const std::uint8_t* pixels, int width, int height, const std::uint8_t* palette,
       const char* png, int pngSize, const char* svg, int svgSize, const char* pdf, int pdfSize,
       const char* csv, int csvSize, const char* xlsx, int xlsxSize, int waitsForKey), {
    Module["practicum"]["showChart"]({
        "pixels": HEAPU8.slice(pixels, pixels + width * height),
        "width": width,
        "height": height,
        "palette": HEAPU8.slice(palette, palette + 48),
        "png": HEAPU8.slice(png, png + pngSize),
        "svg": HEAPU8.slice(svg, svg + svgSize),
        "pdf": HEAPU8.slice(pdf, pdf + pdfSize),
        "csv": csvSize < 0 ? null : HEAPU8.slice(csv, csv + csvSize),
        "xlsx": xlsxSize < 0 ? null : HEAPU8.slice(xlsx, xlsx + xlsxSize),
        "texts": Module["practicumTexts"],
        "waitsForKey": waitsForKey !== 0
    });
});
EM_JS(void, PageCloseChart, (), { Module["practicum"]["closeChart"](); });
// The record's text, UTF-8.
EM_JS(void, PageRecorded, (const char* text, int size), {
    Module["practicum"]["recorded"](UTF8ToString(text, size));
});

void Show(const raster::Chart& chart, const ResultTable* table, bool waitsForKey) {
    PageStartTexts();
    for (const raster::DrawCall& call : chart.Calls()) {
        if (call.kind != raster::DrawCall::Kind::text) continue;
        PageAddText(call.x1, call.y1, call.colour, call.text.data(),
                    static_cast<int>(call.text.size()));
    }
    const std::vector<std::uint8_t> pixels = chart.Picture().Pixels();
    std::uint8_t palette[raster::kPaletteSize * 3];
    for (int i = 0; i < raster::kPaletteSize; ++i) {
        palette[3 * i] = raster::kPalette[i].red;
        palette[3 * i + 1] = raster::kPalette[i].green;
        palette[3 * i + 2] = raster::kPalette[i].blue;
    }
    // The file names only choose the encoding, as they do for --save.
    const std::string png = *EncodeChartFile("chart.png", chart, table);
    const std::string svg = *EncodeChartFile("chart.svg", chart, table);
    const std::string pdf = *EncodeChartFile("chart.pdf", chart, table);
    const std::optional<std::string> csv = EncodeChartFile("chart.csv", chart, table);
    const std::optional<std::string> xlsx = EncodeChartFile("chart.xlsx", chart, table);
    PageShowChart(pixels.data(), raster::kSurfaceWidth, raster::kSurfaceHeight, palette, png.data(),
                  static_cast<int>(png.size()), svg.data(), static_cast<int>(svg.size()), pdf.data(),
                  static_cast<int>(pdf.size()), csv ? csv->data() : nullptr, csv ? static_cast<int>(csv->size()) : -1,
                  xlsx ? xlsx->data() : nullptr, xlsx ? static_cast<int>(xlsx->size()) : -1, waitsForKey ? 1 : 0);
}

class PageDriver final : public OutputDriver {
public:
    // The key wait at the terminal follows: the key is typed on the page.
    KeyWait ShowForKey(const raster::Chart& chart, const ResultTable* table) override {
        Show(chart, table, true);
        return KeyWait::atTerminal;
    }

    // The partial chart stays on the page after the run-time error.
    void PresentOnExit(const raster::Chart& chart, const ResultTable* table) override {
        Show(chart, table, false);
    }

    void Close() override { PageCloseChart(); }
};

}  // namespace

bool PageDriverMayServe() { return PageShowsCharts() != 0; }

void ShowRunRecord(const base::RunRecord& record) {
    if (!PageDriverMayServe()) return;
    const std::string text = codecs::RunRecordText(record);
    PageRecorded(text.data(), static_cast<int>(text.size()));
}

std::unique_ptr<OutputDriver> OpenPageDriver(const DriverSettings&) {
    if (!PageDriverMayServe()) return nullptr;
    return std::make_unique<PageDriver>();
}

}  // namespace display
