// Pictures and files made on the fly for the puzzle-pack tests.
#pragma once
#include <filesystem>
#include <random>
#include <string>

#include "PackPlatform.h"

namespace puzzlepack::testing {

// Channels are int, so a difference of two colours can go below zero before std::abs takes its
// size.
struct Rgb3 {
    int r, g, b;
};

// Four flat quadrants: red top left, green top right, blue bottom left,
// white bottom right.
inline const Rgb3 kQuadrants[4] = {{220, 30, 30}, {30, 200, 40}, {20, 40, 210}, {250, 250, 250}};

// Halves round down, so an odd size gives the extra column or row to the right or bottom
// quadrants: with w = 5, columns 0 and 1 are left and 2 to 4 are right.
inline RgbImage QuadrantPicture(int w, int h) {
    RgbImage img;
    img.width = w;
    img.height = h;
    img.pixels.resize(static_cast<std::size_t>(w) * h * 3);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const Rgb3& c = kQuadrants[(y >= h / 2 ? 2 : 0) + (x >= w / 2 ? 1 : 0)];
            std::uint8_t* p = &img.pixels[(static_cast<std::size_t>(y) * w + x) * 3];
            p[0] = static_cast<std::uint8_t>(c.r);
            p[1] = static_cast<std::uint8_t>(c.g);
            p[2] = static_cast<std::uint8_t>(c.b);
        }
    }
    return img;
}

inline Rgb3 PixelOf(const RgbImage& img, int x, int y) {
    const std::uint8_t* p = &img.pixels[(static_cast<std::size_t>(y) * img.width + x) * 3];
    return {p[0], p[1], p[2]};
}

// Largest channel difference between the picture's quadrant centres and the
// quadrant colours.
inline int QuadrantError(const RgbImage& img) {
    // Samples lie a quarter and three quarters of the way across, far from the borders where
    // scaling or lossy coding blends colours. A 64 by 48 picture is read at (16, 12), (48, 12),
    // (16, 36) and (48, 36).
    int worst = 0;
    for (int q = 0; q < 4; ++q) {
        const int x = (q % 2 == 0) ? img.width / 4 : 3 * img.width / 4;
        const int y = (q < 2) ? img.height / 4 : 3 * img.height / 4;
        const Rgb3 p = PixelOf(img, x, y);
        worst = std::max(
            {worst, std::abs(p.r - kQuadrants[q].r), std::abs(p.g - kQuadrants[q].g), std::abs(p.b - kQuadrants[q].b)});
    }
    return worst;
}

// A top-down picture as a bottom-up 24-bit BMP file.
inline Bytes BmpOf(const RgbImage& img) {
    // BMP rows are padded to a multiple of four bytes: a width of 5 needs 15 bytes and takes 16.
    // The padding stays zero from the vector's fill.
    const std::size_t stride = ((3 * static_cast<std::size_t>(img.width) + 3) / 4) * 4;
    Bytes rows(stride * img.height, 0);
    for (int y = 0; y < img.height; ++y) {
        for (int x = 0; x < img.width; ++x) {
            // File row 0 is the picture's last row, and the bytes of a pixel go in as blue, green,
            // red.
            const Rgb3 p = PixelOf(img, x, img.height - 1 - y);
            std::uint8_t* o = &rows[y * stride + 3 * x];
            o[0] = static_cast<std::uint8_t>(p.b);
            o[1] = static_cast<std::uint8_t>(p.g);
            o[2] = static_cast<std::uint8_t>(p.r);
        }
    }
    return EncodeBmp(img.width, img.height, rows, true);
}

class TempDir {
public:
    TempDir() {
        std::random_device random;
        // create_directory returns false when the name already exists, so another number is drawn.
        // The destructor's remove_all therefore deletes a directory made here, not one found in
        // place.
        do {
            path_ = std::filesystem::temp_directory_path() / ("puzzle-pack-" + std::to_string(random()));
        } while (!std::filesystem::create_directory(path_));
    }
    ~TempDir() { std::filesystem::remove_all(path_); }
    std::string operator/(const std::string& name) const { return (path_ / name).string(); }
    const std::filesystem::path& Path() const { return path_; }

private:
    std::filesystem::path path_;
};

}  // namespace puzzlepack::testing
