// Draws the shell's icon set (white pictograms on rounded tiles, one colour per section) into
// PNG files beside this source. Not part of the build; rerun after changing a picture:
//   g++ -std=c++20 -fPIC make_icons.cpp $(pkg-config --cflags --libs Qt6Gui) -o /tmp/make_icons
//   QT_QPA_PLATFORM=offscreen /tmp/make_icons src/shell/icons
#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QImage>
#include <QDir>
#include <functional>
#include <map>

namespace {

// Side of the square icon in pixels. The glyphs use fixed coordinates meant for 96, so changing S
// alone would resize the tile but not the picture on it.
constexpr int S = 96;
using Glyph = std::function<void(QPainter &)>;

// Round caps and joins let separately drawn lines that share an end point look like one bent
// stroke. A stroke reaches half its width beyond its coordinates, so the default 6 adds 3 on each
// side.
QPen whitePen(qreal w = 6) { return QPen(Qt::white, w, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin); }

// Draws a filled head and shoulders around c, with k scaling every offset. For c = (48, 50) and k
// = 1 the head is centred at (48, 36) with radius 11, and the body stands on y = 74, from x = 26
// to 70. The painter is left with a white brush and no pen, so whatever is drawn next must set its
// own.
void person(QPainter &p, QPointF c, qreal k = 1)
{
    p.setBrush(Qt::white);
    p.setPen(Qt::NoPen);
    p.drawEllipse(c + QPointF(0, -14 * k), 11 * k, 11 * k);
    QPainterPath body;
    body.moveTo(c + QPointF(-22 * k, 24 * k));
    // Both control points lie 2k above c, but the curve only rises to 4.5k below it. The head ends
    // 3k above c, which leaves a gap of 7.5k as the neck.
    body.cubicTo(c + QPointF(-22 * k, -2 * k), c + QPointF(22 * k, -2 * k), c + QPointF(22 * k, 24 * k));
    body.closeSubpath();
    p.drawPath(body);
}

// An outlined square from 24 to 74 with its top right corner cut off between (64, 22) and (74,
// 32). The two inner rectangles share its top and bottom edges, so their strokes run together
// there.
void disk(QPainter &p)
{
    p.setPen(whitePen());
    p.setBrush(Qt::NoBrush);
    QPainterPath d;
    d.moveTo(24, 22); d.lineTo(64, 22); d.lineTo(74, 32); d.lineTo(74, 74); d.lineTo(24, 74); d.closeSubpath();
    p.drawPath(d);
    p.drawRect(QRectF(34, 22, 26, 16));
    p.drawRect(QRectF(32, 52, 34, 22));
}

// The tip lies len above base, and each barb ends 8 to the side and 9 below the tip. With base
// (70, 76) and len 40 the tip is (70, 36) and the barbs end at (62, 45) and (78, 45). Lines use no
// brush, so only the pen is set.
void arrowUp(QPainter &p, QPointF base, qreal len)
{
    p.setPen(whitePen(6));
    p.drawLine(base, base - QPointF(0, len));
    p.drawLine(base - QPointF(0, len), base - QPointF(8, len - 9));
    p.drawLine(base - QPointF(0, len), base - QPointF(-8, len - 9));
}

// The rectangle r describes the can alone: the lid sticks out 6 on both sides and the handle sits
// 6 above it, plus half the pen width. A caller must leave that room. For (30, 28, 36, 48) the lid
// runs from x = 24 to 72 and the handle lies at y = 22.
void trash(QPainter &p, QRectF r)
{
    p.setPen(whitePen());
    // Needed after person, which leaves a white brush behind: the can would otherwise be filled
    // and its middle bar lost.
    p.setBrush(Qt::NoBrush);
    p.drawLine(QPointF(r.left() - 6, r.top()), QPointF(r.right() + 6, r.top()));
    p.drawLine(QPointF(r.center().x() - 7, r.top() - 6), QPointF(r.center().x() + 7, r.top() - 6));
    QPainterPath can;
    // The sides start 6 below the lid and lean in by 4 towards the bottom. The path stays open at
    // the top, where the lid is drawn as a line of its own.
    can.moveTo(r.left(), r.top() + 6); can.lineTo(r.left() + 4, r.bottom());
    can.lineTo(r.right() - 4, r.bottom()); can.lineTo(r.right(), r.top() + 6);
    p.drawPath(can);
    p.drawLine(QPointF(r.center().x(), r.top() + 14), QPointF(r.center().x(), r.bottom() - 8));
}

void menuCard(QPainter &p)
{
    p.setPen(whitePen());
    p.setBrush(Qt::NoBrush);
    p.drawRoundedRect(QRectF(26, 16, 44, 62), 4, 4);
    p.drawEllipse(QPointF(48, 36), 9, 9);
    p.drawLine(QPointF(36, 56), QPointF(60, 56));
    p.drawLine(QPointF(36, 66), QPointF(60, 66));
}

// Maps a glyph name to the function that draws it. main hands over a painter with no pen and the
// tile's gradient as its brush, so every glyph sets its own pen and brush, directly or through a
// helper. A new one must do the same, or its lines vanish and its shapes fill with the tile
// colour.
const std::map<QString, Glyph> &glyphs()
{
    // Built on the first call and kept, so later icons reuse the same table.
    static const std::map<QString, Glyph> table = {
        {"phone", [](QPainter &p) {
             p.setPen(Qt::NoPen); p.setBrush(Qt::white);
             QPainterPath h;
             h.moveTo(24, 30); h.cubicTo(24, 60, 40, 74, 68, 74); h.lineTo(74, 62); h.lineTo(60, 54);
             h.lineTo(54, 60); h.cubicTo(46, 56, 40, 50, 36, 42); h.lineTo(42, 36); h.lineTo(34, 22); h.closeSubpath();
             p.drawPath(h);
             p.setPen(whitePen(5)); p.setBrush(Qt::NoBrush);
             // drawArc counts in sixteenths of a degree, anticlockwise from three o'clock, so 0 to
             // 90 * 16 is the upper right quarter. Both arcs are centred on (64, 32), with radii
             // 14 and 8.
             p.drawArc(QRectF(50, 18, 28, 28), 0, 90 * 16);
             p.drawArc(QRectF(56, 24, 16, 16), 0, 90 * 16);
         }},
        {"person", [](QPainter &p) { person(p, {48, 50}); }},
        {"people", [](QPainter &p) { person(p, {34, 52}, 0.8); person(p, {62, 52}, 0.8); }},
        {"camera", [](QPainter &p) {
             p.setPen(whitePen()); p.setBrush(Qt::NoBrush);
             p.drawRoundedRect(QRectF(18, 32, 60, 40), 6, 6);
             p.drawEllipse(QPointF(48, 52), 12, 12);
             // Three strokes form a raised hump whose feet, at x = 36 and 60, stand on the top
             // edge of the body.
             p.drawLine(QPointF(36, 32), QPointF(40, 24)); p.drawLine(QPointF(40, 24), QPointF(56, 24));
             p.drawLine(QPointF(56, 24), QPointF(60, 32));
         }},
        {"chart", [](QPainter &p) {
             p.setPen(Qt::NoPen); p.setBrush(Qt::white);
             // Each bar's top and height add up to 74, so all three end level. The base line at y
             // = 78 is 4 wide and starts at 76, leaving a gap of 2.
             p.drawRect(QRectF(24, 52, 12, 22)); p.drawRect(QRectF(42, 36, 12, 38)); p.drawRect(QRectF(60, 22, 12, 52));
             p.setPen(whitePen(4)); p.drawLine(QPointF(18, 78), QPointF(78, 78));
         }},
        {"gear", [](QPainter &p) {
             p.setPen(whitePen(12)); p.setBrush(Qt::NoBrush);
             for (int i = 0; i < 8; ++i) {
                 // Each tooth is the same short upright line turned about the centre in steps of
                 // 45 degrees. save and restore undo the move and the turn; without them the turns
                 // would add up and the ring below would be drawn off centre.
                 p.save(); p.translate(48, 48); p.rotate(i * 45); p.drawLine(QPointF(0, -22), QPointF(0, -28)); p.restore();
             }
             p.setPen(whitePen(8)); p.drawEllipse(QPointF(48, 48), 18, 18);
         }},
        {"table", [](QPainter &p) {
             p.setPen(whitePen()); p.setBrush(Qt::NoBrush);
             p.drawEllipse(QRectF(20, 30, 56, 18));
             // The leg starts at y = 48, the lowest point of the ellipse (30 + 18).
             p.drawLine(QPointF(48, 48), QPointF(48, 74)); p.drawLine(QPointF(36, 74), QPointF(60, 74));
             p.drawLine(QPointF(14, 44), QPointF(14, 70)); p.drawLine(QPointF(82, 44), QPointF(82, 70));
         }},
        {"bowl", [](QPainter &p) {
             p.setPen(whitePen()); p.setBrush(Qt::NoBrush);
             // The outline returns to its starting point without closeSubpath; the pen's round
             // caps hide the joint there.
             QPainterPath b; b.moveTo(18, 46); b.lineTo(78, 46); b.cubicTo(78, 66, 64, 74, 48, 74);
             b.cubicTo(32, 74, 18, 66, 18, 46); p.drawPath(b);
             p.drawLine(QPointF(54, 40), QPointF(76, 18)); p.drawLine(QPointF(60, 42), QPointF(82, 24));
             p.drawArc(QRectF(30, 24, 12, 16), 30 * 16, 120 * 16);
         }},
        {"cup", [](QPainter &p) {
             p.setPen(whitePen()); p.setBrush(Qt::NoBrush);
             QPainterPath g; g.moveTo(28, 20); g.lineTo(68, 20); g.cubicTo(68, 44, 58, 52, 48, 52);
             g.cubicTo(38, 52, 28, 44, 28, 20); p.drawPath(g);
             p.drawLine(QPointF(48, 52), QPointF(48, 74)); p.drawLine(QPointF(34, 76), QPointF(62, 76));
         }},
        {"key", [](QPainter &p) {
             p.setPen(whitePen(7)); p.setBrush(Qt::NoBrush);
             p.drawEllipse(QPointF(32, 48), 13, 13);
             // The shaft starts at x = 45, the right edge of the ring (32 + 13), so it does not
             // cut into the hole.
             p.drawLine(QPointF(45, 48), QPointF(80, 48)); p.drawLine(QPointF(70, 48), QPointF(70, 60));
             p.drawLine(QPointF(80, 48), QPointF(80, 60));
         }},
        {"disk", [](QPainter &p) { disk(p); }},
        {"restore", [](QPainter &p) {
             p.setPen(whitePen()); p.setBrush(Qt::NoBrush);
             // The arc begins at 60 degrees and runs 280 anticlockwise to 340, leaving an 80
             // degree gap on the right. The arrowhead sits at (60, 26), close to where the arc
             // starts.
             p.drawArc(QRectF(22, 22, 52, 52), 60 * 16, 280 * 16);
             p.drawLine(QPointF(60, 26), QPointF(62, 12)); p.drawLine(QPointF(60, 26), QPointF(74, 28));
             p.setBrush(Qt::white); p.setPen(Qt::NoPen); p.drawEllipse(QPointF(48, 48), 7, 7);
         }},
        {"trash", [](QPainter &p) { trash(p, QRectF(30, 28, 36, 48)); }},
        {"power", [](QPainter &p) {
             p.setPen(whitePen(8)); p.setBrush(Qt::NoBrush);
             // From 120 degrees the arc runs 300 anticlockwise and ends at 420, that is 60. This
             // leaves 60 degrees open at the top, where the upright stroke passes through.
             p.drawArc(QRectF(22, 24, 52, 52), 120 * 16, 300 * 16);
             p.drawLine(QPointF(48, 16), QPointF(48, 46));
         }},
        {"book", [](QPainter &p) {
             p.setPen(whitePen()); p.setBrush(Qt::NoBrush);
             p.drawRoundedRect(QRectF(24, 16, 48, 64), 4, 4);
             p.drawLine(QPointF(34, 16), QPointF(34, 80));
             p.drawLine(QPointF(44, 34), QPointF(62, 34)); p.drawLine(QPointF(44, 46), QPointF(62, 46));
             p.drawLine(QPointF(44, 58), QPointF(56, 58));
         }},
        {"order", [](QPainter &p) {
             p.setPen(whitePen()); p.setBrush(Qt::NoBrush);
             p.drawRect(QRectF(24, 16, 48, 64));
             for (int y : {32, 46, 60}) {
                 // With a round cap, a point drawn by the 6-wide pen becomes a dot 6 across, which
                 // serves as the bullet.
                 p.drawPoint(QPointF(34, y)); p.drawLine(QPointF(42, y), QPointF(62, y));
             }
         }},
        {"coin", [](QPainter &p) {
             p.setPen(whitePen()); p.setBrush(Qt::NoBrush);
             p.drawEllipse(QPointF(48, 48), 28, 28);
             // The two upper arms and the stem meet at (48, 46), with two cross strokes at y = 50
             // and 58.
             p.drawLine(QPointF(38, 32), QPointF(48, 46)); p.drawLine(QPointF(58, 32), QPointF(48, 46));
             p.drawLine(QPointF(48, 46), QPointF(48, 66)); p.drawLine(QPointF(38, 50), QPointF(58, 50));
             p.drawLine(QPointF(38, 58), QPointF(58, 58));
         }},
        {"swap", [](QPainter &p) {
             p.setPen(whitePen()); p.setBrush(Qt::NoBrush);
             // The lower arrow is the upper one turned half round: one points right with its head
             // at x = 74, the other left with its head at x = 22.
             p.drawLine(QPointF(20, 36), QPointF(74, 36)); p.drawLine(QPointF(74, 36), QPointF(62, 24));
             p.drawLine(QPointF(22, 60), QPointF(76, 60)); p.drawLine(QPointF(22, 60), QPointF(34, 72));
         }},
        {"merge", [](QPainter &p) {
             p.setPen(whitePen()); p.setBrush(Qt::NoBrush);
             p.drawLine(QPointF(22, 22), QPointF(48, 48)); p.drawLine(QPointF(22, 74), QPointF(48, 48));
             p.drawLine(QPointF(48, 48), QPointF(78, 48)); p.drawLine(QPointF(78, 48), QPointF(66, 36));
             p.drawLine(QPointF(78, 48), QPointF(66, 60));
         }},
        {"undo", [](QPainter &p) {
             p.setPen(whitePen()); p.setBrush(Qt::NoBrush);
             // Both control points lie at x = 80, but the curve only bulges out to 74.5 before it
             // turns back to the lower line.
             QPainterPath u; u.moveTo(26, 40); u.lineTo(58, 40); u.cubicTo(80, 40, 80, 74, 58, 74); u.lineTo(40, 74);
             p.drawPath(u);
             p.drawLine(QPointF(26, 40), QPointF(38, 28)); p.drawLine(QPointF(26, 40), QPointF(38, 52));
         }},
        {"search", [](QPainter &p) {
             p.setPen(whitePen(7)); p.setBrush(Qt::NoBrush);
             // The handle starts at (56, 56), just outside the lens, whose rim crosses that
             // diagonal near 54.7.
             p.drawEllipse(QPointF(42, 42), 18, 18); p.drawLine(QPointF(56, 56), QPointF(76, 76));
         }},
        {"calendar", [](QPainter &p) {
             p.setPen(whitePen()); p.setBrush(Qt::NoBrush);
             p.drawRoundedRect(QRectF(20, 24, 56, 50), 5, 5);
             p.drawLine(QPointF(20, 38), QPointF(76, 38));
             p.drawLine(QPointF(34, 16), QPointF(34, 28)); p.drawLine(QPointF(62, 16), QPointF(62, 28));
             // The day squares are filled, so the painter changes from outline to fill here. The
             // columns start at x = 28, 39, 50 and 61 and the rows at y = 46 and 58; the last
             // square ends at (67, 64), inside the frame.
             p.setPen(Qt::NoPen); p.setBrush(Qt::white);
             for (int r = 0; r < 2; ++r)
                 for (int c = 0; c < 4; ++c)
                     p.drawRect(QRectF(28 + c * 11, 46 + r * 12, 6, 6));
         }},
        {"grid", [](QPainter &p) {
             p.setPen(Qt::NoPen); p.setBrush(Qt::white);
             for (int r = 0; r < 3; ++r)
                 for (int c = 0; c < 3; ++c)
                     p.drawRoundedRect(QRectF(20 + c * 20, 20 + r * 20, 15, 15), 3, 3);
         }},
        {"bubble", [](QPainter &p) {
             p.setPen(whitePen()); p.setBrush(Qt::NoBrush);
             QPainterPath b; b.addRoundedRect(QRectF(18, 20, 60, 42), 10, 10); p.drawPath(b);
             // The tail is two strokes that start and end on the lower edge of the bubble, at y =
             // 62, and meet at (28, 78).
             p.drawLine(QPointF(34, 62), QPointF(28, 78)); p.drawLine(QPointF(28, 78), QPointF(48, 62));
             p.drawLine(QPointF(30, 36), QPointF(66, 36)); p.drawLine(QPointF(30, 48), QPointF(56, 48));
         }},
        {"gift", [](QPainter &p) {
             p.setPen(whitePen()); p.setBrush(Qt::NoBrush);
             p.drawRect(QRectF(22, 40, 52, 36)); p.drawRect(QRectF(18, 30, 60, 10));
             p.drawLine(QPointF(48, 30), QPointF(48, 76));
             p.drawEllipse(QRectF(34, 18, 14, 12)); p.drawEllipse(QRectF(48, 18, 14, 12));
         }},
        {"card", [](QPainter &p) {
             p.setPen(whitePen()); p.setBrush(Qt::NoBrush);
             p.drawRoundedRect(QRectF(16, 26, 64, 44), 6, 6);
             // The stripe is 8 wide, and its round ends reach x = 14 and 82. That stays within the
             // frame's stroke, which extends from 13 to 83.
             p.setPen(whitePen(8)); p.drawLine(QPointF(18, 40), QPointF(78, 40));
             p.setPen(whitePen(4)); p.drawLine(QPointF(26, 58), QPointF(46, 58));
         }},
        {"register", [](QPainter &p) {
             p.setPen(whitePen()); p.setBrush(Qt::NoBrush);
             p.drawRect(QRectF(20, 44, 56, 30)); p.drawRect(QRectF(30, 20, 36, 16));
             p.drawLine(QPointF(48, 36), QPointF(48, 44));
             p.drawLine(QPointF(30, 56), QPointF(42, 56)); p.drawLine(QPointF(54, 56), QPointF(66, 56));
         }},
        {"levels", [](QPainter &p) {
             p.setPen(Qt::NoPen); p.setBrush(Qt::white);
             // Top and height add up to 76 for each step, so they stand level while rising by 16
             // at a time.
             p.drawRect(QRectF(18, 58, 18, 18)); p.drawRect(QRectF(39, 42, 18, 34)); p.drawRect(QRectF(60, 26, 18, 50));
             QPainterPath star; const QPointF c(69, 14);
             // Ten points, 36 degrees apart, alternate between radius 9 for the tips and 4 for the
             // notches. As y grows downwards, starting at -90 puts the first tip straight up, at
             // (69, 5); the next point is a notch at about (71.4, 10.8).
             for (int i = 0; i < 10; ++i) {
                 const qreal r = (i % 2) ? 4 : 9; const qreal a = (i * 36 - 90) * M_PI / 180;
                 const QPointF pt = c + QPointF(r * std::cos(a), r * std::sin(a));
                 // The first point has to open the path: a lineTo there would draw from the origin
                 // of the icon.
                 i ? star.lineTo(pt) : star.moveTo(pt);
             }
             star.closeSubpath(); p.drawPath(star);
         }},
        {"tree", [](QPainter &p) {
             p.setPen(whitePen(5)); p.setBrush(Qt::NoBrush);
             p.drawRect(QRectF(36, 16, 24, 16));
             p.drawRect(QRectF(14, 62, 22, 16)); p.drawRect(QRectF(37, 62, 22, 16)); p.drawRect(QRectF(60, 62, 22, 16));
             // The connectors meet the boxes at their middles, x = 25, 48 and 71 (each box's left
             // edge plus 11). The trunk runs straight on into the middle box.
             p.drawLine(QPointF(48, 32), QPointF(48, 62)); p.drawLine(QPointF(25, 48), QPointF(71, 48));
             p.drawLine(QPointF(25, 48), QPointF(25, 62)); p.drawLine(QPointF(71, 48), QPointF(71, 62));
         }},
        {"list", [](QPainter &p) {
             p.setPen(whitePen()); p.setBrush(Qt::NoBrush);
             for (int y : {28, 48, 68}) {
                 // The box is 10 high and starts 5 above y, which centres it on its line.
                 p.drawRect(QRectF(20, y - 5, 10, 10)); p.drawLine(QPointF(38, y), QPointF(76, y));
             }
         }},
        {"monitor", [](QPainter &p) {
             p.setPen(whitePen()); p.setBrush(Qt::NoBrush);
             p.drawRoundedRect(QRectF(16, 20, 64, 42), 4, 4);
             p.drawLine(QPointF(48, 62), QPointF(48, 74)); p.drawLine(QPointF(32, 76), QPointF(64, 76));
         }},
        {"personDisk", [](QPainter &p) { person(p, {38, 50}, 0.8); arrowUp(p, {70, 76}, 40); }},
        {"personRestore", [](QPainter &p) {
             person(p, {38, 50}, 0.8);
             // A pen is needed again, since person leaves none and the lines would not show. The
             // arrow has the same shaft as in personDisk, x = 70 from 36 to 76, with the head at
             // the lower end.
             p.setPen(whitePen()); p.drawLine(QPointF(70, 36), QPointF(70, 76));
             p.drawLine(QPointF(70, 76), QPointF(62, 67)); p.drawLine(QPointF(70, 76), QPointF(78, 67));
         }},
        {"personTrash", [](QPainter &p) { person(p, {34, 50}, 0.75); trash(p, QRectF(58, 42, 22, 34)); }},
        {"menuDisk", [](QPainter &p) { menuCard(p); }},
        {"menuRestore", [](QPainter &p) {
             p.setPen(whitePen()); p.setBrush(Qt::NoBrush);
             p.drawRoundedRect(QRectF(18, 16, 40, 62), 4, 4);
             p.drawLine(QPointF(28, 34), QPointF(48, 34)); p.drawLine(QPointF(28, 48), QPointF(48, 48));
             p.drawLine(QPointF(74, 36), QPointF(74, 76)); p.drawLine(QPointF(74, 76), QPointF(66, 67));
             p.drawLine(QPointF(74, 76), QPointF(82, 67));
         }},
        {"menuTrash", [](QPainter &p) {
             p.setPen(whitePen()); p.setBrush(Qt::NoBrush);
             // This card ends at x = 50, narrower than in menuRestore, because the can's lid
             // beside it already begins at 52.
             p.drawRoundedRect(QRectF(14, 16, 36, 58), 4, 4);
             p.drawLine(QPointF(22, 34), QPointF(42, 34)); p.drawLine(QPointF(22, 48), QPointF(42, 48));
             trash(p, QRectF(58, 42, 22, 34));
         }},
        {"logo", [](QPainter &p) {
             p.setPen(whitePen(5)); p.setBrush(Qt::NoBrush);
             p.drawEllipse(QRectF(18, 40, 60, 20));
             // Half a circle of radius 26, from (74, 44) over the top to (22, 44), stands over the
             // flat ellipse; the short stroke above it starts at its highest point, y = 18.
             p.drawArc(QRectF(22, 18, 52, 52), 0, 180 * 16);
             p.drawLine(QPointF(48, 18), QPointF(48, 12));
         }},
    };
    return table;
}

// One colour per section of the left column, so a panel's buttons match their section.
const std::map<QString, QColor> &colours()
{
    // The keys are the second column of the table in main, and the value is the base colour from
    // which the tile's gradient is made.
    static const std::map<QString, QColor> table = {
        {"destine", QColor(0xd9, 0x53, 0x4f)}, {"serv", QColor(0x33, 0x7a, 0xb7)},
        {"pic", QColor(0x8e, 0x44, 0xad)},     {"sta", QColor(0x27, 0xae, 0x60)},
        {"back", QColor(0xe6, 0x7e, 0x22)},    {"forv", QColor(0x16, 0xa0, 0x85)},
        {"reso", QColor(0xc0, 0x39, 0x2b)},    {"dep", QColor(0x5b, 0x6a, 0xbf)},
        {"sys", QColor(0x7f, 0x8c, 0x8d)},     {"exit", QColor(0x55, 0x55, 0x55)},
        {"tool", QColor(0x2a, 0x6f, 0xb5)},
    };
    return table;
}

} // namespace

// Writes one PNG for each table row into the folder given as the first argument, or the current
// one without it. The folder must already exist, as nothing here creates it.
int main(int argc, char *argv[])
{
    // Qt removes the options it knows, such as -platform, from argv and lowers argc, so the folder
    // argument is read only after this.
    QGuiApplication app(argc, argv);
    const QDir out(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("."));
    // file name -> section colour, glyph
    const std::vector<std::tuple<QString, QString, QString>> icons = {
        {"logo", "tool", "logo"}, {"login", "tool", "key"},
        {"sec_destine", "destine", "phone"}, {"sec_serv", "serv", "person"}, {"sec_pic", "pic", "camera"},
        {"sec_sta", "sta", "chart"}, {"sec_back", "back", "gear"}, {"sec_forv", "forv", "table"},
        {"sec_reso", "reso", "bowl"}, {"sec_dep", "dep", "key"}, {"sec_sys", "sys", "disk"},
        {"sec_exit", "exit", "power"},
        {"tb_dest", "tool", "book"}, {"tb_getbill", "tool", "order"}, {"tb_paybill", "tool", "coin"},
        {"tb_convbill", "tool", "swap"}, {"tb_groupbill", "tool", "merge"}, {"tb_cancelbill", "tool", "undo"},
        {"tb_viewbill", "tool", "search"}, {"tb_wnl", "tool", "calendar"}, {"tb_list", "tool", "grid"},
        {"destine_book", "destine", "book"}, {"destine_board", "destine", "monitor"},
        {"destine_calendar", "destine", "calendar"}, {"destine_getbill", "destine", "order"},
        {"destine_paybill", "destine", "coin"}, {"destine_convbill", "destine", "swap"},
        {"destine_groupbill", "destine", "merge"}, {"destine_cancelbill", "destine", "undo"},
        {"destine_viewbill", "destine", "search"},
        {"serv_file", "serv", "person"}, {"serv_comment", "serv", "bubble"}, {"serv_recommend", "serv", "people"},
        {"pic_photo", "pic", "camera"}, {"pic_day", "pic", "gift"},
        {"sta_consume", "sta", "chart"}, {"sta_day", "sta", "calendar"}, {"sta_month", "sta", "list"},
        {"sta_cost", "sta", "coin"}, {"sta_history", "sta", "people"}, {"sta_card", "sta", "card"},
        {"sta_emp", "sta", "person"}, {"sta_cashier", "sta", "register"},
        {"back_card", "back", "card"}, {"back_do", "back", "order"}, {"back_pay", "back", "coin"},
        {"forv_type", "forv", "grid"}, {"forv_room", "forv", "table"},
        {"reso_group", "reso", "bowl"}, {"reso_next", "reso", "cup"}, {"reso_item", "reso", "list"},
        {"dep_level", "dep", "levels"}, {"dep_dept", "dep", "tree"}, {"dep_rights", "dep", "key"},
        {"sys_backup", "sys", "disk"}, {"sys_restore", "sys", "restore"}, {"sys_clear", "sys", "trash"},
        {"sys_servbackup", "sys", "personDisk"}, {"sys_servrestore", "sys", "personRestore"},
        {"sys_servclear", "sys", "personTrash"}, {"sys_menubackup", "sys", "menuDisk"},
        {"sys_menurestore", "sys", "menuRestore"}, {"sys_menuclear", "sys", "menuTrash"},
    };
    // Colour and glyph must be keys of their tables: at() throws on an unknown name, nothing
    // catches it, and the run ends there. File names matter to the program too; the login window
    // loads logo, login and sec_exit by name.
    for (const auto &[file, colour, glyph] : icons) {
        QImage image(S, S, QImage::Format_ARGB32_Premultiplied);
        // A new QImage holds undefined pixels, and those outside the rounded corners are never
        // painted, so they must be cleared first.
        image.fill(Qt::transparent);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        QLinearGradient fill(0, 0, 0, S);
        const QColor base = colours().at(colour);
        // The tile runs from a lighter shade at the top to a darker one at the bottom. For the
        // exit grey, 85 in each channel, that is from about 100 down to about 77.
        fill.setColorAt(0, base.lighter(118));
        fill.setColorAt(1, base.darker(110));
        p.setPen(Qt::NoPen);
        p.setBrush(fill);
        // The tile stays 2 pixels clear of each edge, covering 2 to 94, and must be drawn before
        // the glyph that lies on it.
        p.drawRoundedRect(QRectF(2, 2, S - 4, S - 4), 18, 18);
        glyphs().at(glyph)(p);
        // Painting has to be finished before the image is saved, while p is still in scope.
        p.end();
        // The first file that cannot be written ends the run with exit code 1; icons saved before
        // it stay on disk.
        if (!image.save(out.filePath(file + QStringLiteral(".png"))))
            return 1;
    }
    return 0;
}
