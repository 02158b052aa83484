#pragma once
// The location look-up dialog: finds stock locations by a search text and lets the clerk
// pick one; a search with exactly one location answers without showing the dialog.
#include <QDialog>
#include <QString>
#include <array>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
namespace db { class RecordsetModel; }

namespace modLookup {
// The value chosen in the last look-up dialog (a location id or an item code); empty when
// nothing was chosen.
inline QString LookupResult;
}

class frmLookup : public QDialog {
    Q_OBJECT
public:
    explicit frmLookup(QWidget* parent = nullptr);
    ~frmLookup() override;

    // The one shared instance every caller uses.
    static frmLookup& defaultInstance();

    // The text to search; after a search with exactly one location, that location's id.
    QString SearchString() const { return m_searchString; }
    void setSearchString(const QString& s) { m_searchString = s; }
    // 1: stock locations (the only kind).
    void setLookupType(int type) { m_lookupType = type; }
    // The search made while loading found exactly one location.
    bool blnExactMatch = false;

    // Loading without showing: resets the result, puts SearchString into the search box
    // and searches.
    void Load();
    // Closes the dialog (when shown) and releases the rows.
    void Unload();

    QLabel* lblSearch;
    QLineEdit* txtSearch;
    QPushButton* cmdSearch;
    QTableView* grdLookup;
    // 0 Cancel, 1 Select.
    std::array<QPushButton*, 2> cmdOptions{};

public slots:
    void cmdSearch_Click();
    void cmdOptions_Click(int index);
    // Esc and the close box: as Cancel.
    void reject() override;

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    bool LoadLookupList(const QString& text);
    void Select();

    db::RecordsetModel* m_rows;
    QString m_searchString;
    int m_lookupType = 0;
};
