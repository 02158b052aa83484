#include "platform/DrawnWhileBlocked.h"
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QWidget>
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

// The X server the program shows on, reached on a connection of this drawing's own: Qt's own
// connection belongs to Qt's thread, and what another thread sends on it comes between Qt's
// requests and the replies and events Qt waits for.
class Server {
public:
    // Null off X11, or when the server cannot be reached or its screen cannot be drawn on.
    static std::unique_ptr<Server> open()
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            return nullptr;
        int number = 0;
        xcb_connection_t* c = xcb_connect(nullptr, &number);
        if (xcb_connection_has_error(c)) {
            xcb_disconnect(c);
            return nullptr;
        }
        auto roots = xcb_setup_roots_iterator(xcb_get_setup(c));
        for (; roots.rem && number > 0; --number)
            xcb_screen_next(&roots);
        if (!roots.rem || !drawable(c, roots.data->root_depth)) {
            xcb_disconnect(c);
            return nullptr;
        }
        return std::unique_ptr<Server>(new Server(c, roots.data));
    }

    ~Server()
    {
        takeDown();
        xcb_free_cursor(m_c, m_pointer);
        xcb_disconnect(m_c);
    }
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    bool shown() const { return m_window != 0; }

    // The picture at `at`, and the wait pointer over it and over `cover` (when not empty): windows
    // over everything, which no window manager handles and which take no key. A click over the
    // cover reaches no window: the window beneath would act on it only after the wait.
    void show(const QImage& picture, QPoint at, QRect cover)
    {
        if (m_window || picture.isNull())
            return;
        if (!cover.isEmpty()) {
            m_cover = xcb_generate_id(m_c);
            const uint32_t values[] = {
                1, XCB_EVENT_MASK_BUTTON_PRESS | XCB_EVENT_MASK_BUTTON_RELEASE | XCB_EVENT_MASK_POINTER_MOTION, m_pointer};
            xcb_create_window(m_c, 0, m_cover, m_screen->root, int16_t(cover.x()), int16_t(cover.y()),
                              uint16_t(cover.width()), uint16_t(cover.height()), 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                              XCB_COPY_FROM_PARENT,
                              XCB_CW_OVERRIDE_REDIRECT | XCB_CW_DONT_PROPAGATE | XCB_CW_CURSOR, values);
            xcb_map_window(m_c, m_cover);
        }
        // The picture is the window's background: the server draws it again by itself whenever
        // the window is uncovered, with nothing of the program awake.
        const QImage image = picture.convertToFormat(QImage::Format_RGB32);
        m_picture = xcb_generate_id(m_c);
        xcb_create_pixmap(m_c, m_screen->root_depth, m_picture, m_screen->root, uint16_t(image.width()),
                          uint16_t(image.height()));
        const xcb_gcontext_t gc = xcb_generate_id(m_c);
        xcb_create_gc(m_c, gc, m_picture, 0, nullptr);
        const uint32_t maxRequestBytes = xcb_get_maximum_request_length(m_c) * 4;
        const int line = int(image.bytesPerLine());
        const int rowsPerRequest = std::max(1, int((maxRequestBytes - 64) / uint32_t(line)));
        for (int y = 0; y < image.height(); y += rowsPerRequest) {
            const int rows = std::min(rowsPerRequest, image.height() - y);
            xcb_put_image(m_c, XCB_IMAGE_FORMAT_Z_PIXMAP, m_picture, gc, uint16_t(image.width()), uint16_t(rows), 0,
                          int16_t(y), 0, m_screen->root_depth, uint32_t(rows * line), image.constScanLine(y));
        }
        xcb_free_gc(m_c, gc);
        m_window = xcb_generate_id(m_c);
        const uint32_t values[] = {m_picture, 1, m_pointer};
        xcb_create_window(m_c, XCB_COPY_FROM_PARENT, m_window, m_screen->root, int16_t(at.x()), int16_t(at.y()),
                          uint16_t(image.width()), uint16_t(image.height()), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                          XCB_COPY_FROM_PARENT, XCB_CW_BACK_PIXMAP | XCB_CW_OVERRIDE_REDIRECT | XCB_CW_CURSOR, values);
        xcb_map_window(m_c, m_window);
        xcb_flush(m_c);
    }

    // Gone from the screen when this returns, so that nothing the program shows next lies
    // beneath it.
    void takeDown()
    {
        if (!m_window)
            return;
        xcb_destroy_window(m_c, m_window);
        xcb_free_pixmap(m_c, m_picture);
        if (m_cover)
            xcb_destroy_window(m_c, m_cover);
        m_window = m_picture = m_cover = 0;
        std::free(xcb_get_input_focus_reply(m_c, xcb_get_input_focus(m_c), nullptr));
        // Nothing is asked of the server but what fails: its errors are of no use here.
        while (xcb_generic_event_t* e = xcb_poll_for_event(m_c))
            std::free(e);
    }

private:
    Server(xcb_connection_t* c, xcb_screen_t* screen)
        : m_c(c)
        , m_screen(screen)
    {
        // The wait pointer: the watch of the X server's own cursor font.
        const xcb_font_t font = xcb_generate_id(c);
        const char name[] = "cursor";
        xcb_open_font(c, font, sizeof(name) - 1, name);
        m_pointer = xcb_generate_id(c);
        constexpr uint16_t kWatch = 150;
        xcb_create_glyph_cursor(c, m_pointer, font, font, kWatch, kWatch + 1, 0, 0, 0, 0xffff, 0xffff, 0xffff);
        xcb_close_font(c, font);
    }

    xcb_connection_t* m_c;
    xcb_screen_t* m_screen;
    xcb_cursor_t m_pointer = 0;
    xcb_window_t m_window = 0;
    xcb_pixmap_t m_picture = 0;
    xcb_window_t m_cover = 0;
};
} // namespace

struct DrawnWhileBlocked::Shown {
    std::unique_ptr<Server> server;
};

DrawnWhileBlocked::DrawnWhileBlocked(QWidget* window)
{
    if (!window)
        return;
    auto server = Server::open();
    if (!server)
        return;
    server->show(window->grab().toImage(), window->geometry().topLeft(), {});
    m_shown = std::make_unique<Shown>(Shown{std::move(server)});
}

DrawnWhileBlocked::~DrawnWhileBlocked() = default;

struct DrawnIfBlocked::Watch {
    std::unique_ptr<Server> server;
    std::chrono::milliseconds after{};
    std::mutex mutex;
    std::condition_variable changed;
    bool stop = false;
    bool armed = false;
    bool idle = false;
    std::chrono::steady_clock::time_point since;
    QImage picture;
    QPoint at;
    QRect over;
    std::thread thread;

    void run()
    {
        std::unique_lock lock(mutex);
        while (!stop) {
            if (!armed || picture.isNull() || server->shown()) {
                idle = true;
                changed.wait(lock);
                idle = false;
            } else if (std::chrono::steady_clock::now() >= since + after) {
                server->show(picture, at, over);
            } else {
                changed.wait_until(lock, since + after);
            }
        }
    }
};

DrawnIfBlocked::DrawnIfBlocked(std::chrono::milliseconds after)
{
    auto server = Server::open();
    if (!server)
        return;
    auto w = std::make_unique<Watch>();
    w->server = std::move(server);
    w->after = after;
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
    }
    m_watch->changed.notify_all();
    m_watch->thread.join();
}

void DrawnIfBlocked::setPicture(const QImage& picture)
{
    if (!m_watch)
        return;
    const QImage converted = picture.convertToFormat(QImage::Format_RGB32);
    std::lock_guard lock(m_watch->mutex);
    m_watch->picture = converted;
}

void DrawnIfBlocked::arm(QPoint at, QRect over)
{
    if (!m_watch)
        return;
    std::lock_guard lock(m_watch->mutex);
    m_watch->armed = true;
    m_watch->since = std::chrono::steady_clock::now();
    m_watch->at = at;
    m_watch->over = over;
    // A watch already waiting finds the later start when it wakes: no wake-up per wait.
    if (m_watch->idle)
        m_watch->changed.notify_one();
}

void DrawnIfBlocked::disarm()
{
    if (!m_watch)
        return;
    std::lock_guard lock(m_watch->mutex);
    m_watch->armed = false;
    m_watch->server->takeDown();
}

} // namespace platform
