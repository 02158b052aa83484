#pragma once
#include <QWidget>

class QLabel;
class QProgressBar;

// The splash window of start-up: the program's name and a bar from 0 to 17, one step per
// component connected.
class frmSplash : public QWidget {
    Q_OBJECT
public:
    explicit frmSplash(QWidget* parent = nullptr);

    QProgressBar* pb;
    QLabel* Label1;

    // The one splash window, created (loaded) on first use.
    static frmSplash& instance();
    static bool loaded();
    static void unload();

protected:
    void paintEvent(QPaintEvent* e) override;
};
