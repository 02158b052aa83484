#pragma once
#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
namespace platform { class KeyPreview; }

// Prints the verification sheet of a billing document: the reference number is checked with
// the billing system as the focus leaves its box, and OK shows the report.
class frmVerification : public QDialog {
    Q_OBJECT
public:
    explicit frmVerification(QWidget* parent = nullptr);
    ~frmVerification() override;
    static frmVerification& defaultInstance();

    // The catalogue report to show; set before showing and kept between showings.
    short ReportType = 0;

    void Show();

    QLabel* lblHeading;
    QLabel* lblRefNum;
    QLineEdit* txtRefNum;
    QLabel* lblHint;
    QPushButton* cmdOK;
    QPushButton* cmdCancel;

    // The document check; false (and the focus kept in the box) when the number is unknown or
    // the server could not be reached to check it.
    bool DocumentCheck();

public slots:
    void cmdOK_Click();
    void cmdCancel_Click();

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    bool PreviewKey(QKeyEvent& e);

    platform::KeyPreview* m_keys;
    // The number as last checked, and whether it passed, so OK does not ask twice.
    QString m_checked;
    bool m_passed = false;
};
