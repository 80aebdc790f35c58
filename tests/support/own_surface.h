// A surface on pixels of its own, for the tests that draw pictures and keep
// them: a copy copies the pixels.
#pragma once

#include <memory>
#include <utility>

#include "raster/surface.h"

namespace testing_support {

class OwnSurface : public raster::Surface {
public:
    OwnSurface() : OwnSurface(std::make_unique<raster::PackedPixels>()) {}
    // A copy of the picture on another surface.
    explicit OwnSurface(const raster::Surface& picture) : OwnSurface(Copy(picture)) {}
    OwnSurface(const OwnSurface& other) : OwnSurface(static_cast<const raster::Surface&>(other)) {}
    OwnSurface& operator=(const OwnSurface&) = delete;

private:
    explicit OwnSurface(std::unique_ptr<raster::PackedPixels> pixels)
        : raster::Surface(*pixels), pixels_(std::move(pixels)) {}
    static std::unique_ptr<raster::PackedPixels> Copy(const raster::Surface& picture) {
        auto pixels = std::make_unique<raster::PackedPixels>();
        for (int y = 0; y < raster::kSurfaceHeight; ++y) {
            std::copy(picture.PackedRow(y), picture.PackedRow(y) + raster::kPackedRowBytes,
                      pixels->begin() + y * raster::kPackedRowBytes);
        }
        return pixels;
    }

    std::unique_ptr<raster::PackedPixels> pixels_;
};

}  // namespace testing_support
