// Writes the game's eye icon, painted exactly as the window paints it, to PNG
// files for the desktop's icon theme:
//
//     eye_icon_png SIZE FILE [SIZE FILE ...]
//
// It paints into plain images only, so it needs no display.
#include "eye_icon.h"

#include <QImage>
#include <QString>

#include <cstdio>
#include <cstdlib>

int main(int argc, char* argv[])
{
    if (argc < 3 || argc % 2 == 0) {
        std::fputs("usage: eye_icon_png SIZE FILE [SIZE FILE ...]\n", stderr);
        return 2;
    }
    for (int i = 1; i + 1 < argc; i += 2) {
        const int size = std::atoi(argv[i]);
        if (size < 16 || size > 1024) {
            std::fprintf(stderr, "eye_icon_png: size %s is not between 16 and 1024\n", argv[i]);
            return 2;
        }
        if (!paintEyeIcon(size).save(QString::fromLocal8Bit(argv[i + 1]), "PNG")) {
            std::fprintf(stderr, "eye_icon_png: cannot write %s\n", argv[i + 1]);
            return 1;
        }
    }
    return 0;
}
