#pragma once
#include "shared/UserRights.h"
#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPushButton;
class TypedSearch;
namespace platform { class FlexGrid; }

// "User Setting": lists the employees, shows the rights of the one chosen and saves them to
// that employee. Shown modally; it leaves nothing for its caller to read.
class frmUserSetting : public QDialog {
    Q_OBJECT
public:
    explicit frmUserSetting(QWidget* parent = nullptr);

    // Fills the employee list from a search text; a failure is let out.
    void LoadEmployee(const QString& searchText);
    // Sets the boxes from an employee's row; that employee is the one Save writes to.
    void LoadUserRights(const QString& employeeCode);
    // The employee whose rights the boxes show; empty until one is chosen.
    QString loadedEmployee() const { return m_loadedEmployee; }

    QLineEdit* txtSearch = nullptr;
    platform::FlexGrid* grdList = nullptr;
    QCheckBox* chkRights[kRightCount] = {};
    QCheckBox* chkRevokeCash = nullptr;
    QCheckBox* chkCanViewCorrected = nullptr;
    QCheckBox* chkSelectAll = nullptr;
    QPushButton* cmdSave = nullptr;
    QPushButton* cmdClose = nullptr;

public slots:
    void txtSearch_Change();
    void grdList_Click();
    void chkSelectAll_Click();
    void cmdSave_Click();
    void cmdClose_Click();

private:
    void setRightsBoxes(const UserRights& rights);
    // The rows stay, blank, under a fresh header.
    void blankList();
    // The boxes and Save are those of the employee highlighted: once the highlight leaves the
    // one chosen (a search listing others, a key), nobody is chosen until the clerk clicks one.
    void keepToTheHighlighted();
    void setHeader();
    QString m_loadedEmployee;
    bool m_filling = false;
    // As the clerk types; a search the server stopped runs again at Enter.
    TypedSearch* m_search;
};
