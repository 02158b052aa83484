#include "platform/DrawnWhileBlocked.h"
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QWidget>
#include <QtGui/qguiapplication_platform.h>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <xcb/xcb.h>

namespace platform {

namespace {
// The bits per pixel of the server's images of a depth; 0 when it has none.
int bitsPerPixel(xcb_connection_t* c, uint8_t depth)
{
    const xcb_setup_t* setup = xcb_get_setup(c);
    for (auto it = xcb_setup_pixmap_formats_iterator(setup); it.rem; xcb_format_next(&it))
        if (it.data->depth == depth)
            return it.data->bits_per_pixel;
    return 0;
}

// A picture is laid out as a 32-bit pixel of the server's byte order: the usual true colour
// screen of 24 or 32 bits on a little-endian server. Anything else is not drawn.
bool drawable(xcb_connection_t* c, uint8_t depth)
{
    return (depth == 24 || depth == 32) && bitsPerPixel(c, depth) == 32 &&
           xcb_get_setup(c)->image_byte_order == XCB_IMAGE_ORDER_LSB_FIRST;
}

QImage inDepth(const QImage& picture, uint8_t depth)
{
    return picture.convertToFormat(depth == 32 ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
}

// A picture put to a window of the X server, in as few requests as the server takes.
struct Put {
    xcb_connection_t* connection = nullptr;
    xcb_window_t window = 0;
    xcb_gcontext_t gc = 0;
    uint8_t depth = 0;
    QImage picture;

    void operator()() const
    {
        const uint32_t maxRequestBytes = xcb_get_maximum_request_length(connection) * 4;
        const int line = int(picture.bytesPerLine());
        const int rowsPerRequest = std::max(1, int((maxRequestBytes - 64) / uint32_t(line)));
        for (int y = 0; y < picture.height(); y += rowsPerRequest) {
            const int rows = std::min(rowsPerRequest, picture.height() - y);
            xcb_put_image(connection, XCB_IMAGE_FORMAT_Z_PIXMAP, window, gc, uint16_t(picture.width()), uint16_t(rows), 0,
                          int16_t(y), 0, depth, uint32_t(rows * line), picture.constScanLine(y));
        }
        xcb_flush(connection);
    }
};

xcb_connection_t* qtConnection()
{
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}
}

struct DrawnWhileBlocked::Painter {
    Put put;
    std::mutex mutex;
    std::condition_variable stopped;
    bool stop = false;
    std::thread thread;

    // Again every moment: a window manager maps the window when it will, and a window covered
    // and uncovered meanwhile has lost its picture.
    void run()
    {
        std::unique_lock lock(mutex);
        do {
            lock.unlock();
            put();
            lock.lock();
        } while (!stopped.wait_for(lock, std::chrono::milliseconds(100), [this] { return stop; }));
    }
};

DrawnWhileBlocked::DrawnWhileBlocked(QWidget* window)
{
    xcb_connection_t* c = qtConnection();
    if (!window || !window->isVisible() || !c)
        return;
    auto p = std::make_unique<Painter>();
    p->put.connection = c;
    p->put.window = xcb_window_t(window->winId());
    xcb_get_geometry_reply_t* geometry = xcb_get_geometry_reply(c, xcb_get_geometry(c, p->put.window), nullptr);
    if (!geometry)
        return;
    p->put.depth = geometry->depth;
    std::free(geometry);
    if (!drawable(c, p->put.depth))
        return;
    p->put.picture = inDepth(window->grab().toImage(), p->put.depth);
    p->put.gc = xcb_generate_id(c);
    xcb_create_gc(c, p->put.gc, p->put.window, 0, nullptr);
    p->thread = std::thread([painter = p.get()] { painter->run(); });
    m_painter = std::move(p);
}

DrawnWhileBlocked::~DrawnWhileBlocked()
{
    if (!m_painter)
        return;
    {
        std::lock_guard lock(m_painter->mutex);
        m_painter->stop = true;
    }
    m_painter->stopped.notify_all();
    m_painter->thread.join();
    xcb_free_gc(m_painter->put.connection, m_painter->put.gc);
    xcb_flush(m_painter->put.connection);
}

} // namespace platform

namespace platform {

struct DrawnIfBlocked::Watch {
    xcb_connection_t* connection = nullptr;
    xcb_screen_t* screen = nullptr;
    std::chrono::milliseconds after{};
    xcb_cursor_t pointer = 0;
    std::mutex mutex;
    std::condition_variable changed;
    bool stop = false;
    bool armed = false;
    bool idle = false;
    std::chrono::steady_clock::time_point since;
    QPoint at;
    xcb_window_t over = 0;
    Put put; // its window while shown
    std::thread thread;

    void run()
    {
        std::unique_lock lock(mutex);
        while (!stop) {
            if (!armed || put.picture.isNull()) {
                idle = true;
                changed.wait(lock);
                idle = false;
            } else if (put.window) {
                // Again every moment: what covered it meanwhile took its picture.
                put();
                changed.wait_for(lock, std::chrono::milliseconds(100));
            } else if (std::chrono::steady_clock::now() >= since + after) {
                show();
            } else {
                changed.wait_until(lock, since + after);
            }
        }
    }

    // A window of its own over everything, which no window manager handles and which takes no
    // input: the program's own windows keep the keys and clicks, queued until the wait ends.
    void show()
    {
        const xcb_window_t window = xcb_generate_id(connection);
        const uint32_t values[] = {screen->white_pixel, 1, pointer};
        xcb_create_window(connection, XCB_COPY_FROM_PARENT, window, screen->root, int16_t(at.x()), int16_t(at.y()),
                          uint16_t(put.picture.width()), uint16_t(put.picture.height()), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                          XCB_COPY_FROM_PARENT, XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT | XCB_CW_CURSOR, values);
        xcb_map_window(connection, window);
        if (over)
            xcb_change_window_attributes(connection, over, XCB_CW_CURSOR, &pointer);
        put.window = window;
        put.gc = xcb_generate_id(connection);
        xcb_create_gc(connection, put.gc, window, 0, nullptr);
        put();
    }

    void takeDown()
    {
        if (!put.window)
            return;
        xcb_free_gc(connection, put.gc);
        xcb_destroy_window(connection, put.window);
        xcb_flush(connection);
        put.window = 0;
        put.gc = 0;
    }
};

DrawnIfBlocked::DrawnIfBlocked(std::chrono::milliseconds after)
{
    xcb_connection_t* c = qtConnection();
    if (!c)
        return;
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    if (!screen || !drawable(c, screen->root_depth))
        return;
    auto w = std::make_unique<Watch>();
    w->connection = c;
    w->screen = screen;
    w->after = after;
    w->put.connection = c;
    w->put.depth = screen->root_depth;
    // The wait pointer: the watch of the X server's own cursor font.
    const xcb_font_t font = xcb_generate_id(c);
    const char name[] = "cursor";
    xcb_open_font(c, font, sizeof(name) - 1, name);
    w->pointer = xcb_generate_id(c);
    constexpr uint16_t kWatch = 150;
    xcb_create_glyph_cursor(c, w->pointer, font, font, kWatch, kWatch + 1, 0, 0, 0, 0xffff, 0xffff, 0xffff);
    xcb_close_font(c, font);
    xcb_flush(c);
    w->thread = std::thread([watch = w.get()] { watch->run(); });
    m_watch = std::move(w);
}

DrawnIfBlocked::~DrawnIfBlocked()
{
    if (!m_watch)
        return;
    {
        std::lock_guard lock(m_watch->mutex);
        m_watch->stop = true;
        m_watch->takeDown();
    }
    m_watch->changed.notify_all();
    m_watch->thread.join();
    xcb_free_cursor(m_watch->connection, m_watch->pointer);
    xcb_flush(m_watch->connection);
}

void DrawnIfBlocked::setPicture(const QImage& picture)
{
    if (!m_watch)
        return;
    const QImage converted = inDepth(picture, m_watch->put.depth);
    std::lock_guard lock(m_watch->mutex);
    m_watch->put.picture = converted;
}

void DrawnIfBlocked::arm(QPoint at, unsigned long over)
{
    if (!m_watch)
        return;
    std::lock_guard lock(m_watch->mutex);
    m_watch->armed = true;
    m_watch->since = std::chrono::steady_clock::now();
    m_watch->at = at;
    m_watch->over = xcb_window_t(over);
    // A watch already waiting finds the later start when it wakes: no wake-up per wait.
    if (m_watch->idle)
        m_watch->changed.notify_one();
}

bool DrawnIfBlocked::disarm()
{
    if (!m_watch)
        return false;
    std::lock_guard lock(m_watch->mutex);
    m_watch->armed = false;
    const bool shown = m_watch->put.window != 0;
    // Gone before the program goes on, so that nothing it shows next lies beneath it.
    m_watch->takeDown();
    return shown;
}

} // namespace platform
