// mirevo-draw-samples DIR: draws the demo pictures of samples/ into DIR. Every picture is
// computed here from shapes and gradients, so the files can be made again byte for byte.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "tests/common/picture_files.h"

namespace {

using test::pictures::Bytes;
using test::pictures::Picture;

constexpr double kPi = 3.14159265358979323846;

struct Rgb {
    double r = 0, g = 0, b = 0;
};

Rgb Mix(Rgb a, Rgb b, double t) {
    t = std::clamp(t, 0.0, 1.0);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}
Rgb Scale(Rgb c, double k) {
    return {c.r * k, c.g * k, c.b * k};
}
Rgb Add(Rgb a, Rgb b) {
    return {a.r + b.r, a.g + b.g, a.b + b.b};
}
std::uint8_t Byte(double v) {
    return static_cast<std::uint8_t>(std::clamp(v, 0.0, 255.0));
}
double Smooth(double e0, double e1, double x) {
    double t = std::clamp((x - e0) / (e1 - e0), 0.0, 1.0);
    return t * t * (3 - 2 * t);
}

using Palette = std::vector<std::array<std::uint8_t, 3>>;  // blue, green, red

void PutColour(Palette* p, int r, int g, int b) {
    p->push_back(
        {static_cast<std::uint8_t>(b), static_cast<std::uint8_t>(g), static_cast<std::uint8_t>(r)});
}

// A picture of bits per pixel, filled from a function of (x, y) with y = 0 at the top.
Picture Indexed(int bits, int width, int height, Palette colours,
                const std::function<int(int, int)>& index) {
    Picture p;
    p.bits = bits;
    p.width = width;
    p.height = height;
    p.colours = std::move(colours);
    p.pixels.assign(p.PixelSize(), 0);
    std::size_t stride = test::pictures::Stride(bits, width);
    for (int y = 0; y < height; ++y) {
        std::uint8_t* row = p.pixels.data() + stride * (height - 1 - y);
        for (int x = 0; x < width; ++x) {
            int v = index(x, y);
            int per_byte = 8 / bits;
            int shift = (per_byte - 1 - x % per_byte) * bits;
            row[x / per_byte] = static_cast<std::uint8_t>(row[x / per_byte] | v << shift);
        }
    }
    return p;
}

Picture TrueColour(int width, int height, const std::function<Rgb(int, int)>& colour) {
    Picture p;
    p.bits = 24;
    p.width = width;
    p.height = height;
    p.pixels.assign(p.PixelSize(), 0);
    std::size_t stride = test::pictures::Stride(24, width);
    for (int y = 0; y < height; ++y) {
        std::uint8_t* row = p.pixels.data() + stride * (height - 1 - y);
        for (int x = 0; x < width; ++x) {
            Rgb c = colour(x, y);
            row[3 * x] = Byte(c.b);
            row[3 * x + 1] = Byte(c.g);
            row[3 * x + 2] = Byte(c.r);
        }
    }
    return p;
}

// The ordered dither threshold of an 8 x 8 Bayer matrix, from -0.5 to 0.5.
double Bayer(int x, int y) {
    int v = 0;
    for (int bit = 0; bit < 3; ++bit) {
        int xb = (x >> bit) & 1, yb = (y >> bit) & 1;
        v |= ((xb ^ yb) << (5 - 2 * bit)) | (yb << (4 - 2 * bit));
    }
    return (v + 0.5) / 64.0 - 0.5;
}

int Nearest(const Palette& p, Rgb c) {
    int best = 0;
    double best_d = 1e30;
    for (std::size_t i = 0; i < p.size(); ++i) {
        double dr = c.r - p[i][2], dg = c.g - p[i][1], db = c.b - p[i][0];
        double d = 0.30 * dr * dr + 0.59 * dg * dg + 0.11 * db * db;
        if (d < best_d) {
            best_d = d;
            best = static_cast<int>(i);
        }
    }
    return best;
}

// Lambert and highlight on a round body: (nx, ny) the point in the unit disc.
double Lit(double nx, double ny, double* highlight) {
    double nz = std::sqrt(std::max(0.0, 1 - nx * nx - ny * ny));
    const double lx = -0.48, ly = -0.56, lz = 0.67;
    double d = std::max(0.0, nx * lx + ny * ly + nz * lz);
    double hx = lx, hy = ly, hz = lz + 1;
    double hl = std::sqrt(hx * hx + hy * hy + hz * hz);
    double s = std::max(0.0, (nx * hx + ny * hy + nz * hz) / hl);
    *highlight = std::pow(s, 24);
    return 0.28 + 0.72 * d;
}

// ---- DEMO.BMP: a sunset over hills, 8 bits ----

constexpr int kSunsetW = 400, kSunsetH = 300;

Palette SunsetPalette() {
    // 0-127 sky from deep blue to orange, 128-191 hills, 192-223 sun, 224-255 water.
    Palette p;
    for (int i = 0; i < 128; ++i) {
        double t = i / 127.0;
        PutColour(&p, static_cast<int>(20 + 235 * t), static_cast<int>(30 + 120 * t),
                  static_cast<int>(120 - 80 * t));
    }
    for (int i = 0; i < 64; ++i) {
        double t = i / 63.0;
        PutColour(&p, static_cast<int>(20 + 40 * t), static_cast<int>(60 + 100 * t),
                  static_cast<int>(30 + 20 * t));
    }
    for (int i = 0; i < 32; ++i) {
        double t = i / 31.0;
        PutColour(&p, 255, static_cast<int>(200 + 55 * t), static_cast<int>(80 + 150 * t));
    }
    for (int i = 0; i < 32; ++i) {
        double t = i / 31.0;
        PutColour(&p, static_cast<int>(30 + 90 * t), static_cast<int>(60 + 90 * t),
                  static_cast<int>(110 + 100 * t));
    }
    return p;
}

int SunsetPixel(int x, int y) {
    const int horizon = 200;
    const double sun_x = 280, sun_y = 150, sun_r = 36;
    double hill = horizon - 40 * std::sin(x / 70.0) - 25 * std::sin(x / 23.0 + 1.0) - 20;
    if (y > horizon) {
        double ripple = static_cast<int>(y * 1.7 + 6 * std::sin(x / 9.0)) % 7 / 6.0;
        double depth = 1 - static_cast<double>(y - horizon) / (kSunsetH - horizon);
        return 224 + static_cast<int>(31 * depth * (0.6 + 0.4 * ripple));
    }
    if (y > hill) {
        double shade = (y - hill) / std::max(1.0, horizon - hill);
        return 128 + static_cast<int>(63 * (1 - shade));
    }
    double d = std::hypot(x - sun_x, y - sun_y);
    if (d < sun_r) return 192 + static_cast<int>(31 * (1 - d / sun_r));
    return std::min(127, static_cast<int>(127.0 * y / horizon));
}

Bytes Sunset() {
    Picture p = Indexed(8, kSunsetW, kSunsetH, SunsetPalette(), SunsetPixel);
    p.clr_used = 256;
    return test::pictures::BmpFile(p);
}

// ---- BALLOON.CS: a hot-air balloon to lay over the sunset's sky, LZSS ----

constexpr int kBalloonX = 56, kBalloonY = 24;

Bytes Balloon() {
    const int w = 80, h = 104;
    const double cx = 40, top = 4, r = 34, throat_y = 82;
    auto index = [&](int x, int y) {
        double dx = x + 0.5 - cx, fy = y + 0.5;
        double centre_y = top + r;
        // The envelope: a round crown that narrows to its throat.
        double half = 0;
        if (fy >= top && fy < centre_y) {
            half = std::sqrt(std::max(0.0, r * r - (centre_y - fy) * (centre_y - fy)));
        } else if (fy >= centre_y && fy <= throat_y) {
            double t = (fy - centre_y) / (throat_y - centre_y);
            half = 7 + (r - 7) * std::cos(t * kPi / 2);
        }
        if (half > 0 && std::fabs(dx) < half) {
            double u = dx / half;
            int gore = static_cast<int>((std::asin(u) / (kPi / 2) + 1) * 4);
            double v = (fy - centre_y) / r;
            double highlight;
            double light = Lit(u * 0.95, std::clamp(v, -0.95, 0.95) * 0.9, &highlight);
            if (fy > throat_y - 4) return 64;  // the leather skirt at the throat
            if (gore % 2 == 0) {
                // Orange gores: the sky's warm end, darker away from the light.
                return std::clamp(80 + static_cast<int>(47 * light), 80, 127);
            }
            if (highlight > 0.5) return 223;
            return 192 + std::clamp(static_cast<int>(31 * (light - 0.3) / 0.7), 0, 31);
        }
        // Ropes from the skirt to the basket, and the basket itself.
        const double basket_top = 92, basket_bottom = 102;
        if (fy > throat_y && fy < basket_top) {
            double t = (fy - throat_y) / (basket_top - throat_y);
            for (double side : {-1.0, 1.0}) {
                double rope_x = cx + side * (7 - 1.5 * t);
                if (std::fabs(dx + cx - rope_x) < 0.6) return 128;
            }
        }
        if (fy >= basket_top && fy < basket_bottom && std::fabs(dx) < 6) {
            bool weave = (static_cast<int>(fy) + static_cast<int>(dx + 6)) % 3 == 0;
            return weave ? 48 : 60;
        }
        return SunsetPixel(kBalloonX + x, kBalloonY + y);
    };
    Picture p = Indexed(8, w, h, SunsetPalette(), index);
    test::pictures::CsLayout cs;
    cs.method = 2;
    cs.x = kBalloonX;
    cs.y = kBalloonY;
    cs.packed = test::pictures::EncodeLzss(p.pixels);
    return test::pictures::CsFile(p, cs);
}

// ---- LIGHTHS.BMP: a lighthouse at night, 1 bit, OS/2 (12-byte) header ----

Bytes Lighthouse() {
    const int w = 320, h = 200;
    const double sea = 128, tower_x = 232, tower_top = 46, tower_base = 112;
    auto grey = [&](int x, int y) {
        double fx = x + 0.5, fy = y + 0.5;
        // The beam: a wedge of light from the lantern over the sea to the left.
        double lx = tower_x, ly = tower_top - 6;
        double angle = std::atan2(fy - ly, lx - fx);
        double beam = fx < lx ? Smooth(0.10, 0.02, std::fabs(angle - 0.05)) *
                                    Smooth(260, 20, std::hypot(fx - lx, fy - ly))
                              : 0;
        // The cliff: a rocky headland under the tower, falling to the sea on the left.
        double cliff_top = tower_base + 4 + 3 * std::sin(fx / 5.0) + std::max(0.0, 200 - fx) * 0.9 +
                           std::max(0.0, fx - 270) * 0.25;
        if (fy > cliff_top && fx > 150) {
            double crag = 0.5 + 0.5 * std::sin(fx / 4.0 + std::sin(fy / 6.0) * 3);
            double rim = Smooth(4, 0, fy - cliff_top) * 0.45 * Smooth(300, 200, fx);
            return 0.02 + 0.08 * crag * Smooth(0, 30, 250 - fx) + rim;
        }
        // The tower: tapered, white with two dark bands, lit from the moon on the left.
        double half = 9 + (fy - tower_top) * 0.05;
        if (fy > tower_top && fy <= tower_base + 8 && std::fabs(fx - tower_x) < half) {
            bool band = (fy > 62 && fy < 72) || (fy > 86 && fy < 96);
            double side = (fx - tower_x) / half;
            return (band ? 0.08 : 1.0) - (band ? 0.0 : 0.45 * std::max(0.0, side));
        }
        if (fy > sea) {
            double depth = (fy - sea) / (h - sea);
            double wave = 0.5 + 0.5 * std::sin(fx / (6 + 10 * depth) + fy * 1.3);
            double glitter = beam * 0.8 + Smooth(0.9, 1.0, wave) * 0.25 * (1 - depth);
            return 0.26 + 0.16 * (1 - depth) + glitter;
        }
        // The sky: a moon, a few stars and the night's gradient.
        double moon = std::hypot(fx - 64, fy - 40);
        if (moon < 14) return std::hypot(fx - 70, fy - 36) < 12 ? 0.22 : 1.0;
        unsigned hash = static_cast<unsigned>(x) * 73856093u ^ static_cast<unsigned>(y) * 19349663u;
        if (hash % 397 == 0 && fy < sea - 10) return 1.0;
        return 0.10 + 0.28 * (fy / sea) + beam * 0.7 + 0.2 * Smooth(24, 0, moon - 14);
    };
    Palette colours;
    PutColour(&colours, 16, 24, 56);     // ink
    PutColour(&colours, 244, 238, 218);  // paper
    Picture p = Indexed(1, w, h, colours,
                        [&](int x, int y) { return grey(x, y) + Bayer(x, y) > 0.5 ? 1 : 0; });
    p.core = true;
    return test::pictures::BmpFile(p);
}

// ---- STILLIFE.BMP: a vase, fruit and a cup on a table, 4 bits, the 16 system colours ----

Palette SystemColours() {
    static const int kColours[16][3] = {
        {0, 0, 0},     {128, 0, 0},     {0, 128, 0},     {128, 128, 0},  {0, 0, 128}, {128, 0, 128},
        {0, 128, 128}, {192, 192, 192}, {128, 128, 128}, {255, 0, 0},    {0, 255, 0}, {255, 255, 0},
        {0, 0, 255},   {255, 0, 255},   {0, 255, 255},   {255, 255, 255}};
    Palette p;
    for (const auto& c : kColours) PutColour(&p, c[0], c[1], c[2]);
    return p;
}

Rgb StillLife(double x, double y) {
    const double table = 168;
    double highlight = 0;
    // A body lit from the upper left: colour, shading and its highlight.
    auto body = [&](Rgb base, double nx, double ny) {
        double light = Lit(nx, ny, &highlight);
        return Add(Scale(base, light), Scale(Rgb{255, 255, 255}, highlight * 0.9));
    };
    struct Round {
        double cx, cy, rx, ry;
        Rgb colour;
    };
    // Front to back, so the first that holds the point is seen.
    const Round rounds[] = {
        {196, 186, 20, 19, {200, 30, 24}},   // apple
        {238, 178, 17, 22, {212, 196, 40}},  // pear, its body
        {241, 152, 10, 12, {212, 196, 40}},  // pear, its neck
        {104, 128, 40, 46, {40, 60, 170}},   // vase, its belly
    };
    for (const Round& r : rounds) {
        double nx = (x - r.cx) / r.rx, ny = (y - r.cy) / r.ry;
        if (nx * nx + ny * ny < 1) return body(r.colour, nx, ny);
    }
    // The apple's stalk and the pear's stalk.
    if (std::fabs(x - 197 - (170 - y) * 0.3) < 1.2 && y > 160 && y < 170) return {90, 60, 20};
    if (std::fabs(x - 242) < 1.2 && y > 134 && y < 142) return {90, 60, 20};
    // The vase's neck and lip.
    if (y > 62 && y < 90 && std::fabs(x - 104) < 14 - (y - 62) * 0.1) {
        return body({40, 60, 170}, (x - 104) / 15, -0.2);
    }
    if (y > 56 && y <= 62 && std::fabs(x - 104) < 19)
        return body({40, 60, 170}, (x - 104) / 20, -0.6);
    // Three flowers in the vase.
    const double flowers[3][3] = {{84, 30, 9}, {112, 20, 10}, {132, 38, 8}};
    for (const auto& f : flowers) {
        double d = std::hypot(x - f[0], y - f[1]);
        double petal = f[2] * (0.75 + 0.25 * std::cos(5 * std::atan2(y - f[1], x - f[0])));
        if (d < f[2] * 0.35) return {250, 220, 40};
        if (d < petal) return Mix({255, 255, 255}, {230, 120, 200}, d / petal);
    }
    for (const auto& f : flowers) {
        double t = (y - f[1]) / (60 - f[1]);
        if (t > 0 && t < 1 && std::fabs(x - (f[0] + (104 - f[0]) * t)) < 1.3) return {30, 120, 30};
    }
    // A white cup with its handle, right of the fruit.
    if (y > 150 && y < 190 && std::fabs(x - 282) < 18) {
        return body({235, 235, 235}, (x - 282) / 18, (y - 170) / 40);
    }
    double handle = std::hypot(x - 302, y - 168);
    if (handle > 7 && handle < 11 && x > 300) return {200, 200, 200};
    if (y >= table) {
        // The table top and its front edge, with the shadows of the things on it.
        double shadow = 1.0;
        const double casts[4][3] = {{130, 176, 46}, {218, 197, 22}, {258, 190, 20}, {300, 192, 22}};
        for (const auto& c : casts) {
            double d = std::hypot((x - c[0]) / c[2], (y - c[1]) / 6);
            if (d < 1 && y > table) shadow = std::min(shadow, 0.55 + 0.45 * d);
        }
        Rgb wood = Mix({150, 90, 40}, {110, 60, 24}, 0.5 + 0.5 * std::sin(x / 9 + std::sin(y / 5)));
        if (y > 214) wood = Scale(wood, 0.6);
        return Scale(wood, shadow);
    }
    // The wall: a cloth hanging in folds, darker towards the top.
    double fold = 0.5 + 0.5 * std::sin(x / 14 + 0.3 * std::sin(y / 20));
    return Scale(Mix({40, 110, 110}, {120, 160, 150}, fold * 0.6 + y / table * 0.4),
                 0.75 + y / 700);
}

Bytes StillLifePicture() {
    Palette system = SystemColours();
    Picture p = Indexed(4, 320, 240, system, [&](int x, int y) {
        Rgb c = StillLife(x + 0.5, y + 0.5);
        double t = Bayer(x, y) * 96;
        return Nearest(system, {c.r + t, c.g + t, c.b + t});
    });
    return test::pictures::BmpFile(p);
}

// ---- LAKE.BMP: mountains over a lake at morning, 24 bits ----

Rgb LakeScene(double x, double y, bool reflected) {
    const double shore = 104;
    // Far and near ridges: sums of waves, the far one paler in the haze.
    double far =
        52 - 22 * std::sin(x / 31 + 0.7) - 10 * std::sin(x / 11 + 2) - 4 * std::sin(x / 4.3);
    double near = 80 - 14 * std::sin(x / 47 + 2.2) - 6 * std::sin(x / 13) - 2 * std::sin(x / 3.1);
    double trees = shore - 4 - 6 * std::fabs(std::sin(x / 3.2)) - 3 * std::sin(x / 17);
    if (y > trees) return Mix({20, 52, 30}, {36, 70, 40}, (y - trees) / 10);
    if (y > near) {
        double rock = 0.5 + 0.5 * std::sin(x / 5 + y / 3);
        return Mix({58, 84, 92}, {70, 96, 86}, rock * 0.5 + (y - near) / 40);
    }
    if (y > far) {
        double snow = Smooth(far + 14, far + 6, y) * Smooth(40, 30, far);
        Rgb rock = Mix({130, 150, 178}, {110, 128, 160}, (y - far) / 30);
        return Mix(rock, {244, 246, 252}, snow * (0.7 + 0.3 * std::sin(x / 2.1 + y)));
    }
    Rgb sky = Mix({64, 120, 200}, {250, 214, 178}, Smooth(0, 60, y));
    if (!reflected) {
        // Three soft clouds, each a few long puffs.
        const double clouds[3][2] = {{46, 18}, {150, 30}, {206, 12}};
        double cover = 0;
        for (const auto& c : clouds) {
            for (int k = 0; k < 4; ++k) {
                double px = c[0] + (k - 1.5) * 9, py = c[1] - (k == 1 || k == 2 ? 3 : 0);
                double d = std::hypot((x - px) / 10, (y - py) / 4);
                cover = std::max(cover, Smooth(1.0, 0.3, d));
            }
        }
        sky = Mix(sky, Mix({255, 252, 248}, {236, 206, 200}, (y - 6) / 30), cover);
    }
    return sky;
}

Bytes LakePicture() {
    const int w = 240, h = 160;
    const double shore = 104;
    Picture p = TrueColour(w, h, [&](int x, int y) {
        double fx = x + 0.5, fy = y + 0.5;
        if (fy < shore) return LakeScene(fx, fy, false);
        // The lake mirrors the scene above the shore, rippled and darkened.
        double depth = (fy - shore) / (h - shore);
        double ripple = 1.6 * depth * std::sin(fy * 1.9 + std::sin(fx / 7));
        Rgb mirrored = LakeScene(fx + ripple, 2 * shore - fy, true);
        Rgb water = Mix(Scale(mirrored, 0.82), {30, 60, 90}, 0.25 + 0.35 * depth);
        double glint = Smooth(0.97, 1.0, std::sin(fx / 3 + fy * 2.7) * std::sin(fy / 2));
        return Mix(water, {255, 255, 255}, glint * 0.5 * (1 - depth));
    });
    return test::pictures::BmpFile(p);
}

// ---- QUILT.CS: a patchwork quilt, 4 bits, stored plain (method 0) ----

Bytes Quilt() {
    Palette fabric;
    PutColour(&fabric, 248, 240, 220);  // 0 calico
    PutColour(&fabric, 178, 34, 52);    // 1 madder red
    PutColour(&fabric, 120, 20, 36);    // 2 dark red
    PutColour(&fabric, 36, 64, 128);    // 3 indigo
    PutColour(&fabric, 80, 120, 180);   // 4 light indigo
    PutColour(&fabric, 214, 170, 60);   // 5 mustard
    PutColour(&fabric, 70, 120, 60);    // 6 sage
    PutColour(&fabric, 150, 180, 110);  // 7 light sage
    PutColour(&fabric, 200, 120, 140);  // 8 rose
    PutColour(&fabric, 110, 80, 60);    // 9 brown
    PutColour(&fabric, 40, 30, 30);     // 10 thread
    const int block = 32;
    auto index = [&](int x, int y) {
        int bx = x / block, by = y / block;
        int u = x % block, v = y % block;
        // Stitches along the seams, dashed.
        if ((u == 1 || v == 1) && (x + y) % 4 < 2) return 10;
        if (u < 1 || v < 1) return 9;
        int kind = (bx * 3 + by * 5) % 4;
        int a = 1 + (bx * 7 + by * 3) % 8, b = 1 + (bx * 5 + by * 11 + 3) % 8;
        if (b == a) b = a % 8 + 1;
        double cu = u - block / 2.0 + 0.5, cv = v - block / 2.0 + 0.5;
        switch (kind) {
            case 0:  // pinwheel: four triangles turning about the centre
                return (cu > 0) != (cv > 0) ? (std::fabs(cu) > std::fabs(cv) ? a : 0)
                                            : (std::fabs(cu) < std::fabs(cv) ? a : b);
            case 1:  // diamond in a square
                return std::fabs(cu) + std::fabs(cv) < 11
                           ? (std::fabs(cu) + std::fabs(cv) < 5 ? 0 : a)
                           : b;
            case 2: {  // log cabin: rings of strips
                int ring = static_cast<int>(std::max(std::fabs(cu), std::fabs(cv))) / 4;
                return ring == 0 ? 5 : (ring % 2 ? a : (cu + cv > 0 ? b : 0));
            }
            default:  // four-patch of checks
                return ((u / 8) + (v / 8)) % 2 ? a : 0;
        }
    };
    Picture p = Indexed(4, 256, 192, fabric, index);
    p.clr_used = static_cast<std::uint32_t>(fabric.size());
    test::pictures::CsLayout cs;
    cs.method = 0;
    return test::pictures::CsFile(p, cs);
}

// ---- MOUNTAIN.CS: a travel poster of flat colours, 8 bits, run-table packed (method 1) ----

Bytes Mountain() {
    Palette poster;
    const int colours[][3] = {
        {246, 200, 120}, {240, 170, 100}, {224, 132, 90},  {190, 100, 96},  // 0-3 sky bands
        {255, 236, 170},                                                    // 4 sun
        {250, 250, 246}, {200, 210, 230},                                   // 5-6 snow, its shade
        {110, 110, 150}, {80, 80, 120},                                     // 7-8 the peak
        {96, 140, 90},   {70, 112, 70},   {48, 84, 56},    {30, 60, 44},    // 9-12 hills
        {70, 130, 170},  {50, 100, 140},  {230, 200, 150},                  // 13-15 lake, glint
        {20, 30, 30},                                                       // 16 pine
    };
    for (const auto& c : colours) PutColour(&poster, c[0], c[1], c[2]);
    const int w = 320, h = 240;
    auto index = [&](int x, int y) {
        double fx = x + 0.5, fy = y + 0.5;
        const double lake = 190;
        if (fy > lake) {
            if ((static_cast<int>(fy) / 3) % 4 == 0 && std::fabs(fx - 232) < 40 - (fy - lake) * 0.6)
                return 15;
            return fy > 214 ? 14 : 13;
        }
        // Pines along the shore.
        double row = lake - 2, pine_x = std::fmod(fx, 14.0);
        double pine_h = 18 + 6 * std::sin(std::floor(fx / 14) * 1.7);
        if (fy > row - pine_h && std::fabs(pine_x - 7) < (fy - (row - pine_h)) * 0.3) return 16;
        // Rolling hills, each a flat band of green.
        const double hills[4][3] = {{150, 18, 70}, {162, 12, 44}, {172, 8, 30}, {182, 5, 20}};
        for (int i = 3; i >= 0; --i) {
            double top = hills[i][0] - hills[i][1] * std::sin(fx / hills[i][2] + i * 1.3);
            if (fy > top) return 9 + (3 - i);
        }
        // The peak: a cone with a snow cap and its shaded face.
        double peak_x = 150, peak_y = 40;
        double slope = std::fabs(fx - peak_x) / (fy - peak_y + 0.01);
        if (fy > peak_y && slope < 1.35) {
            double snow_line = 80 + 6 * std::sin(fx / 6);
            bool shade = fx > peak_x + (fy - peak_y) * 0.15;
            if (fy < snow_line) return shade ? 6 : 5;
            return shade ? 8 : 7;
        }
        if (std::hypot(fx - 250, fy - 70) < 26) return 4;
        return std::clamp(static_cast<int>(fy / 42), 0, 3);
    };
    Picture p = Indexed(8, w, h, poster, index);
    p.clr_used = static_cast<std::uint32_t>(poster.size());
    test::pictures::CsLayout cs;
    cs.method = 1;
    cs.packed = test::pictures::EncodeRunTable(p.pixels, &cs.values, nullptr, true, false);
    return test::pictures::CsFile(p, cs);
}

// ---- AQUARIUM.BCA: a play list over a fish tank ----
// The frames are pasted as rectangles, so each is drawn over the very pixels of the tank
// behind it: the fish swims along rows where the water changes only from top to bottom,
// the bubbles and the weed stay in one place.

constexpr int kTankW = 256, kTankH = 160, kSandTop = 132, kRaysEnd = 56;

Rgb TankPixel(int x, int y) {
    if (y >= kSandTop) {
        // Sand in flat bands with a ripple, a few colours only.
        double ripple = std::sin(x / 9.0 + (y - kSandTop) * 0.8);
        int band = (y - kSandTop) / 8 + (ripple > 0.55 ? 1 : 0);
        const Rgb sand[] = {{214, 190, 130}, {200, 174, 116}, {186, 160, 104}, {172, 146, 94}};
        return sand[std::min(band, 3)];
    }
    // Water: lighter at the top, one colour per row.
    return Mix({70, 170, 210}, {14, 56, 110}, static_cast<double>(y) / kSandTop);
}

Picture TankPicture() {
    return TrueColour(kTankW, kTankH, [](int x, int y) {
        Rgb c = TankPixel(x, y);
        // Light rays from the surface, fading out above the rows the frames are drawn in.
        if (y < kRaysEnd) {
            double ray = std::sin((x + y * 0.35) / 11.0);
            if (ray > 0.93) c = Mix(c, {150, 210, 230}, 0.3 * (kRaysEnd - y) / kRaysEnd);
        }
        return c;
    });
}

// A picture whose colours, however many distinct there are up to 256, become its table.
Picture Paletted(int width, int height, const std::function<Rgb(int, int)>& colour) {
    Palette colours;
    std::vector<int> indexes(static_cast<std::size_t>(width) * height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            Rgb c = colour(x, y);
            std::array<std::uint8_t, 3> bgr{Byte(c.b), Byte(c.g), Byte(c.r)};
            auto at = std::find(colours.begin(), colours.end(), bgr);
            if (at == colours.end()) {
                colours.push_back(bgr);
                at = colours.end() - 1;
            }
            indexes[static_cast<std::size_t>(y) * width + x] =
                static_cast<int>(at - colours.begin());
        }
    }
    if (colours.size() > 256) std::abort();
    Picture p = Indexed(8, width, height, colours, [&](int x, int y) {
        return indexes[static_cast<std::size_t>(y) * width + x];
    });
    p.clr_used = static_cast<std::uint32_t>(p.colours.size());
    return p;
}

Bytes PlacedCs(const Picture& p, int x, int y) {
    test::pictures::CsLayout cs;
    cs.x = x;
    cs.y = y;
    return test::pictures::CsFile(p, cs);
}

constexpr int kFishW = 32, kFishH = 16, kFishRow = 60;

// The fish with its tail up (0), level (1) or down (2), over the water of its rows.
Picture Fish(int tail) {
    return TrueColour(kFishW, kFishH, [tail](int x, int y) {
        double fx = x + 0.5, fy = y + 0.5;
        double body = std::hypot((fx - 20) / 11.0, (fy - 8) / 5.5);
        double tail_y = 8 + (tail - 1) * 2.5;
        bool in_tail = fx < 10 && std::fabs(fy - tail_y) < (10 - fx) * 0.6 + 0.5 && fx > 1;
        if (std::hypot(fx - 26, fy - 6.5) < 1.4) return Rgb{20, 20, 30};  // eye
        if (body < 1) {
            double stripe = std::fabs(fx - 17) < 1.5 ? 0.6 : 1.0;
            return Scale(Mix({255, 170, 40}, {230, 90, 20}, (fy - 2) / 12),
                         stripe + 0.2 * (1 - body));
        }
        if (in_tail) return Rgb{240, 120, 30};
        return TankPixel(0, kFishRow + y);
    });
}

constexpr int kBubblesX = 196, kBubblesY = 70, kBubblesW = 16, kBubblesH = 56;

// Three bubbles rising; phase moves them up a third of their spacing.
Picture Bubbles(int phase) {
    return Paletted(kBubblesW, kBubblesH, [phase](int x, int y) {
        Rgb water = TankPixel(kBubblesX + x, kBubblesY + y);
        for (int i = 0; i < 3; ++i) {
            double cy = 48 - i * 18 - phase * 6, cx = 8 + 3 * std::sin(i * 2.1 + phase);
            double r = 2.5 + i * 0.8;
            double d = std::hypot(x + 0.5 - cx, y + 0.5 - cy);
            if (d < r && d > r - 1.2) return Mix(water, {235, 245, 255}, 0.75);
            if (std::hypot(x + 0.5 - cx + r * 0.4, y + 0.5 - cy + r * 0.4) < 0.9)
                return Rgb{255, 255, 255};
        }
        return water;
    });
}

constexpr int kWeedX = 36, kWeedY = 96, kWeedW = 24, kWeedH = 48;

// A strand of weed leaning left (0), upright (1) or right (2).
Picture Weed(int lean) {
    return Paletted(kWeedW, kWeedH, [lean](int x, int y) {
        double fy = y + 0.5, up = (kWeedH - fy) / kWeedH;  // 0 at the root, 1 at the tip
        double centre = 12 + (lean - 1) * 6 * up * up + 2 * std::sin(up * 5);
        double half = 2.6 * (1 - up * 0.6);
        if (std::fabs(x + 0.5 - centre) < half && fy < kWeedH - 2)
            return Mix({40, 150, 60}, {20, 90, 40}, std::fabs(x + 0.5 - centre) / half);
        return TankPixel(kWeedX + x, kWeedY + y);
    });
}

const char kAquariumList[] =
    "Aquarium: a play list of the Mirevista samples.\r\n"
    "The tank, the weed swaying on its own timer, a fish crossing and bubbles rising.\r\n"
    "Bca Data\r\n"
    "NOL_SET TANK.BMP\r\n"
    "TIM_SET no_auto min 1 max 3\r\n"
    "NOL_OF2 WEED1.CS WEED2.CS WEED3.CS LP_LOOP 400\r\n"
    "NOL_MOV FISH1.BMP FISH2.BMP FISH3.BMP LP_LOOP 18 80 mov -32 60 4 0\r\n"
    "NOL_OFF BUBBLE1.CS BUBBLE2.CS BUBBLE3.CS NO_LOOP min 3 max 5 160\r\n";

Bytes Text(const char* text) {
    return Bytes(text, text + std::strlen(text));
}

bool Write(const std::string& dir, const char* name, const Bytes& file) {
    std::string path = dir + "/" + name;
    std::FILE* f = std::fopen(path.c_str(), "wb");
    bool ok = f && std::fwrite(file.data(), 1, file.size(), f) == file.size();
    if (f && std::fclose(f) != 0) ok = false;
    if (!ok) std::fprintf(stderr, "mirevo-draw-samples: cannot write %s\n", path.c_str());
    return ok;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: mirevo-draw-samples DIR\n", stderr);
        return 2;
    }
    std::string dir = argv[1];
    bool ok = Write(dir, "DEMO.BMP", Sunset());
    ok = Write(dir, "LIGHTHS.BMP", Lighthouse()) && ok;
    ok = Write(dir, "STILLIFE.BMP", StillLifePicture()) && ok;
    ok = Write(dir, "LAKE.BMP", LakePicture()) && ok;
    ok = Write(dir, "QUILT.CS", Quilt()) && ok;
    ok = Write(dir, "MOUNTAIN.CS", Mountain()) && ok;
    ok = Write(dir, "BALLOON.CS", Balloon()) && ok;
    ok = Write(dir, "AQUARIUM.BCA", Text(kAquariumList)) && ok;
    ok = Write(dir, "TANK.BMP", test::pictures::BmpFile(TankPicture())) && ok;
    const char* fish[] = {"FISH1.BMP", "FISH2.BMP", "FISH3.BMP"};
    const char* bubbles[] = {"BUBBLE1.CS", "BUBBLE2.CS", "BUBBLE3.CS"};
    const char* weed[] = {"WEED1.CS", "WEED2.CS", "WEED3.CS"};
    for (int i = 0; i < 3; ++i) {
        ok = Write(dir, fish[i], test::pictures::BmpFile(Fish(i))) && ok;
        ok = Write(dir, bubbles[i], PlacedCs(Bubbles(i), kBubblesX, kBubblesY)) && ok;
        ok = Write(dir, weed[i], PlacedCs(Weed(i == 2 ? 1 : i == 1 ? 2 : 0), kWeedX, kWeedY)) && ok;
    }
    return ok ? 0 : 1;
}
