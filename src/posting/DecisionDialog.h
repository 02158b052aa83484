#pragma once
#include "platform/KeysTypedAhead.h"
#include <QDialog>
#include <functional>

class QLabel;
namespace posting {
class OptionPictures;

// What the decision dialogs have in common: a fixed window without a close box on a white
// background picture, options drawn as picture pairs that light up under the pointer and go
// back to normal over the background, and a load step at every showing.
class DecisionDialog : public QDialog {
    Q_OBJECT
public:
    // `answeredBy`: the keys that answer the dialog (Enter, Esc and its letters unless named).
    DecisionDialog(const char* name, const QSize& twips, const QPixmap& background, QWidget* parent,
                   platform::AnsweredBy answeredBy = platform::AnsweredBy::EnterEscOrLetter);

protected:
    OptionPictures* addOption(const QString& name, const QString& text, const QColor& color, const QRect& twips,
                              std::function<void()> onClick);
    void allNormal();
    virtual void Form_Load() = 0;
    const char* name() const { return m_name.constData(); }

    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    QByteArray m_name;
    QLabel* m_background;
    QList<OptionPictures*> m_options;
};

} // namespace posting
