#include "platform/AssistantWidget.h"
#include "platform/AppError.h"
#include <QBitmap>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <algorithm>
#include <cmath>

namespace platform {
namespace {

constexpr int kFrameMs = 80;
constexpr int kCharacterSize = 180;
constexpr int kBalloonHeight = 120;
constexpr QSize kWindowSize(300, kBalloonHeight + kCharacterSize + 10);
// A desk left alone keeps announcing every few seconds; beyond this the character is behind.
constexpr int kMostQueued = 20;
// In a work area the characters stand in a column at its right edge, Peedy at the bottom and
// Merlin above him, drawn smaller where the area is too low for both at full size.
constexpr int kMargin = 4;
constexpr double kSmallest = 0.4;

double scaleIn(const QWidget& host)
{
    const double fits = double(host.height() - 3 * kMargin) / (2 * kWindowSize.height());
    return std::clamp(fits, kSmallest, 1.0);
}

QSize scaledSize(double scale)
{
    return QSize(qRound(kWindowSize.width() * scale), qRound(kWindowSize.height() * scale));
}

int framesOf(const QString& kind, const QString& animation)
{
    if (kind == "show")
        return 6;
    if (animation.compare("announce", Qt::CaseInsensitive) == 0)
        return 16;
    return 20; // idle and any other animation
}

// Reading time of a line when nothing speaks it aloud.
int readingMs(const QString& text) { return std::clamp(int(text.size()) * 60, 1500, 6000); }

const double kPi = 3.14159265358979;

void drawStar(QPainter& p, QPointF c, double r, const QColor& colour)
{
    QPolygonF star;
    for (int i = 0; i < 10; ++i) {
        const double a = -kPi / 2 + i * kPi / 5;
        const double rr = i % 2 ? r * 0.45 : r;
        star << QPointF(c.x() + rr * std::cos(a), c.y() + rr * std::sin(a));
    }
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawPolygon(star);
}

// Peedy: a green parrot on a perch. Announcing, it hops and waves a wing; speaking, it opens
// its beak; idle, it blinks.
void drawPeedy(QPainter& p, const QString& animation, int frame, int frames)
{
    const bool announce = animation == "announce";
    const bool speak = animation == "speak";
    const bool idle = animation == "idle1_1";
    const double t = frames > 0 ? double(frame) / frames : 0;
    const double hop = announce ? -std::sin(kPi * t) * 14 : 0;
    const double wave = announce ? std::sin(t * 4 * kPi) * 35 : (idle ? std::sin(t * 2 * kPi) * 6 : 0);
    const bool beakOpen = speak && (frame / 2) % 2 == 0;
    const bool blink = idle && frame >= frames / 2 && frame < frames / 2 + 2;

    const QColor green(46, 160, 67), dark(24, 110, 45), belly(168, 222, 120), beak(250, 180, 30), outline(20, 60, 25);
    // Perch.
    p.setPen(QPen(QColor(90, 55, 25), 1));
    p.setBrush(QColor(139, 90, 43));
    p.drawRoundedRect(QRectF(20, 160, 140, 12), 6, 6);

    p.translate(0, hop);
    p.setPen(QPen(outline, 2));
    // Tail feathers.
    p.setBrush(dark);
    p.drawPolygon(QPolygonF{QPointF(70, 130), QPointF(40, 178), QPointF(58, 180), QPointF(88, 140)});
    p.setBrush(QColor(200, 40, 40));
    p.drawPolygon(QPolygonF{QPointF(76, 136), QPointF(56, 180), QPointF(66, 180), QPointF(86, 142)});
    // Body and belly.
    p.setBrush(green);
    p.drawEllipse(QRectF(52, 62, 80, 100));
    p.setPen(Qt::NoPen);
    p.setBrush(belly);
    p.drawEllipse(QRectF(78, 84, 44, 70));
    // Feet on the perch.
    p.setPen(QPen(QColor(200, 120, 30), 4, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(80, 156), QPointF(78, 164 - hop));
    p.drawLine(QPointF(100, 156), QPointF(102, 164 - hop));
    // Wing, waving from the shoulder.
    p.save();
    p.translate(62, 92);
    p.rotate(-wave);
    p.setPen(QPen(outline, 2));
    p.setBrush(dark);
    p.drawEllipse(QRectF(-14, -8, 30, 58));
    p.setPen(QPen(QColor(16, 80, 30), 1));
    for (int i = 0; i < 3; ++i)
        p.drawLine(QPointF(-6 + i * 7, 20), QPointF(-4 + i * 7, 46));
    p.restore();
    // Head with its crest.
    p.setPen(QPen(outline, 2));
    p.setBrush(QColor(230, 70, 40));
    p.drawPolygon(QPolygonF{QPointF(80, 30), QPointF(70, 4), QPointF(90, 24)});
    p.drawPolygon(QPolygonF{QPointF(90, 24), QPointF(92, 0), QPointF(100, 24)});
    p.setBrush(green);
    p.drawEllipse(QPointF(96, 52), 34, 32);
    // Cheek.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(250, 240, 200));
    p.drawEllipse(QPointF(110, 60), 14, 12);
    // Eye.
    if (blink) {
        p.setPen(QPen(Qt::black, 2));
        p.drawLine(QPointF(102, 46), QPointF(116, 46));
    } else {
        p.setPen(QPen(Qt::black, 1.5));
        p.setBrush(Qt::white);
        p.drawEllipse(QPointF(109, 45), 9, 10);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::black);
        p.drawEllipse(QPointF(112, 46), 4.5, 5);
        p.setBrush(Qt::white);
        p.drawEllipse(QPointF(113.5, 44), 1.5, 1.5);
    }
    // Hooked beak; the lower half drops while speaking.
    p.setPen(QPen(QColor(150, 90, 10), 1.5));
    p.setBrush(beak);
    QPainterPath upper;
    upper.moveTo(120, 48);
    upper.cubicTo(140, 44, 150, 58, 142, 76);
    upper.cubicTo(138, 66, 130, 62, 120, 64);
    upper.closeSubpath();
    p.drawPath(upper);
    const double drop = beakOpen ? 8 : 0;
    QPainterPath lower;
    lower.moveTo(120, 64);
    lower.cubicTo(128, 64 + drop, 134, 68 + drop, 134, 72 + drop);
    lower.cubicTo(128, 76 + drop, 122, 74 + drop, 118, 70);
    lower.closeSubpath();
    p.drawPath(lower);
}

// Merlin: a wizard in a starry robe and hat. Announcing, he raises his wand and it sparkles;
// speaking, his mouth moves in his beard; idle, he blinks.
void drawMerlin(QPainter& p, const QString& animation, int frame, int frames)
{
    const bool announce = animation == "announce";
    const bool speak = animation == "speak";
    const bool idle = animation == "idle1_1";
    const double t = frames > 0 ? double(frame) / frames : 0;
    const double raise = announce ? std::sin(kPi * t) * 60 : 0;
    const bool mouthOpen = speak && (frame / 2) % 2 == 0;
    const bool blink = idle && frame >= frames / 2 && frame < frames / 2 + 2;

    const QColor robe(88, 50, 160), robeDark(60, 30, 120), skin(250, 214, 180), beard(245, 245, 245), gold(255, 210, 60);
    p.setPen(QPen(QColor(40, 20, 70), 2));
    // Robe.
    p.setBrush(robe);
    p.drawPolygon(QPolygonF{QPointF(66, 84), QPointF(114, 84), QPointF(146, 178), QPointF(34, 178)});
    for (auto c : {QPointF(60, 150), QPointF(112, 162), QPointF(90, 120), QPointF(126, 132)})
        drawStar(p, c, 6, gold);
    // Left arm resting, right arm holding the wand.
    p.setPen(QPen(QColor(40, 20, 70), 2));
    p.setBrush(robeDark);
    p.drawPolygon(QPolygonF{QPointF(68, 90), QPointF(44, 132), QPointF(56, 138), QPointF(76, 104)});
    p.setBrush(skin);
    p.drawEllipse(QPointF(48, 136), 7, 7);
    p.save();
    p.translate(112, 92);
    p.rotate(-raise);
    p.setBrush(robeDark);
    p.drawPolygon(QPolygonF{QPointF(0, 0), QPointF(26, 38), QPointF(14, 46), QPointF(-6, 12)});
    p.setBrush(skin);
    p.drawEllipse(QPointF(22, 44), 7, 7);
    p.setPen(QPen(QColor(110, 70, 30), 4, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(22, 44), QPointF(44, 12));
    drawStar(p, QPointF(46, 8), announce ? 9 + 3 * std::sin(t * 6 * kPi) : 7, gold);
    p.restore();
    if (announce)
        for (int i = 0; i < 4; ++i)
            drawStar(p, QPointF(150 + 14 * std::cos(i + t * 8), 50 + 30 * std::sin(i * 1.7 + t * 6)), 4, QColor(255, 250, 180));
    // Head, beard and face.
    p.setPen(QPen(QColor(120, 80, 60), 1.5));
    p.setBrush(skin);
    p.drawEllipse(QPointF(90, 66), 20, 21);
    p.setPen(QPen(QColor(190, 190, 190), 1.5));
    p.setBrush(beard);
    p.drawPolygon(QPolygonF{QPointF(70, 70), QPointF(110, 70), QPointF(104, 104), QPointF(90, 126), QPointF(76, 104)});
    p.setPen(Qt::NoPen);
    p.setBrush(skin);
    p.drawEllipse(QPointF(90, 62), 15, 11);
    if (blink) {
        p.setPen(QPen(Qt::black, 2));
        p.drawLine(QPointF(80, 62), QPointF(86, 62));
        p.drawLine(QPointF(94, 62), QPointF(100, 62));
    } else {
        p.setBrush(QColor(40, 60, 140));
        p.drawEllipse(QPointF(83, 62), 3, 3.5);
        p.drawEllipse(QPointF(97, 62), 3, 3.5);
    }
    p.setPen(QPen(beard.darker(130), 2.5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(77, 55), QPointF(86, 56));
    p.drawLine(QPointF(94, 56), QPointF(103, 55));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(230, 170, 150));
    p.drawEllipse(QPointF(90, 68), 4, 4);
    p.setBrush(QColor(120, 40, 40));
    p.drawEllipse(QPointF(90, 80), 6, mouthOpen ? 4 : 1.2);
    // Hat with its brim, a moon and stars.
    p.setPen(QPen(QColor(40, 20, 70), 2));
    p.setBrush(robe);
    p.drawPolygon(QPolygonF{QPointF(62, 50), QPointF(118, 50), QPointF(104, 2), QPointF(84, 10)});
    p.setBrush(robeDark);
    p.drawEllipse(QRectF(52, 42, 76, 14));
    p.setPen(Qt::NoPen);
    p.setBrush(gold);
    p.drawEllipse(QPointF(86, 30), 7, 7);
    p.setBrush(robe);
    p.drawEllipse(QPointF(89, 28), 6, 6);
    drawStar(p, QPointF(102, 34), 5, gold);
    drawStar(p, QPointF(99, 16), 4, gold);
}

} // namespace

QPixmap drawCharacter(AssistantWidget::Character character, const QString& animation, int frame, int frames)
{
    QPixmap pm(kCharacterSize, kCharacterSize);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    if (character == AssistantWidget::Character::Peedy)
        drawPeedy(p, animation, frame, frames);
    else
        drawMerlin(p, animation, frame, frames);
    return pm;
}

AssistantWidget::AssistantWidget(Character character, std::unique_ptr<Speaker> speaker, QWidget* host)
    : QWidget(host, host ? Qt::Widget : Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus)
    , m_character(character)
    , m_speaker(std::move(speaker))
    , m_frameTimer(new QTimer(this))
    , m_speechTimer(new QTimer(this))
{
    setObjectName(character == Character::Peedy ? "peedy" : "merlin");
    // Showing the character must not take the focus from the desk.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFocusPolicy(Qt::NoFocus);
    setFixedSize(kWindowSize);
    setToolTip(character == Character::Peedy ? "Peedy" : "Merlin");
    m_frameTimer->setInterval(kFrameMs);
    connect(m_frameTimer, &QTimer::timeout, this, &AssistantWidget::step);
    m_speechTimer->setSingleShot(true);
    connect(m_speechTimer, &QTimer::timeout, this, &AssistantWidget::finishRequest);
    // It keeps its place as the window it stands in is resized, and is seen only once shown.
    if (host) {
        host->installEventFilter(this);
        hide();
    }
    if (m_speaker)
        connect(m_speaker.get(), &Speaker::finished, this, [this] {
            if (m_busy && m_animation == "speak")
                finishRequest();
        });
    render();
}

AssistantWidget::~AssistantWidget() = default;

void AssistantWidget::enqueue(const QString& kind, const QString& argument)
{
    if (m_queue.size() >= kMostQueued)
        return;
    m_queue.append({kind, argument});
    if (!m_busy)
        next();
}

void AssistantWidget::clearQueue()
{
    m_queue.clear();
    m_frameTimer->stop();
    m_speechTimer->stop();
    if (m_speaker)
        m_speaker->stop();
    m_busy = false;
    m_animation.clear();
    m_balloon.clear();
    render();
}

void AssistantWidget::finishQueue()
{
    while (m_busy)
        finishRequest();
}

void AssistantWidget::next()
{
    if (m_queue.isEmpty()) {
        m_busy = false;
        m_animation.clear();
        render();
        // The last line stays up a little before the balloon closes.
        QTimer::singleShot(3000, this, [this] {
            if (!m_busy && !m_balloon.isEmpty()) {
                m_balloon.clear();
                render();
            }
        });
        return;
    }
    m_busy = true;
    const Request r = m_queue.takeFirst();
    m_frame = 0;
    if (r.kind == "show") {
        if (!isVisible()) {
            placeOnScreen();
            show();
            // Over the main window's own lists, as the corner of the desk it stands in.
            raise();
        }
        m_animation = "show";
        m_balloon.clear();
        m_frames = framesOf(r.kind, {});
        m_frameTimer->start();
    } else if (r.kind == "play") {
        m_animation = r.argument;
        if (m_animation == "announce")
            m_balloon.clear();
        m_frames = framesOf(r.kind, r.argument);
        m_frameTimer->start();
    } else {
        m_animation = "speak";
        m_balloon = r.argument;
        m_frames = 4;
        m_frameTimer->start();
        if (!(m_speaker && m_speaker->say(r.argument)))
            m_speechTimer->start(readingMs(r.argument));
    }
    render();
}

void AssistantWidget::step()
{
    ++m_frame;
    if (m_animation == "speak") {
        m_frame %= m_frames; // the mouth moves until the line has been spoken
        render();
        return;
    }
    if (m_frame >= m_frames) {
        finishRequest();
        return;
    }
    render();
}

void AssistantWidget::finishRequest()
{
    m_frameTimer->stop();
    m_speechTimer->stop();
    if (!m_busy)
        return;
    next();
}

void AssistantWidget::placeOnScreen()
{
    if (const QWidget* host = parentWidget()) {
        const QSize size = scaledSize(scaleIn(*host));
        if (size != this->size()) {
            setFixedSize(size);
            render();
        }
        const int fromBottom = m_character == Character::Peedy ? kMargin : 2 * kMargin + height();
        move(host->width() - kMargin - width(), host->height() - fromBottom - height());
        return;
    }
    const QScreen* s = QGuiApplication::primaryScreen();
    if (!s)
        return;
    const QRect area = s->availableGeometry();
    // Peedy sits in the lower right corner and Merlin beside him.
    const int fromRight = m_character == Character::Peedy ? 10 : 10 + width();
    move(area.right() - fromRight - width(), area.bottom() - height() - 30);
}

void AssistantWidget::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    roomChanged();
}

void AssistantWidget::hideEvent(QHideEvent* e)
{
    QWidget::hideEvent(e);
    roomChanged();
}

// The work area lays its controls out again around the room the characters now take.
void AssistantWidget::roomChanged()
{
    if (QWidget* host = isWindow() ? nullptr : parentWidget())
        QCoreApplication::postEvent(host, new QEvent(QEvent::LayoutRequest));
}

int assistantsRoom(const QWidget& host)
{
    for (const QObject* child : host.children())
        if (auto* character = qobject_cast<const AssistantWidget*>(child); character && !character->isHidden())
            return scaledSize(scaleIn(host)).width() + 2 * kMargin;
    return 0;
}

bool AssistantWidget::eventFilter(QObject* watched, QEvent* e)
{
    if (watched == parentWidget() && e->type() == QEvent::Resize)
        placeOnScreen();
    return QWidget::eventFilter(watched, e);
}

void AssistantWidget::render()
{
    // Drawn at full size, then brought to the size the character stands at.
    QPixmap pm(kWindowSize);
    pm.fill(Qt::transparent);
    {
        QPainter p(&pm);
        p.setRenderHint(QPainter::Antialiasing);
        const int cx = (kWindowSize.width() - kCharacterSize) / 2 + 40;
        // Standing in a window, the character's place is its own ground, drawn whole at every
        // frame: the window beneath is not drawn again between frames, so a frame drawn on
        // nothing would show what the last ones left.
        if (const QWidget* host = isWindow() ? nullptr : parentWidget())
            p.fillRect(QRect(cx, kBalloonHeight + 10, kCharacterSize, kCharacterSize),
                       host->palette().color(host->backgroundRole()));
        // Growing into view as it appears.
        double scale = 1.0;
        if (m_animation == "show" && m_frames > 0)
            scale = 0.4 + 0.6 * double(m_frame + 1) / m_frames;
        p.save();
        p.translate(cx + kCharacterSize * (1 - scale) / 2, kBalloonHeight + 10 + kCharacterSize * (1 - scale));
        p.scale(scale, scale);
        p.drawPixmap(0, 0, drawCharacter(m_character, m_animation, m_frame, m_frames));
        p.restore();
        if (!m_balloon.isEmpty()) {
            const QRectF box(4, 4, kWindowSize.width() - 8, kBalloonHeight - 24);
            QPainterPath balloon;
            balloon.addRoundedRect(box, 14, 14);
            QPolygonF tail{QPointF(cx + 60, box.bottom() - 2), QPointF(cx + 96, box.bottom() - 2),
                           QPointF(cx + 90, kBalloonHeight + 16)};
            QPainterPath tailPath;
            tailPath.addPolygon(tail);
            tailPath.closeSubpath();
            balloon = balloon.united(tailPath);
            p.setPen(QPen(Qt::black, 2));
            p.setBrush(QColor(255, 255, 225));
            p.drawPath(balloon);
            QFont f("Segoe UI", 11);
            f.setStyleHint(QFont::SansSerif);
            p.setFont(f);
            p.setPen(Qt::black);
            p.drawText(box.adjusted(12, 8, -12, -8), Qt::AlignCenter | Qt::TextWordWrap, m_balloon);
        }
    }
    // Every point drawn is wholly drawn: a frame is painted over the last without what stands
    // beneath being drawn again, so a half-clear edge would keep the last frame's colour.
    QImage frame = pm.toImage().convertToFormat(QImage::Format_ARGB32);
    if (size() != kWindowSize)
        frame = frame.scaled(size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    for (int y = 0; y < frame.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(frame.scanLine(y));
        for (int x = 0; x < frame.width(); ++x)
            line[x] = qAlpha(line[x]) >= 128 ? (line[x] | 0xff000000u) : 0u;
    }
    m_picture = QPixmap::fromImage(frame);
    // Only the character and its balloon take room, with or without a compositor.
    const QRegion before = mask();
    setMask(QBitmap::fromImage(frame.createAlphaMask()));
    // What the last frame covered and this one leaves is drawn again by the window beneath.
    if (QWidget* host = isWindow() ? nullptr : parentWidget(); host && isVisible())
        host->repaint(before.subtracted(mask()).translated(pos()));
    update();
}

void AssistantWidget::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.drawPixmap(0, 0, m_picture);
}

// A click on the character or its balloon is its own: the window under it never gets it.
void AssistantWidget::mousePressEvent(QMouseEvent* e) { e->accept(); }

void AssistantWidget::mouseReleaseEvent(QMouseEvent* e) { e->accept(); }

void AssistantWidget::mouseDoubleClickEvent(QMouseEvent* e)
{
    e->accept();
    if (e->button() == Qt::LeftButton)
        emit doubleClicked();
}

namespace {

AssistantMaker g_maker;

// The character as the desk addresses it, played by its widget. The widget stands in the main
// window, which may close first and take it along.
class DesktopAssistant : public Assistant {
public:
    DesktopAssistant(AssistantWidget::Character c, QWidget* host)
        : m_widget(new AssistantWidget(c, makeSpeaker(), host))
    {
        connect(m_widget, &AssistantWidget::doubleClicked, this, &Assistant::doubleClicked);
    }
    ~DesktopAssistant() override { delete m_widget.data(); }
    void Show() override { enqueue("show", {}); }
    void Play(const QString& animation) override { enqueue("play", animation); }
    void Speak(const QString& text) override { enqueue("speak", text); }
    void Hide() override
    {
        if (m_widget)
            m_widget->hide();
    }
    void Stop() override
    {
        if (m_widget)
            m_widget->clearQueue();
    }

private:
    void enqueue(const QString& kind, const QString& argument)
    {
        if (m_widget)
            m_widget->enqueue(kind, argument);
    }
    QPointer<AssistantWidget> m_widget;
};

} // namespace

std::unique_ptr<Assistant> loadAssistant(const QString& characterId, QWidget* host)
{
    if (g_maker)
        return g_maker(characterId);
    const QString id = characterId.toLower();
    if (id == "peedy")
        return std::make_unique<DesktopAssistant>(AssistantWidget::Character::Peedy, host);
    if (id == "merlin")
        return std::make_unique<DesktopAssistant>(AssistantWidget::Character::Merlin, host);
    throw AppError(-2147467259, "Agent", "Unknown character: " + characterId);
}

void setAssistantMaker(AssistantMaker maker) { g_maker = std::move(maker); }

} // namespace platform
