/*
 * Turns drawings made of text rows into the canvas cursors. Each public function holds its drawing
 * as a static table and passes it, with a hot spot in the same column and row coordinates, to one
 * shared converter.
 */
#include "pointer_images.h"

#include <QBitmap>
#include <QImage>

namespace {

// '#' black, '.' white, anything else transparent.
QCursor cursor_from(const char* const rows[], int row_count, int hot_x, int hot_y)
{
    QImage bits(32, 32, QImage::Format_MonoLSB);
    QImage mask(32, 32, QImage::Format_MonoLSB);
    bits.fill(0);
    mask.fill(0);
    for (int y = 0; y < row_count; ++y) {
        // The terminator is tested first, so a row may be shorter than 32 columns and an empty one
        // sets nothing. The row "    ##." sets mask columns 4 to 6 but bits columns 4 and 5 only.
        for (int x = 0; rows[y][x] != '\0' && x < 32; ++x) {
            const char c = rows[y][x];
            if (c == '#' || c == '.')
                mask.setPixel(x, y, 1);
            if (c == '#')
                bits.setPixel(x, y, 1);
        }
    }
    return QCursor(QBitmap::fromImage(bits), QBitmap::fromImage(mask), hot_x, hot_y);
}

} // namespace

QCursor pen_cursor()
{
    static const char* const rows[] = {
        "",
        "",
        "",
        "",
        "",
        "    #",
        "    ##.",
        "    #.#.",
        "     #..#.",
        "     #...#.",
        "      #...#.",
        "       #...#.",
        "        #...#.",
        "         #...#.",
        "          #...#.",
        "           #...#.",
        "            #...#.",
        "             #..##.",
        "              ####.",
        "               ##.",
        "                .",
    };
    // The hot spot is the pencil's tip: the first drawn row has index 5 and its single '#' is in
    // column 4. Adding or removing a leading row or space moves the tip and needs the same change
    // here.
    return cursor_from(rows, int(std::size(rows)), 4, 5);
}

QCursor eraser_cursor()
{
    static const char* const rows[] = {
        "",
        "",
        "",
        "",
        "",
        "    #######",
        "    #.....#",
        "    #.....#",
        "    #.....#",
        "    #.....#",
        "    #.....#",
        "    #######",
    };
    // The square covers columns 4 to 10 and rows 5 to 11, so its centre is (7, 8).
    return cursor_from(rows, int(std::size(rows)), 7, 8);
}
