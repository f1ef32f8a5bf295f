/*
 * Paints the eye in layers, each over the last: almond, iris, pupil, glint.
 */
#include "eye_icon.h"

#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

QImage paintEyeIcon(int size)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised pixels, so the corners need this.
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // All coordinates below are on a 32 x 32 grid; size 64 doubles them, pen widths included.
    p.scale(size / 32.0, size / 32.0);

    // The white of the eye: an almond between two arcs.
    QPainterPath almond;
    almond.moveTo(1.5, 16);
    almond.quadTo(16, 1.5, 30.5, 16);
    almond.quadTo(16, 30.5, 1.5, 16);
    p.setPen(QPen(QColor(30, 30, 30), 1.6));
    p.setBrush(QColor(250, 250, 245));
    p.drawPath(almond);

    // Iris, pupil and a glint, clipped to the almond.
    p.setClipPath(almond);
    QRadialGradient iris(QPointF(16, 16), 7.5);
    iris.setColorAt(0.0, QColor(90, 170, 90));
    iris.setColorAt(1.0, QColor(20, 90, 40));
    p.setPen(QPen(QColor(15, 50, 25), 0.8));
    p.setBrush(iris);
    // The almond reaches only from y = 8.75 to 23.25, so the clip trims this circle (8.5 to 23.5)
    // slightly.
    p.drawEllipse(QPointF(16, 16), 7.5, 7.5);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::black);
    p.drawEllipse(QPointF(16, 16), 3.4, 3.4);
    p.setBrush(Qt::white);
    p.drawEllipse(QPointF(18.2, 13.6), 1.5, 1.5);
    return image;
}
