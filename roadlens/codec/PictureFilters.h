#pragma once
// Filters on 24-bit pictures (3 bytes a pixel, rows of 3 x width bytes, top to bottom) that the
// decoder applies after conversion.

#include <cstdint>

// Deinterlaces `source` into `target` (both width x height x 3 bytes, not overlapping).
//  1: line average - even rows kept, odd rows the mean of the rows around them (the last row,
//     when it has no row below, repeats the row above);
//  2: three-line blend - rows weighted 1/4, 1/2, 1/4 (first and second-to-last rows 1/2, 1/2 of
//     themselves and one neighbour; the last row kept), each term floored per byte;
//  3: comb-adaptive - odd rows that look combed are replaced by the mean of their neighbours;
//  any other mode copies.
void DeinterlacePicture(int mode, int width, const std::uint8_t* source, std::uint8_t* target, int height);

// Flips every row left to right in place; the middle pixel of an odd width stays.
void MirrorPicture(std::uint8_t* picture, int width, int height);
