#pragma once
// The patient search list of the cash assessment: registered in-patients (ListOption 3) or
// out-patients (4) found for the typed text; the caller reads HospNumber and isCancel.
#include "db/Recordset.h"
#include <QDialog>
#include <optional>

class QCheckBox;
class QLineEdit;
class QPushButton;
class TypedSearch;
namespace platform { class FlexGrid; }

class frmPatientList : public QDialog {
    Q_OBJECT
public:
    explicit frmPatientList(QWidget* parent = nullptr);

    // Kept from one showing to the next; loading resets only isCancel.
    int ListOption = 3;
    QString SearchString;
    QString HospNumber;
    bool isCancel = true;

    QLineEdit* txtSearch;
    QPushButton* cmdSearch;
    platform::FlexGrid* flexMSHList;
    QCheckBox* chkAuto;
    QPushButton* cmdOK;
    QPushButton* cmdCancel;

    // 1 while the next Up or Page Up on the first row goes back to the search box.
    int SearchReturnArmed = 0;

    // Loads the list afresh (caption, Auto search, the first search) and shows it modally.
    int Show();
    void Form_Load();
    // The search the clerk asks for; as typed (Auto search) each change of the box searches.
    void PatientList(const QString& text);
    void cmdOK_Click();
    void cmdCancel_Click();
    // The grid's Up / Page Up on row 1; true when the key was used.
    bool gridKey(int key);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void listPatients(const QString& text);
    // The list of the patients found; none: the empty list under its headings.
    void showPatients(const std::optional<db::Recordset>& rs);
    TypedSearch* m_search;
};
