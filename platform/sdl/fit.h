#pragma once
// Full screen keeps the picture's shape: the picture is scaled as large as it fits in the
// display and centred, with bars at the sides or above and below.

#include <cstdint>

namespace platform {

struct FitRect {
    int x = 0, y = 0, w = 0, h = 0;
};

// Where a picture of pictureW by pictureH stands in an area of areaW by areaH; the whole
// area when either size is not positive.
constexpr FitRect FitKeepingShape(int areaW, int areaH, int pictureW, int pictureH)
{
    FitRect r{0, 0, areaW, areaH};
    if (pictureW <= 0 || pictureH <= 0 || areaW <= 0 || areaH <= 0)
        return r;
    if (int64_t{areaW} * pictureH > int64_t{areaH} * pictureW)
        r.w = static_cast<int>(int64_t{areaH} * pictureW / pictureH);
    else
        r.h = static_cast<int>(int64_t{areaW} * pictureH / pictureW);
    r.x = (areaW - r.w) / 2;
    r.y = (areaH - r.h) / 2;
    return r;
}

// A point of the area in the picture's pixels (outside the picture on the bars).
constexpr void AreaToPicture(const FitRect& r, int pictureW, int pictureH, int& x, int& y)
{
    if (r.w <= 0 || r.h <= 0)
        return;
    x = static_cast<int>(int64_t{x - r.x} * pictureW / r.w);
    y = static_cast<int>(int64_t{y - r.y} * pictureH / r.h);
}

}  // namespace platform
