#pragma once
// Sizes and places of the window designs are in twips, 15 to a pixel.
#include <QPoint>
#include <QRect>
#include <QSize>

constexpr int twips_per_pixel = 15;
constexpr int twips(int t) { return (t >= 0 ? t + 7 : t - 7) / twips_per_pixel; }
inline QSize twips_size(int w, int h) { return {twips(w), twips(h)}; }
inline QPoint twips_point(int left, int top) { return {twips(left), twips(top)}; }
inline QRect twips_rect(int left, int top, int w, int h) { return {twips(left), twips(top), twips(w), twips(h)}; }
