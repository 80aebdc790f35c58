// Sixel encoding through libsixel. The surface already holds palette
// indexes, so libsixel gets them as 8-bit palette pixels with our palette,
// and no colour is quantised or dithered.
#include "sixel_encoder.h"

#include <sixel.h>

#include <array>
#include <vector>

#include "run_error.h"

namespace screen {
namespace {

int Append(char* data, int size, void* out) {
    static_cast<std::string*>(out)->append(data, static_cast<std::size_t>(size));
    return size;
}

}  // namespace

bool CanEncodeSixel() { return true; }

std::optional<std::string> EncodeSixel(const Surface& picture) {
    TrapsOff traps;  // libsixel's arithmetic raises flags in normal work
    std::array<unsigned char, kPaletteSize * 3> palette;
    for (int i = 0; i < kPaletteSize; ++i) {
        palette[3 * i] = kPalette[i].red;
        palette[3 * i + 1] = kPalette[i].green;
        palette[3 * i + 2] = kPalette[i].blue;
    }
    std::vector<unsigned char> pixels(picture.Pixels().begin(), picture.Pixels().end());
    std::string out;
    sixel_output_t* output = nullptr;
    sixel_dither_t* dither = nullptr;
    bool encoded = false;
    if (SIXEL_SUCCEEDED(sixel_output_new(&output, Append, &out, nullptr)) &&
        SIXEL_SUCCEEDED(sixel_dither_new(&dither, kPaletteSize, nullptr))) {
        sixel_dither_set_palette(dither, palette.data());
        sixel_dither_set_pixelformat(dither, SIXEL_PIXELFORMAT_PAL8);
        // Registers given as RGB, as every sixel terminal reads them.
        sixel_output_set_palette_type(output, SIXEL_PALETTETYPE_RGB);
        encoded = SIXEL_SUCCEEDED(
            sixel_encode(pixels.data(), kSurfaceWidth, kSurfaceHeight, 8, dither, output));
    }
    if (dither != nullptr) sixel_dither_unref(dither);
    if (output != nullptr) sixel_output_unref(output);
    if (!encoded) return std::nullopt;
    return out;
}

}  // namespace screen
