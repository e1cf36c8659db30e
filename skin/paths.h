// The outlines the skin draws with: rounded rectangles, the open tops of
// caption buttons, and stroking or filling a path in one colour.
#pragma once

#include <QtCore/QRectF>

#include "draw/draw.h"

namespace fernwick::skin {

// A closed rounded rectangle whose corner arcs have the diameter r, clamped
// to 1..100. The bottom right arc is one pixel larger, so that a stroked
// border meets itself there.
void AddRoundedRectangle(draw::GraphicsPath& path, float x, float y, float w, float h, int r);

// An open outline of a button's top: the left edge up, the top edge across
// with corner arcs of diameter `corner`, the right edge down. The close
// button rounds only its top right corner.
void AddTopGloss(draw::GraphicsPath& path, float x, float y, float w, float h, int corner = 1);
void AddCloseCorner(draw::GraphicsPath& path, float x, float y, float w, float h, int corner);

// The rounded rectangle as a path of its own.
draw::GraphicsPath RoundedPath(QRectF rect, int r);

// A path stroked with a pen of `width`, or filled, in one colour.
void Outline(draw::Graphics& graphics, const draw::GraphicsPath& path, draw::Argb colour,
             float width = 1);
void Fill(draw::Graphics& graphics, const draw::GraphicsPath& path, draw::Argb colour);

}  // namespace fernwick::skin
