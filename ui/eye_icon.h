#pragma once

#include <QImage>

// The game's icon, an eye, painted at any size (32 px is the window icon).
QImage paintEyeIcon(int size);
