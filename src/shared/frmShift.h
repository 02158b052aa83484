#pragma once
// "Shift Entry": asks which of the day's three shifts is on duty.
#include <QDialog>

class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

class frmShift : public QDialog {
    Q_OBJECT
public:
    explicit frmShift(QWidget* parent = nullptr);

    // 0 until the first OK, then 1, 2 or 3.
    int Shift() const { return m_shift; }
    void setShift(int shift) { m_shift = shift; }

    // Loads the dialog afresh and shows it modally, as the main window does at its first
    // activation and from Change Shift.
    int ShowModal();

    QGroupBox* Frame1;
    QRadioButton* optFirst;
    QRadioButton* optSecond;
    QRadioButton* optThird;
    QLabel* lblFirst;
    QLabel* lblSecond;
    QLabel* lblThird;
    QGroupBox* frameLocation;
    QRadioButton* optLocation[3];
    QGroupBox* Frame3;
    QLabel* lblChargeslipCaption;
    QLineEdit* txtChargeslip;
    QPushButton* cmdOK;

public slots:
    void Form_Load();
    void Form_Activate();
    void cmdOK_Click();
    void txtChargeslip_KeyPress(int& KeyAscii);

protected:
    bool event(QEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    void reject() override; // no way out but OK
    void closeEvent(QCloseEvent* e) override;

private:
    void layOut();
    void GetChargeSlipNumber();
    void SaveChargeSlip();
    QRadioButton* optionOf(int shift) const;
    QLabel* labelOf(int shift) const;

    int m_shift = 0;
    int m_oldShift = 0;
    bool m_activated = false;
};

// The shift the start hours preselect at a server hour: the last of first, second and third
// whose start hour is set (above 0) and not later than the hour; before every start hour (after
// midnight) the shift with the latest start hour, which is still on duty; 1 when none is set.
int PreselectedShift(int serverHour, int firstHour, int secondHour, int thirdHour);

// The main window's title once the shift is chosen: "Dalvo Vuzerevoze (First Shift) v." and
// the program's version.
QString MainWindowTitle(int shift);
