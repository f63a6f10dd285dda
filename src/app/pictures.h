// The program's own pictures, drawn with QPainter: the window emblem and the product image.
#pragma once

#include <QIcon>
#include <QPixmap>
#include <QSize>

namespace merovan::app {

/// The window's background picture, also its icon: a focuser's draw tube seen end on, with a star in
/// focus, on the window's dark red. Drawn for a square of `side` device-independent pixels.
QPixmap emblemPicture(int side, qreal devicePixelRatio = 1);

/// The emblem at the sizes window managers ask for.
QIcon emblemIcon();

/// The product image of every unit panel, also the About window's logo: a motorised focuser under a
/// night sky. Drawn to fill `size` device-independent pixels; an empty size gives an empty picture.
QPixmap productPicture(QSize size, qreal devicePixelRatio = 1);

}  // namespace merovan::app
