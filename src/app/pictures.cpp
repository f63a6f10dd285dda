// Our pictures, drawn in a design space of their own and scaled to the size asked for.
#include "app/pictures.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <array>

#include "unit/colours.h"

namespace merovan::app {

namespace {

// Paints two pictures from shapes with fixed coordinates, so no image files are needed.
// emblemPicture and productPicture each make a transparent pixmap, scale a painter from the design
// space to the size asked for and then call the drawing functions. Those work in design units only
// and paint from back to front, each shape covering part of the ones before it. The painter is
// shared and its pen and brush carry over from one function to the next, so each function sets
// what it needs before it draws.
constexpr qreal emblemDesignSide = 100;
// The size of Image1 in the panel layout at 96 dpi: 2520 by 1620 twips at 15 twips a pixel. At
// that size the picture is drawn at scale 1.
constexpr QSizeF productDesignSize{168, 108};

// Takes the size in device-independent pixels: a side of 32 at a ratio of 2 gives 64 real pixels,
// while a painter still sees 32.
QPixmap blankPixmap(QSize size, qreal devicePixelRatio) {
  QPixmap pixmap(size * devicePixelRatio);
  // Must be set before a painter is opened on the pixmap; otherwise the drawing would fill only
  // part of it at ratios above 1.
  pixmap.setDevicePixelRatio(devicePixelRatio);
  // A new pixmap has undefined content. The emblem's rounded corners stay see-through because of
  // this fill.
  pixmap.fill(Qt::transparent);
  return pixmap;
}

// The two heights are painter coordinates, not fractions of the shape, so they should match its
// top and bottom edges. Beyond them the end colours simply continue.
QLinearGradient verticalGradient(qreal top, qreal bottom, const QColor& upper, const QColor& lower) {
  QLinearGradient gradient(0, top, 0, bottom);
  gradient.setColorAt(0, upper);
  gradient.setColorAt(1, lower);
  return gradient;
}

// A four-pointed star: the look of a star in sharp focus.
void drawStar(QPainter& painter, QPointF centre, qreal reach, qreal waist, const QColor& colour) {
  // Eight corners clockwise from the top, tips at reach and inner corners at waist on both axes.
  // The waist must stay below half the reach: at exactly half, the inner corners lie on the lines
  // between the tips and the star becomes a plain diamond.
  QPainterPath star;
  star.moveTo(centre.x(), centre.y() - reach);
  star.lineTo(centre.x() + waist, centre.y() - waist);
  star.lineTo(centre.x() + reach, centre.y());
  star.lineTo(centre.x() + waist, centre.y() + waist);
  star.lineTo(centre.x(), centre.y() + reach);
  star.lineTo(centre.x() - waist, centre.y() + waist);
  star.lineTo(centre.x() - reach, centre.y());
  star.lineTo(centre.x() - waist, centre.y() - waist);
  star.closeSubpath();
  painter.fillPath(star, colour);
}

void drawEmblem(QPainter& painter) {
  const QPointF centre(50, 50);
  // The radius of 70 nearly reaches the corners of the design square, about 70.7 from the centre,
  // so the dark red is approached only there.
  QRadialGradient field(centre, 70);
  field.setColorAt(0, QColor(176, 24, 24));
  field.setColorAt(1, unit::darkRed);
  painter.setPen(Qt::NoPen);
  painter.setBrush(field);
  painter.drawRoundedRect(QRectF(2, 2, 96, 96), 18, 18);

  QLinearGradient metal(10, 10, 90, 90);
  metal.setColorAt(0, QColor(240, 240, 244));
  metal.setColorAt(1, QColor(110, 110, 122));
  painter.setBrush(metal);
  painter.drawEllipse(centre, 40, 40);
  // Covers the metal disc except for a ring 7 wide; the glass, with radius 29, then leaves 4 of
  // this dark disc as a rim.
  painter.setBrush(QColor(28, 28, 34));
  painter.drawEllipse(centre, 33, 33);

  QRadialGradient glass(centre, 29);
  glass.setColorAt(0, QColor(32, 44, 96));
  glass.setColorAt(1, QColor(6, 8, 24));
  painter.setBrush(glass);
  painter.drawEllipse(centre, 29, 29);

  QRadialGradient glow(centre, 14);
  glow.setColorAt(0, QColor(255, 236, 190, 150));
  // Same colour with alpha 0, so the glow fades out at its edge instead of ending in a visible
  // circle.
  glow.setColorAt(1, QColor(255, 236, 190, 0));
  painter.setBrush(glow);
  painter.drawEllipse(centre, 14, 14);
  drawStar(painter, centre, 13, 2.2, QColor(255, 246, 220));

  // A glint on the glass, from a light at the top left.
  painter.setBrush(Qt::NoBrush);
  painter.setPen(QPen(QColor(255, 255, 255, 70), 3, Qt::SolidLine, Qt::RoundCap));
  // Qt counts arc angles in sixteenths of a degree, counter-clockwise from three o'clock: from 100
  // to 160 degrees, which is the upper left.
  painter.drawArc(QRectF(27, 27, 46, 46), 100 * 16, 60 * 16);
}

void drawSky(QPainter& painter) {
  painter.fillRect(QRectF(QPointF(0, 0), productDesignSize),
                   verticalGradient(0, productDesignSize.height(), QColor(10, 14, 38), QColor(64, 8, 16)));
  struct SkyStar {
    qreal x, y, radius;
    int alpha;
  };
  // Position and radius in design units, then opacity. The array size must follow the number of
  // entries.
  constexpr std::array<SkyStar, 14> stars{{{38, 10, 0.9, 230},
                                           {62, 6, 0.6, 160},
                                           {90, 14, 1.1, 240},
                                           {118, 8, 0.7, 180},
                                           {140, 20, 0.9, 210},
                                           {158, 9, 0.6, 150},
                                           {128, 34, 0.6, 140},
                                           {150, 40, 1.0, 200},
                                           {20, 24, 0.6, 130},
                                           {76, 18, 0.5, 120},
                                           {108, 22, 0.5, 120},
                                           {162, 30, 0.5, 110},
                                           {12, 8, 0.7, 170},
                                           {134, 50, 0.5, 100}}};
  painter.setPen(Qt::NoPen);
  for (const SkyStar& star : stars) {
    painter.setBrush(QColor(255, 255, 255, star.alpha));
    painter.drawEllipse(QPointF(star.x, star.y), star.radius, star.radius);
  }
  // Lies over the largest and brightest dot, at the same 90, 14, and gives it rays; move both
  // together.
  drawStar(painter, QPointF(90, 14), 4, 0.6, QColor(255, 250, 235, 200));
}

void drawTelescopeEnd(QPainter& painter) {
  painter.setPen(Qt::NoPen);
  painter.setBrush(verticalGradient(28, 98, QColor(62, 70, 92), QColor(18, 20, 30)));
  // Starts left of the picture, so the tube seems to run in from outside and its left edge is
  // never seen.
  painter.drawRect(QRectF(-2, 28, 24, 70));
  painter.setBrush(verticalGradient(34, 92, QColor(236, 236, 240), QColor(120, 120, 132)));
  painter.drawRoundedRect(QRectF(20, 34, 9, 58), 2, 2);
}

void drawFocuserBody(QPainter& painter) {
  painter.setPen(Qt::NoPen);
  // Draw tube and eyepiece clamp first, so the body covers the tube's end.
  painter.setBrush(verticalGradient(56, 72, QColor(244, 244, 248), QColor(128, 128, 140)));
  // Reaches from 104 to 146, under the body, which ends at 107, and under the clamp, which starts
  // at 142, so no gap shows at either end.
  painter.drawRect(QRectF(104, 56, 42, 16));
  painter.setBrush(verticalGradient(52, 76, QColor(80, 80, 90), QColor(22, 22, 26)));
  painter.drawRoundedRect(QRectF(142, 52, 14, 24), 2, 2);
  painter.setBrush(QColor(200, 200, 208));
  painter.drawRect(QRectF(147, 46, 4, 6));
  painter.setPen(QPen(QColor(0, 0, 0, 90), 0.6));
  // Four grooves, at 145, 147.5, 150 and 152.5; the limit of 155 is not drawn.
  for (qreal x = 145; x < 155; x += 2.5) painter.drawLine(QPointF(x, 53), QPointF(x, 75));

  painter.setPen(Qt::NoPen);
  painter.setBrush(verticalGradient(48, 80, QColor(78, 78, 88), QColor(16, 16, 20)));
  painter.drawRoundedRect(QRectF(29, 48, 78, 32), 3, 3);
  painter.setPen(QPen(QColor(255, 255, 255, 60), 0.8));
  painter.drawLine(QPointF(32, 50.5), QPointF(104, 50.5));

  // Focus knob with its knurling.
  painter.setPen(Qt::NoPen);
  painter.setBrush(verticalGradient(80, 98, QColor(70, 70, 78), QColor(14, 14, 18)));
  painter.drawRoundedRect(QRectF(40, 80, 16, 18), 2, 2);
  painter.setPen(QPen(QColor(255, 255, 255, 45), 0.6));
  for (qreal x = 42.5; x < 55; x += 2.5) painter.drawLine(QPointF(x, 82), QPointF(x, 96));
}

void drawMotor(QPainter& painter) {
  // Cable from the motor out of the picture.
  QPainterPath cable;
  // Starts inside the motor housing, which is painted later and hides this end.
  cable.moveTo(60, 34);
  cable.cubicTo(44, 34, 30, 10, 0, 14);
  painter.setBrush(Qt::NoBrush);
  painter.setPen(QPen(QColor(14, 14, 18), 3, Qt::SolidLine, Qt::RoundCap));
  painter.drawPath(cable);
  painter.setPen(QPen(QColor(255, 255, 255, 40), 0.8));
  painter.drawPath(cable.translated(0, -0.8));

  painter.setPen(Qt::NoPen);
  painter.setBrush(verticalGradient(22, 48, QColor(222, 40, 40), QColor(120, 0, 0)));
  // The lower edge at 49 overlaps the body's top at 48, which closes the seam. The motor must
  // therefore be drawn after the body.
  painter.drawRoundedRect(QRectF(58, 22, 46, 27), 4, 4);
  painter.setBrush(QColor(26, 6, 8, 220));
  painter.drawRoundedRect(QRectF(63, 30, 34, 11), 1.5, 1.5);
  QFont font(QStringLiteral("Sans Serif"));
  font.setStyleHint(QFont::SansSerif);
  // A pixel size is in design units here and grows with the painter's scale, so the lettering
  // keeps fitting its plate; a point size would also depend on the dpi.
  font.setPixelSize(6);
  font.setBold(true);
  painter.setFont(font);
  painter.setPen(QColor(255, 255, 255, 230));
  painter.drawText(QRectF(63, 30, 34, 11), Qt::AlignCenter, QStringLiteral("MEROVAN"));
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(90, 255, 120));
  painter.drawEllipse(QPointF(100, 26), 1.3, 1.3);
}

void drawMaker(QPainter& painter) {
  QFont font(QStringLiteral("Sans Serif"));
  font.setStyleHint(QFont::SansSerif);
  font.setPixelSize(8);
  font.setLetterSpacing(QFont::AbsoluteSpacing, 1.5);
  painter.setFont(font);
  painter.setPen(QColor(255, 255, 255, 210));
  painter.drawText(QRectF(96, 90, 66, 14), Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("OSTREL"));
}

}  // namespace

QPixmap emblemPicture(int side, qreal devicePixelRatio) {
  QPixmap pixmap = blankPixmap(QSize(side, side), devicePixelRatio);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  // The design side is a qreal, so a side of 16 gives 0.16; integer division would give 0 and an
  // empty picture.
  painter.scale(side / emblemDesignSide, side / emblemDesignSide);
  drawEmblem(painter);
  return pixmap;
}

QIcon emblemIcon() {
  QIcon icon;
  // Draws each size anew rather than shrinking one picture, so edges are smoothed for the pixels
  // really used.
  for (int side : {16, 24, 32, 48, 64, 128}) icon.addPixmap(emblemPicture(side));
  return icon;
}

QPixmap productPicture(QSize size, qreal devicePixelRatio) {
  // Returns before a painter is opened on a pixmap without pixels; one side of zero or less is
  // enough.
  if (size.isEmpty()) return {};
  QPixmap pixmap = blankPixmap(size, devicePixelRatio);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::TextAntialiasing);
  // Width and height scale separately, so the picture fills the size but is distorted if the
  // proportions are not 168 to 108.
  painter.scale(size.width() / productDesignSize.width(), size.height() / productDesignSize.height());
  // The sky covers the whole area and must come first.
  drawSky(painter);
  drawTelescopeEnd(painter);
  drawFocuserBody(painter);
  drawMotor(painter);
  drawMaker(painter);
  return pixmap;
}

}  // namespace merovan::app
