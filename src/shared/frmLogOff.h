#pragma once
#include <QDialog>

class QLabel;
class QLineEdit;

// The lock screen: covers the desk after the idle limit or on Log-off and lets an employee
// (the same or another) carry on, or ends the program. Each showing is a fresh window;
// Entered outlives it and is read by the caller after the screen has closed.
class frmLogOff : public QDialog {
    Q_OBJECT
public:
    // Loading sets LockScreenShown.
    explicit frmLogOff(QWidget* parent = nullptr);

    // True after a successful sign-in, false after the user confirmed leaving the program;
    // otherwise what the caller set.
    static bool Entered();
    static void setEntered(bool v);

    // The sign-in check of the two boxes; a success makes the employee the desk's user.
    bool AllowEntry();

    QLineEdit* txtEmplNo = nullptr;
    QLineEdit* txtPassword = nullptr;
    QWidget* Animation1 = nullptr;
    QLabel* Image1[2] = {nullptr, nullptr}; // the OK button, plain and highlighted

public slots:
    void Image1_Click();
    // Esc, a click on the animation or a close request: asks before leaving the program.
    void reject() override;

protected:
    void paintEvent(QPaintEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showOkPicture(bool highlighted);
};
