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

struct DrawnWhileBlocked::Painter {
    xcb_connection_t* connection = nullptr;
    xcb_window_t window = 0;
    xcb_gcontext_t gc = 0;
    uint8_t depth = 0;
    uint32_t maxRequestBytes = 0;
    QImage picture;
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

    void put()
    {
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
}

DrawnWhileBlocked::DrawnWhileBlocked(QWidget* window)
{
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!window || !window->isVisible() || !x11 || !x11->connection())
        return;
    auto p = std::make_unique<Painter>();
    p->connection = x11->connection();
    p->window = xcb_window_t(window->winId());
    xcb_get_geometry_reply_t* geometry =
        xcb_get_geometry_reply(p->connection, xcb_get_geometry(p->connection, p->window), nullptr);
    if (!geometry)
        return;
    p->depth = geometry->depth;
    std::free(geometry);
    // The picture is laid out as a 32-bit pixel of the server's byte order: the usual true
    // colour screen of 24 or 32 bits on a little-endian server.
    if ((p->depth != 24 && p->depth != 32) || bitsPerPixel(p->connection, p->depth) != 32 ||
        xcb_get_setup(p->connection)->image_byte_order != XCB_IMAGE_ORDER_LSB_FIRST)
        return;
    p->picture = window->grab().toImage().convertToFormat(p->depth == 32 ? QImage::Format_ARGB32_Premultiplied
                                                                            : QImage::Format_RGB32);
    p->maxRequestBytes = xcb_get_maximum_request_length(p->connection) * 4;
    p->gc = xcb_generate_id(p->connection);
    xcb_create_gc(p->connection, p->gc, p->window, 0, nullptr);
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
    xcb_free_gc(m_painter->connection, m_painter->gc);
    xcb_flush(m_painter->connection);
}

} // namespace platform
