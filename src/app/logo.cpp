/*
 * Paints the logo into a transparent pixmap of the requested size, with a rounded gradient
 * background, five petals, a radial centre and the name in a bottom band. Variant 'b' picks the
 * second palette; every other value picks the first.
 */
#include "app/logo.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <cmath>

namespace calyxen {

QPixmap CalyxenLogo(char variant, QSize size) {
  const bool second = variant == 'b';
  const QColor deep = second ? QColor(0x12, 0x2c, 0x6e) : QColor(0x0e, 0x4d, 0x3a);
  const QColor light = second ? QColor(0x5f, 0x9c, 0xe8) : QColor(0x6c, 0xc4, 0x8a);
  const QColor petal = second ? QColor(0x9f, 0xc8, 0xff) : QColor(0xb8, 0xe6, 0x9a);
  const QColor centre = second ? QColor(0xff, 0xd4, 0x5a) : QColor(0xf4, 0xa2, 0x3c);

  QPixmap pixmap(size);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF all(0, 0, size.width(), size.height());

  QLinearGradient background(all.topLeft(), all.bottomRight());
  background.setColorAt(0, light);
  background.setColorAt(1, deep);
  p.setPen(Qt::NoPen);
  p.setBrush(background);
  // The one-pixel inset keeps the antialiased rounded edge inside the pixmap.
  p.drawRoundedRect(all.adjusted(1, 1, -1, -1), 12, 12);

  const double w = size.width(), h = size.height();
  const QPointF c(w / 2, h * 0.42);
  // For a 200×160 pixmap, c.y is 67.2 and r is 48, so a petal tip 1.2r (57.6) above the centre
  // lands at y 9.6, still inside.
  const double r = std::min(w, h) * 0.30;
  p.setPen(QPen(deep.darker(130), 1.5));
  for (int i = 0; i < 5; ++i) {
    p.save();
    p.translate(c);
    // Each of the five petals turns 72 degrees further, filling 360.
    p.rotate(i * 72.0);
    QPainterPath leaf;
    leaf.moveTo(0, 0);
    leaf.cubicTo(r * 0.55, -r * 0.35, r * 0.45, -r * 1.05, 0, -r * 1.2);
    leaf.cubicTo(-r * 0.45, -r * 1.05, -r * 0.55, -r * 0.35, 0, 0);
    p.setBrush(petal);
    p.drawPath(leaf);
    p.restore();
  }
  QRadialGradient heart(c, r * 0.38);
  heart.setColorAt(0, centre.lighter(130));
  heart.setColorAt(1, centre);
  p.setBrush(heart);
  p.drawEllipse(c, r * 0.34, r * 0.34);

  QFont f(QStringLiteral("Sans Serif"));
  f.setBold(true);
  // The text is 11% of the height but never under 10 pixels; 160 high gives 17.
  f.setPixelSize(std::max(10, static_cast<int>(h * 0.11)));
  p.setFont(f);
  p.setPen(Qt::white);
  p.drawText(QRectF(0, h * 0.76, w, h * 0.2), Qt::AlignCenter, QStringLiteral("Calyxen"));
  return pixmap;
}

}  // namespace calyxen
