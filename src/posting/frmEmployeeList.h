#pragma once
#include "platform/AppError.h"
#include <QDialog>
#include <QString>
#include <optional>

class QLineEdit;
class QPushButton;
class QTableView;
class QTimer;
namespace db { class RecordsetModel; }

// "Employee List": the clerk of the employee's supplies finds an employee without a visit and
// registers one on the spot. The visit registered in this showing is handed back through the
// shared registration record (EmployeeReg().OPD_ID()); it is empty when none was.
class frmEmployeeList : public QDialog {
    Q_OBJECT
public:
    explicit frmEmployeeList(QWidget* parent = nullptr);

    // The first search text, set before the list is shown.
    QString Search;

    QLineEdit* txtSearch;
    QTableView* flexMSHList;
    QPushButton* cmdRegister;
    QPushButton* cmdOK;
    QPushButton* cmdCancel;

    // Shows the list modally from the search text; the registration made in it, if any, is in
    // EmployeeReg().OPD_ID() afterwards.
    void Show();
    void LoadEmployee(const QString& text);
    void cmdRegister_Click();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Form_Load();
    // The search as the clerk types (at each change) or at Enter. One that meets the server away
    // lists nobody, and the typing that follows searches no more until Enter runs it again.
    void search(const QString& text, bool typing);
    bool onFirstRow() const;
    db::RecordsetModel* m_rows;
    // Armed on the first row: the next Up or Page Up returns to the search box.
    bool m_returnArmed = false;
    bool m_searchStopped = false;
    // The outage a search met as the clerk typed, told once the typing pauses: a box coming at a
    // letter would take the letters that follow.
    std::optional<platform::AppError> m_away;
    QTimer* m_tellAway;
};
