// Saves one or more windows of an X display, with the frames the window
// manager put round them, as one PNG picture:
//
//     screen_grab FILE WINDOW [WINDOW ...]
//     screen_grab --nested DISPLAY COMPOSITOR FILE WINDOW [WINDOW ...]
//
// WINDOW is an X window id as xdotool prints it.  The picture is the smallest
// rectangle of the screen that holds every window's frame, so a dialog is
// caught together with the window it belongs to.  The picture is written
// with a palette of 256 colours to keep the file small.
//
// With --nested the windows are of DISPLAY, the XWayland of a compositor
// nested in this X display as its window COMPOSITOR: their frames are read
// there and found in the compositor's window, whose top left is XWayland's
// 0, 0.
#include <QGuiApplication>
#include <QHash>
#include <QImage>
#include <QPixmap>
#include <QRect>
#include <QScreen>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

// The window manager's frame round a client window: the ancestor that is a
// child of the root window (the window itself when nothing framed it).
QRect frameOnScreen(xcb_connection_t* connection, xcb_window_t window)
{
    for (;;) {
        std::unique_ptr<xcb_query_tree_reply_t, decltype(&std::free)> tree(
            xcb_query_tree_reply(connection, xcb_query_tree(connection, window), nullptr), &std::free);
        if (!tree) return {};
        if (tree->parent == tree->root || tree->parent == XCB_NONE) break;
        window = tree->parent;
    }
    std::unique_ptr<xcb_get_geometry_reply_t, decltype(&std::free)> geometry(
        xcb_get_geometry_reply(connection, xcb_get_geometry(connection, window), nullptr), &std::free);
    if (!geometry) return {};
    const int border = geometry->border_width;
    return QRect(geometry->x, geometry->y, geometry->width + 2 * border, geometry->height + 2 * border);
}

// The picture with a palette of at most 256 colours.  A window screenshot is
// made of a few flat colours plus the blends that smooth the letters'
// edges; the 256 most frequent colours keep every flat colour exactly, and a
// rarer blend takes the nearest of them, which the eye does not tell apart.
QImage withPalette(const QImage& rgb)
{
    QHash<QRgb, qsizetype> frequency;
    for (int y = 0; y < rgb.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x) ++frequency[line[x]];
    }
    QList<QRgb> table = frequency.keys();
    std::sort(table.begin(), table.end(), [&](QRgb a, QRgb b) {
        return frequency.value(a) != frequency.value(b) ? frequency.value(a) > frequency.value(b) : a < b;
    });
    if (table.size() > 256) table.resize(256);

    QHash<QRgb, uchar> index;
    for (qsizetype i = 0; i < table.size(); ++i) index.insert(table[i], uchar(i));
    auto nearest = [&](QRgb colour) {
        auto it = index.constFind(colour);
        if (it != index.cend()) return *it;
        int best = 0;
        long bestDistance = -1;
        for (qsizetype i = 0; i < table.size(); ++i) {
            const long dr = qRed(colour) - qRed(table[i]);
            const long dg = qGreen(colour) - qGreen(table[i]);
            const long db = qBlue(colour) - qBlue(table[i]);
            const long distance = dr * dr + dg * dg + db * db;
            if (bestDistance < 0 || distance < bestDistance) {
                bestDistance = distance;
                best = int(i);
            }
        }
        index.insert(colour, uchar(best));
        return uchar(best);
    };

    QImage indexed(rgb.size(), QImage::Format_Indexed8);
    indexed.setColorTable(table);
    for (int y = 0; y < rgb.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        uchar* out = indexed.scanLine(y);
        for (int x = 0; x < rgb.width(); ++x) out[x] = nearest(line[x]);
    }
    return indexed;
}

}  // namespace

int main(int argc, char* argv[])
{
    // Screen pixels are what is wanted here, whatever the game was scaled by.
    qunsetenv("QT_SCALE_FACTOR");
    qputenv("QT_QPA_PLATFORM", "xcb");
    QGuiApplication app(argc, argv);
    QStringList args = app.arguments();
    QString nestedDisplay, compositorWindow;
    if (args.size() > 3 && args[1] == QLatin1String("--nested")) {
        nestedDisplay = args[2];
        compositorWindow = args[3];
        args.remove(1, 3);
    }
    if (args.size() < 3) {
        std::fputs("usage: screen_grab [--nested DISPLAY COMPOSITOR] FILE WINDOW [WINDOW ...]\n", stderr);
        return 2;
    }
    auto* x11 = app.nativeInterface<QNativeInterface::QX11Application>();
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!x11 || !screen) {
        std::fputs("screen_grab: needs an X display\n", stderr);
        return 1;
    }

    auto frameOf = [](xcb_connection_t* connection, const QString& id) {
        bool ok = false;
        const auto window = static_cast<xcb_window_t>(id.toULong(&ok, 0));
        const QRect frame = ok ? frameOnScreen(connection, window) : QRect();
        if (frame.isEmpty()) std::fprintf(stderr, "screen_grab: no window %s\n", qPrintable(id));
        return frame;
    };
    xcb_connection_t* windows = x11->connection();
    std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)> nested(nullptr, &xcb_disconnect);
    QPoint origin;
    if (!nestedDisplay.isEmpty()) {
        const QRect compositor = frameOf(x11->connection(), compositorWindow);
        nested.reset(xcb_connect(qPrintable(nestedDisplay), nullptr));
        if (compositor.isEmpty() || xcb_connection_has_error(nested.get())) {
            std::fprintf(stderr, "screen_grab: cannot reach %s in its compositor\n", qPrintable(nestedDisplay));
            return 1;
        }
        windows = nested.get();
        origin = compositor.topLeft();
    }

    QRect area;
    for (qsizetype i = 2; i < args.size(); ++i) {
        const QRect frame = frameOf(windows, args[i]);
        if (frame.isEmpty()) return 1;
        area |= frame.translated(origin);
    }
    area &= screen->geometry();

    const QPixmap shot = screen->grabWindow(0, area.x(), area.y(), area.width(), area.height());
    const QImage image = withPalette(shot.toImage().convertToFormat(QImage::Format_RGB32));
    // Quality 0 asks for the strongest compression.
    if (image.isNull() || !image.save(args[1], "PNG", 0)) {
        std::fprintf(stderr, "screen_grab: cannot write %s\n", qPrintable(args[1]));
        return 1;
    }
    return 0;
}
