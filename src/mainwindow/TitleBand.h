#pragma once
// The title band across the top of the discharge-notice windows: light blue fading to navy,
// an icon at the left and the bold white title at the right.
#include <QIcon>
#include <QWidget>

class TitleBand : public QWidget {
public:
    TitleBand(const QString& title, const QIcon& icon, QWidget* parent);
    QString title() const { return m_title; }

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    QString m_title;
    QIcon m_icon;
};

// The two status images of the notice list: "clear" (cleared) and "open" (not cleared).
QIcon noticeStatusImage(const QString& key);
