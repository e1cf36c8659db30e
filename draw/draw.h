// The drawing layer that the skin engine draws with: images and bitmaps,
// graphics surfaces, brushes, pens, paths, fonts and string formats,
// over Qt's raster painting. Colours are ARGB values 0xAARRGGBB; coordinates
// and sizes are floats; angles are degrees, clockwise on screen; texts are
// GBK. Methods that act return a success flag, queries return the value or 0.
// Nothing throws or shows a message. Objects belong to the user-interface
// thread.
#pragma once

#include "draw/brush.h"
#include "draw/font.h"
#include "draw/graphics.h"
#include "draw/image.h"
#include "draw/layer.h"
#include "draw/path.h"
#include "draw/pen.h"
#include "draw/string_format.h"
