#pragma once

// Window places and heights are given in twips: 1/1440 inch, 15 to a pixel at 96 dpi.
constexpr int TWIPS_PER_PIXEL = 15;
