// The page driver: hands the picture, the palette, the encoded files (the
// PNG, the SVG, the PDF, with a table of results the CSV and the workbook,
// and for a complete chart the report) and the chart's text alternative to
// the page (Module.practicum, see web/program_contract.js), and the run's
// record as it grows.
#include "display/page_driver.h"

#include <emscripten.h>

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "codecs/run_record_text.h"
#include "display/chart_description.h"
#include "display/file_driver.h"
#include "raster/surface.h"

namespace display {
namespace {

// The functions below are JavaScript for the page, which the C++ layout
// would break (it would split a !== in two).
// clang-format off
EM_JS(int, PageShowsCharts, (), { return Module["practicum"] ? 1 : 0; });
// The picture as palette indexes, row by row; the palette as 16 RGB triples;
// the files' bytes (a size below 0: no such file); the text alternative,
// UTF-8; whether the program now waits for a key (otherwise it is ending on
// a run-time error and this is the chart as it stood).
EM_JS(void, PageShowChart,
      (const std::uint8_t* pixels, int width, int height, const std::uint8_t* palette,
       const char* png, int pngSize, const char* svg, int svgSize, const char* pdf, int pdfSize,
       const char* csv, int csvSize, const char* xlsx, int xlsxSize, const char* html, int htmlSize,
       const char* description, int descriptionSize, int waitsForKey), {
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
        "html": htmlSize < 0 ? null : HEAPU8.slice(html, html + htmlSize),
        "description": new TextDecoder().decode(HEAPU8.slice(description, description + descriptionSize)),
        "waitsForKey": waitsForKey !== 0
    });
});
EM_JS(void, PageCloseChart, (), { Module["practicum"]["closeChart"](); });
// The record's text, UTF-8.
EM_JS(void, PageRecorded, (const char* text, int size), {
    Module["practicum"]["recorded"](UTF8ToString(text, size));
});
// clang-format on

// The bytes and size of a file for the page: a size of -1 for none.
const char* Bytes(const std::optional<std::string>& file) { return file ? file->data() : nullptr; }
int Size(const std::optional<std::string>& file) { return file ? static_cast<int>(file->size()) : -1; }

void Show(const DriverSettings& settings, const raster::Chart& chart, const ResultTable* table, bool waitsForKey) {
    const std::vector<std::uint8_t> pixels = chart.Picture().Pixels();
    std::uint8_t palette[raster::kPaletteSize * 3];
    for (int i = 0; i < raster::kPaletteSize; ++i) {
        palette[3 * i] = raster::kPalette[i].red;
        palette[3 * i + 1] = raster::kPalette[i].green;
        palette[3 * i + 2] = raster::kPalette[i].blue;
    }
    // The file names only choose the encoding, as they do for --save; the
    // report is made of a complete chart only.
    const auto file = [&](const char* name) { return EncodeChartFile(name, chart, table); };
    const std::optional<std::string> png = file("chart.png"), svg = file("chart.svg"), pdf = file("chart.pdf"),
                                     csv = file("chart.csv"), xlsx = file("chart.xlsx"),
                                     html = waitsForKey ? file("chart.html") : std::nullopt;
    const std::string description = ChartDescription(settings.title, chart.Calls());
    PageShowChart(pixels.data(), raster::kSurfaceWidth, raster::kSurfaceHeight, palette, Bytes(png), Size(png),
                  Bytes(svg), Size(svg), Bytes(pdf), Size(pdf), Bytes(csv), Size(csv), Bytes(xlsx), Size(xlsx),
                  Bytes(html), Size(html), description.data(), static_cast<int>(description.size()),
                  waitsForKey ? 1 : 0);
}

class PageDriver final : public OutputDriver {
public:
    explicit PageDriver(DriverSettings settings) : settings_(std::move(settings)) {}

    // The key wait at the terminal follows: the key is typed on the page.
    KeyWait ShowForKey(const raster::Chart& chart, const ResultTable* table) override {
        Show(settings_, chart, table, true);
        return KeyWait::atTerminal;
    }

    // The partial chart stays on the page after the run-time error.
    void PresentOnExit(const raster::Chart& chart, const ResultTable* table) override {
        Show(settings_, chart, table, false);
    }

    void Close() override { PageCloseChart(); }

private:
    DriverSettings settings_;
};

}  // namespace

bool PageDriverMayServe() { return PageShowsCharts() != 0; }

void ShowRunRecord(const base::RunRecord& record) {
    if (!PageDriverMayServe()) return;
    const std::string text = codecs::RunRecordText(record);
    PageRecorded(text.data(), static_cast<int>(text.size()));
}

std::unique_ptr<OutputDriver> OpenPageDriver(const DriverSettings& settings) {
    if (!PageDriverMayServe()) return nullptr;
    return std::make_unique<PageDriver>(settings);
}

}  // namespace display
