#pragma once
#include <QDialog>

class QLabel;
class QPushButton;
class QTreeWidget;
class TitleBand;

// The supply room's discharge notices: one line per patient with the notice's state. Choosing
// a patient without pending requests hands the admission number to the clearance form.
class frmDischargeNotice : public QDialog {
    Q_OBJECT
public:
    explicit frmDischargeNotice(QWidget* parent = nullptr);
    static frmDischargeNotice& defaultInstance();

    // Read after the window has closed: the chosen admission ("" when none) and whether it
    // may be cleared.
    QString IDNum() const { return m_idNum; }
    bool Valid() const { return m_valid; }

    // Loads the list and shows the window modally.
    void Show();
    void Form_Load();

    TitleBand* picTitle;
    QTreeWidget* lvwRequest;
    QLabel* imgClear;
    QLabel* imgOpen;
    QPushButton* cmdSelect;
    QPushButton* cmdPrint;
    QPushButton* cmdClose;

public slots:
    void cmdSelect_Click();
    void cmdPrint_Click();
    void cmdClose_Click();
    void reject() override;

private:
    QString m_idNum;
    bool m_valid = false;
};
