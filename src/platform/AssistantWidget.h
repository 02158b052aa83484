#pragma once
#include "platform/Assistant.h"
#include "platform/Speaker.h"
#include <QList>
#include <QPixmap>
#include <QWidget>

class QTimer;

namespace platform {

// A desk companion: the character (drawn by the program) and a speech balloon with the line it
// speaks, standing at the right edge of the desk's main window as part of it, where the window's
// own controls make room for it (assistantsRoom). So every work window and
// dialog of the desk, each a window of its own, stands over it under any window manager or none,
// and a click on it is its own: never handed to a control under it. It never takes the focus.
// Without a window to stand in it is a frameless window of its own, kept above no other.
class AssistantWidget : public QWidget {
    Q_OBJECT
public:
    enum class Character { Merlin, Peedy };
    AssistantWidget(Character character, std::unique_ptr<Speaker> speaker, QWidget* host = nullptr);
    ~AssistantWidget() override;

    void enqueue(const QString& kind, const QString& argument);
    void clearQueue();
    // What the balloon shows; empty when no balloon is up.
    QString balloonText() const { return m_balloon; }
    QString animation() const { return m_animation; }
    int queued() const { return int(m_queue.size()); }
    // Runs the queue to its end at once (tests and a hidden character do not wait for it).
    void finishQueue();

signals:
    void doubleClicked();

protected:
    void paintEvent(QPaintEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;

private:
    struct Request {
        QString kind;
        QString argument;
    };
    void next();
    void step();
    void finishRequest();
    void render();
    void placeOnScreen();
    void roomChanged();

    Character m_character;
    std::unique_ptr<Speaker> m_speaker;
    QList<Request> m_queue;
    bool m_busy = false;
    QString m_animation;
    int m_frame = 0;
    int m_frames = 0;
    QString m_balloon;
    QTimer* m_frameTimer;
    QTimer* m_speechTimer;
    QPixmap m_picture;
};

// The width the characters standing in `host` take at its right edge while any of them is shown,
// 0 while none is: the host keeps its own controls left of it, so that no character covers them.
// A host is told (a layout request) each time a character comes or goes.
int assistantsRoom(const QWidget& host);

// The character's picture for one frame of an animation ("" for at rest), balloon excluded.
QPixmap drawCharacter(AssistantWidget::Character character, const QString& animation, int frame, int frames);

} // namespace platform
