#pragma once
#include <QDialog>
#include <QString>

class QLineEdit;
class QPushButton;
class QTableView;
class TypedSearch;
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
    bool onFirstRow() const;
    db::RecordsetModel* m_rows;
    // Armed on the first row: the next Up or Page Up returns to the search box.
    bool m_returnArmed = false;
    // As the clerk types; a search the server stopped runs again at Enter.
    TypedSearch* m_search;
};
