#pragma once
#include <QColor>
#include <QObject>
#include <QPixmap>
#include <QRect>
#include <QString>

class QLabel;
class QWidget;

namespace posting {

// The decision dialogs draw their message and options as pictures. These are painted here
// rather than shipped as image files.
QPixmap overStockBackground(); // 314 x 163: a red hand and the over-stock message
QPixmap overQtyBackground();   // 400 x 300: a pointing hand and the over-quantity texts

// One option of a decision dialog: a normal picture (index 0) and a highlighted one with a
// glow (index 1) laid over each other at the same place. Named like a control array:
// "imgProceed(0)" and "imgProceed(1)".
class OptionPictures : public QObject {
    Q_OBJECT
public:
    OptionPictures(QWidget* dialog, const QString& name, const QString& text, const QColor& color,
                   const QRect& twips);
    QLabel* picture(int index) const { return index == 0 ? m_normal : m_lit; }
    // Shows the highlighted picture and hides the normal one, or the reverse.
    void setLit(bool lit);
    bool isLit() const;

signals:
    void clicked();
    void hovered();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLabel* m_normal;
    QLabel* m_lit;
};

} // namespace posting
