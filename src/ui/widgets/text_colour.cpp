// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/widgets/text_colour.h"

#include <QPalette>
#include <QWidget>
#include <cmath>

namespace zorvane {
namespace {

// Keeps text legible on its background. SetTextColour passes the wanted colour and the widget's
// window colour to ReadableColour, which returns the wanted one if its contrast suffices, else the
// first lightness step that does.
constexpr double kTextContrast = 4.5;

// Undoes the sRGB curve, as luminance is a weighted sum of linear light.
double Channel(double value) {
  return value <= 0.04045 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
}

double Luminance(const QColor& c) {
  return 0.2126 * Channel(c.redF()) + 0.7152 * Channel(c.greenF()) + 0.0722 * Channel(c.blueF());
}

}  // namespace

// Symmetric in its arguments: 1 for equal colours, 21 for black and white.
double ContrastRatio(const QColor& a, const QColor& b) {
  const double la = Luminance(a), lb = Luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor ReadableColour(const QColor& wanted, const QColor& background) {
  if (ContrastRatio(wanted, background) >= kTextContrast) return wanted;
  // Towards white on a dark background, towards black on a light one, in small steps of
  // lightness, keeping hue and saturation.
  const bool lighter = Luminance(background) < 0.18;
  const QColor hsl = wanted.toHsl();
  for (int step = 1; step <= 255; ++step) {
    const int lightness = hsl.lightness() + (lighter ? step : -step);
    if (lightness < 0 || lightness > 255) break;
    const QColor candidate = QColor::fromHsl(hsl.hslHue(), hsl.hslSaturation(), lightness).toRgb();
    if (ContrastRatio(candidate, background) >= kTextContrast) return candidate;
  }
  // The end colour suffices: at luminance 0.18 white gives 1.05 / 0.23, about 4.57, and black 0.23
  // / 0.05 = 4.6.
  return lighter ? QColor(Qt::white) : QColor(Qt::black);
}

void SetTextColour(QWidget* widget, const QColor& wanted) {
  QPalette palette = widget->palette();
  palette.setColor(QPalette::WindowText, ReadableColour(wanted, palette.color(QPalette::Window)));
  widget->setPalette(palette);
}

}  // namespace zorvane
