// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Texts the windows draw in a colour of their own (the blue status line and links, the black
// caption of a group) must stay legible on whatever background the desktop's palette gives.
#include <QColor>

class QWidget;

namespace zorvane {

/// The contrast ratio of two colours as the WCAG defines it, from 1 (the same) to 21.
double ContrastRatio(const QColor& a, const QColor& b);

/// `wanted` itself when it stands out from `background` by at least 4.5:1 (the WCAG figure for
/// text); otherwise the colour of the same hue and saturation, lighter or darker as the
/// background asks, nearest to `wanted` that does.
QColor ReadableColour(const QColor& wanted, const QColor& background);

/// Draws `widget`'s text in `wanted`, made readable on the widget's own background.
void SetTextColour(QWidget* widget, const QColor& wanted);

}  // namespace zorvane
