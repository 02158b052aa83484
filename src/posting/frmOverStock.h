#pragma once
#include "posting/DecisionDialog.h"

// Asked when the quantity is more than the stock on hand: proceed ("1"), find a substitute
// item ("2") or cancel the line ("X"). One shared instance; Choice outlives each showing and
// is empty before the first.
class frmOverStock : public posting::DecisionDialog {
    Q_OBJECT
public:
    explicit frmOverStock(QWidget* parent = nullptr);

    QString Choice() const { return m_choice; }
    void setChoice(const QString& c) { m_choice = c; }
    // Moves the keyboard highlight up (true) or down (false), wrapping round.
    void UpDown(bool upOrDown);
    // The option the keys last highlighted: 1 proceed, 2 find, 3 cancel.
    int highlighted() const { return m_highlight; }

    posting::OptionPictures* imgProceed;
    posting::OptionPictures* imgFind;
    posting::OptionPictures* imgCancel;

protected:
    void Form_Load() override;
    bool event(QEvent* e) override;

private:
    void Form_KeyDown(int key);
    void choose(const QString& choice);

    QString m_choice;
    int m_highlight = 0;
};
