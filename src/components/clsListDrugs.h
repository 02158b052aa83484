#pragma once
#include "components/Component.h"
#include <QDialog>

class QLineEdit;
class QPushButton;
class QTableView;
namespace db { class RecordsetModel; }

namespace Marquel {

// The item picker component.
class clsListDrugs : public components::DatabaseComponent {
public:
    // True lists the pharmacy's drugs, False the central supply room's items.
    bool DrugsOrDalvo = true;

    // Shows the items stocked at the location, searched from the text, and returns the code
    // chosen; an empty text when the clerk closes the list.
    QString ShowList(const QString& searchText, QString& locationID);
};

// The picker's own list.
class frmListDrugs : public QDialog {
    Q_OBJECT
public:
    frmListDrugs(db::Connection& conn, const QString& locationID, QWidget* parent = nullptr);

    QLineEdit* txtSearch;
    QTableView* grdItems;
    QPushButton* cmdSelect;
    QPushButton* cmdClose;

    // Lists the items whose code or name begins with the text; false when none.
    bool Search(const QString& text);
    // The code of the row chosen with Select.
    QString Chosen;

private:
    void select();

    db::Connection& m_conn;
    QString m_location;
    db::RecordsetModel* m_rows;
};

} // namespace Marquel
