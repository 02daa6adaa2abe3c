// The source raster operations against the classic per-pixel rule, on every kind of target the
// controls draw on (memory bitmaps and window pictures, where untouched pixels are see-through),
// plain, clipped, reaching past the source's edge, stretched and mirrored.
#include <QImage>
#include <cstdint>
#include <functional>
#include <memory>

#include "platform/dc.h"
#include "platform/region.h"
#include "platform/wnd.h"
#include "platform/wnd_host.h"
#include "tests/platform/qt_app.h"

namespace {

using quandle::test::QtTest;

constexpr int kW = 13, kH = 9;  // size of both pictures

// The classic result of each operation on one colour (0x00RRGGBB).
struct RopCase {
  const char* name;
  DWORD rop;
  std::function<std::uint32_t(std::uint32_t s, std::uint32_t d)> rule;
};

const RopCase kRops[] = {
    {"SRCCOPY", SRCCOPY, [](std::uint32_t s, std::uint32_t) { return s; }},
    {"SRCAND", SRCAND, [](std::uint32_t s, std::uint32_t d) { return s & d; }},
    {"SRCPAINT", SRCPAINT, [](std::uint32_t s, std::uint32_t d) { return s | d; }},
    {"MERGEPAINT", MERGEPAINT, [](std::uint32_t s, std::uint32_t d) { return ~s | d; }},
    {"SRCINVERT", SRCINVERT, [](std::uint32_t s, std::uint32_t d) { return s ^ d; }},
    {"NOTSRCCOPY", NOTSRCCOPY, [](std::uint32_t s, std::uint32_t) { return ~s; }},
};

std::uint32_t ToRgb(COLORREF c) { return (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c); }
COLORREF FromRgb(std::uint32_t v) { return RGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF); }

// A drawing target of one kind, filled with a pattern that differs per seed. Window pictures
// keep their first row untouched (see-through).
class Target {
 public:
  Target(bool window, unsigned seed) {
    if (window) {
      wnd_ = std::make_unique<CWnd>();
      wnd_->Create(nullptr, nullptr, 0, CRect(0, 0, kW, kH), nullptr, 0);
      dc_ = std::make_unique<CClientDC>(wnd_.get());
    } else {
      bitmap_.CreateBitmap(kW, kH, 1, 32, nullptr);
      auto dc = std::make_unique<CDC>();
      dc->CreateCompatibleDC(nullptr);
      dc->SelectObject(&bitmap_);
      dc_ = std::move(dc);
    }
    std::uint32_t v = seed * 2654435761u;
    for (int y = window ? 1 : 0; y < kH; ++y) {
      for (int x = 0; x < kW; ++x) {
        v = v * 1664525u + 1013904223u;
        dc_->SetPixel(x, y, FromRgb(v >> 8));
      }
    }
  }
  CDC* dc() { return dc_.get(); }
  std::uint32_t At(int x, int y) { return ToRgb(dc_->GetPixel(x, y)); }
  // The stored alpha of a window picture's pixel (a bitmap has none: 255).
  int Alpha(int x, int y) {
    if (!wnd_) return 255;
    return qAlpha(platform_detail::WndHost::Of(wnd_->GetSafeHwnd())->SurfaceImage().pixel(x, y));
  }

 private:
  std::unique_ptr<CWnd> wnd_;
  CBitmap bitmap_;
  std::unique_ptr<CDC> dc_;
};

// One way of calling the blit: the destination rectangle, and for each destination pixel inside
// it the source pixel it reads (or nothing: outside the source, black).
struct Geometry {
  const char* name;
  std::function<void(CDC* d, CDC* s, DWORD rop)> blit;
  std::function<bool(int x, int y, int* sx, int* sy)> source;  // false: not written
  std::function<void(CDC* d)> clip;                            // nullptr: none
};

const Geometry kGeometries[] = {
    {"plain", [](CDC* d, CDC* s, DWORD rop) { d->BitBlt(2, 1, 8, 6, s, 3, 2, rop); },
     [](int x, int y, int* sx, int* sy) {
       *sx = x - 2 + 3;
       *sy = y - 1 + 2;
       return x >= 2 && x < 10 && y >= 1 && y < 7;
     },
     nullptr},
    {"clipped", [](CDC* d, CDC* s, DWORD rop) { d->BitBlt(0, 0, kW, kH, s, 0, 0, rop); },
     [](int x, int y, int* sx, int* sy) {
       *sx = x;
       *sy = y;
       return (x >= 1 && x < 6 && y >= 0 && y < 4) || (x >= 7 && x < 12 && y >= 5 && y < 9);
     },
     [](CDC* d) {
       CRgn a, b;
       a.CreateRectRgn(1, 0, 6, 4);
       b.CreateRectRgn(7, 5, 12, 9);
       a.CombineRgn(&a, &b, RGN_OR);
       d->SelectClipRgn(&a);
     }},
    {"past the source's edge", [](CDC* d, CDC* s, DWORD rop) { d->BitBlt(0, 0, 8, 8, s, 9, 4, rop); },
     [](int x, int y, int* sx, int* sy) {
       *sx = x + 9;
       *sy = y + 4;
       return x < 8 && y < 8;
     },
     nullptr},
    {"stretched twice", [](CDC* d, CDC* s, DWORD rop) { d->StretchBlt(1, 1, 10, 8, s, 4, 2, 5, 4, rop); },
     [](int x, int y, int* sx, int* sy) {
       *sx = 4 + (x - 1) / 2;
       *sy = 2 + (y - 1) / 2;
       return x >= 1 && x < 11 && y >= 1 && y < 9;
     },
     nullptr},
    {"mirrored", [](CDC* d, CDC* s, DWORD rop) { d->StretchBlt(9, 0, -6, 5, s, 2, 3, 6, 5, rop); },
     [](int x, int y, int* sx, int* sy) {
       // The destination runs from x 9 leftwards: columns 3..8, the source's first column at 8.
       *sx = 2 + (8 - x);
       *sy = 3 + y;
       return x >= 3 && x < 9 && y < 5;
     },
     nullptr},
};

class RasterTable : public QtTest {};

TEST_F(RasterTable, EveryTargetAndGeometryGivesTheClassicPixels) {
  for (const bool windowTarget : {false, true}) {
    for (const bool windowSource : {false, true}) {
      for (const Geometry& g : kGeometries) {
        for (const RopCase& r : kRops) {
          Target dst(windowTarget, 1), src(windowSource, 2);
          std::uint32_t before[kH][kW], from[kH][kW];
          for (int y = 0; y < kH; ++y) {
            for (int x = 0; x < kW; ++x) {
              before[y][x] = dst.At(x, y);
              from[y][x] = src.At(x, y);
            }
          }
          if (g.clip) g.clip(dst.dc());
          g.blit(dst.dc(), src.dc(), r.rop);
          dst.dc()->SelectClipRgn(nullptr);
          int wrong = 0;
          for (int y = 0; y < kH; ++y) {
            for (int x = 0; x < kW; ++x) {
              int sx = 0, sy = 0;
              std::uint32_t expected = before[y][x];
              if (g.source(x, y, &sx, &sy)) {
                const bool inside = sx >= 0 && sx < kW && sy >= 0 && sy < kH;
                expected = r.rule(inside ? from[sy][sx] : 0u, before[y][x]) & 0xFFFFFFu;
                EXPECT_EQ(dst.Alpha(x, y), 255) << r.name << ", " << g.name << ": a written pixel is opaque";
              }
              if (dst.At(x, y) != expected && wrong++ < 3) {
                ADD_FAILURE() << r.name << ", " << g.name << (windowTarget ? ", onto a window" : ", onto a bitmap")
                              << (windowSource ? ", from a window" : ", from a bitmap") << ": pixel " << x << "," << y
                              << " is " << std::hex << dst.At(x, y) << ", not " << expected;
              }
            }
          }
        }
      }
    }
  }
}

}  // namespace
