// The page driver: hands the picture, the palette, the two encoded files and
// the chart's texts to the page (Module.practicum, see web/app.js).
#include "display/page_driver.h"

#include <emscripten.h>

#include <cstdint>
#include <string>
#include <vector>

#include "display/file_driver.h"
#include "raster/surface.h"

namespace screen {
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
       const char* png, int pngSize, const char* svg, int svgSize, int waitsForKey), {
    Module["practicum"]["showChart"]({
        "pixels": HEAPU8.slice(pixels, pixels + width * height),
        "width": width,
        "height": height,
        "palette": HEAPU8.slice(palette, palette + 48),
        "png": HEAPU8.slice(png, png + pngSize),
        "svg": HEAPU8.slice(svg, svg + svgSize),
        "texts": Module["practicumTexts"],
        "waitsForKey": waitsForKey !== 0
    });
});
EM_JS(void, PageCloseChart, (), { Module["practicum"]["closeChart"](); });

void Show(const Chart& chart, bool waitsForKey) {
    PageStartTexts();
    for (const DrawCall& call : chart.Calls()) {
        if (call.kind != DrawCall::Kind::text) continue;
        PageAddText(call.x1, call.y1, call.colour, call.text.data(),
                    static_cast<int>(call.text.size()));
    }
    const std::vector<std::uint8_t> pixels = chart.Picture().Pixels();
    std::uint8_t palette[kPaletteSize * 3];
    for (int i = 0; i < kPaletteSize; ++i) {
        palette[3 * i] = kPalette[i].red;
        palette[3 * i + 1] = kPalette[i].green;
        palette[3 * i + 2] = kPalette[i].blue;
    }
    // The file names only choose the encoding, as they do for --save.
    const std::string png = EncodeChartFile("chart.png", chart);
    const std::string svg = EncodeChartFile("chart.svg", chart);
    PageShowChart(pixels.data(), kSurfaceWidth, kSurfaceHeight, palette, png.data(),
                  static_cast<int>(png.size()), svg.data(), static_cast<int>(svg.size()),
                  waitsForKey ? 1 : 0);
}

class PageDriver final : public OutputDriver {
public:
    // The console's key wait follows: the key is typed on the page.
    bool PresentForKey(const Chart& chart) override {
        Show(chart, true);
        return false;
    }

    // The partial chart stays on the page after the run-time error.
    void PresentOnExit(const Chart& chart) override { Show(chart, false); }

    void Close() override { PageCloseChart(); }
};

}  // namespace

std::unique_ptr<OutputDriver> OpenPageDriver(const DriverSettings&) {
    if (PageShowsCharts() == 0) return nullptr;
    return std::make_unique<PageDriver>();
}

}  // namespace screen
