// Sixel encoding through libsixel. The surface already holds palette
// indexes, so libsixel gets them as 8-bit palette pixels with our palette,
// and no colour is quantised or dithered. The library is loaded only when a
// sixel terminal is to be served (only its header is used at build time), so
// no other run pays for loading it.
#include "codecs/sixel_encoder.h"

#include <sixel.h>

#include <array>
#include <vector>

#include "base/loaded_library.h"

namespace codecs {
namespace {

using base::Bind;

// The run-time name of the libsixel library.
constexpr const char* kSixelLibrary = "libsixel.so.1";

// The libsixel functions the encoder calls, looked up in the loaded library.
struct Sixel {
    decltype(&sixel_output_new) OutputNew = nullptr;
    decltype(&sixel_output_unref) OutputUnref = nullptr;
    decltype(&sixel_output_set_palette_type) OutputSetPaletteType = nullptr;
    decltype(&sixel_dither_new) DitherNew = nullptr;
    decltype(&sixel_dither_unref) DitherUnref = nullptr;
    decltype(&sixel_dither_set_palette) DitherSetPalette = nullptr;
    decltype(&sixel_dither_set_pixelformat) DitherSetPixelformat = nullptr;
    decltype(&sixel_encode) Encode = nullptr;
};

bool LoadSixel(Sixel& sixel) {
    void* library = ::dlopen(kSixelLibrary, RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) return false;
    return Bind(library, "sixel_output_new", sixel.OutputNew) &&
           Bind(library, "sixel_output_unref", sixel.OutputUnref) &&
           Bind(library, "sixel_output_set_palette_type", sixel.OutputSetPaletteType) &&
           Bind(library, "sixel_dither_new", sixel.DitherNew) &&
           Bind(library, "sixel_dither_unref", sixel.DitherUnref) &&
           Bind(library, "sixel_dither_set_palette", sixel.DitherSetPalette) &&
           Bind(library, "sixel_dither_set_pixelformat", sixel.DitherSetPixelformat) &&
           Bind(library, "sixel_encode", sixel.Encode);
}

// The library, loaded on first use; nullptr when it cannot be loaded.
const Sixel* LoadedSixel() {
    static const Sixel* const loaded = [] {
        static Sixel sixel;
        return LoadSixel(sixel) ? &sixel : nullptr;
    }();
    return loaded;
}

int Append(char* data, int size, void* out) {
    static_cast<std::string*>(out)->append(data, static_cast<std::size_t>(size));
    return size;
}

}  // namespace

bool CanEncodeSixel() { return LoadedSixel() != nullptr; }

std::optional<std::string> EncodeSixel(const raster::Surface& picture) {
    const Sixel* sixel = LoadedSixel();
    if (sixel == nullptr) return std::nullopt;
    std::array<unsigned char, raster::kPaletteSize * 3> palette;
    for (int i = 0; i < raster::kPaletteSize; ++i) {
        palette[3 * i] = raster::kPalette[i].red;
        palette[3 * i + 1] = raster::kPalette[i].green;
        palette[3 * i + 2] = raster::kPalette[i].blue;
    }
    std::vector<unsigned char> pixels = picture.Pixels();
    std::string out;
    sixel_output_t* output = nullptr;
    sixel_dither_t* dither = nullptr;
    bool encoded = false;
    if (SIXEL_SUCCEEDED(sixel->OutputNew(&output, Append, &out, nullptr)) &&
        SIXEL_SUCCEEDED(sixel->DitherNew(&dither, raster::kPaletteSize, nullptr))) {
        sixel->DitherSetPalette(dither, palette.data());
        sixel->DitherSetPixelformat(dither, SIXEL_PIXELFORMAT_PAL8);
        // Registers given as RGB, as every sixel terminal reads them.
        sixel->OutputSetPaletteType(output, SIXEL_PALETTETYPE_RGB);
        encoded = SIXEL_SUCCEEDED(
            sixel->Encode(pixels.data(), raster::kSurfaceWidth, raster::kSurfaceHeight, 8, dither, output));
    }
    if (dither != nullptr) sixel->DitherUnref(dither);
    if (output != nullptr) sixel->OutputUnref(output);
    if (!encoded) return std::nullopt;
    return out;
}

}  // namespace codecs
