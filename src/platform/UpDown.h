#pragma once
#include <QWidget>

class QToolButton;

namespace platform {

// The up-down spinner of the classic controls: two arrow buttons and nothing else. It holds
// no value of its own; a window listens to its two clicks. The buttons never take the focus,
// so the box beside them keeps it while the clerk spins.
class UpDown : public QWidget {
    Q_OBJECT
public:
    explicit UpDown(QWidget* parent = nullptr);
    QToolButton* upButton() const { return m_up; }
    QToolButton* downButton() const { return m_down; }

signals:
    void UpClick();
    void DownClick();

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    QToolButton* m_up;
    QToolButton* m_down;
};

} // namespace platform
