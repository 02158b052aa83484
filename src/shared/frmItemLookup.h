#pragma once
// The product search: finds items by code or by the beginning of their name, among the items
// stocked at one location or among all items, and lets the clerk pick one. The chosen code
// comes back in modLookup::LookupResult, its name in ItemName.
#include "shared/frmLookup.h"
#include <QDialog>
#include <QString>
#include <array>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
namespace db { class RecordsetModel; }

class frmItemLookup : public QDialog {
    Q_OBJECT
public:
    explicit frmItemLookup(QWidget* parent = nullptr);
    ~frmItemLookup() override;

    static frmItemLookup& defaultInstance();

    // The text searched when the dialog loads; after a search with exactly one row, its code.
    QString SearchString() const { return m_searchString; }
    void setSearchString(const QString& s) { m_searchString = s; }
    // Limits the search to the items stocked at that location; blank searches every item.
    QString LocationCode() const { return m_locationCode; }
    void setLocationCode(const QString& s) { m_locationCode = s; }
    // Shown in the location box.
    QString LocationName() const { return m_locationName; }
    void setLocationName(const QString& s) { m_locationName = s; }

    bool blnExactMatch = false;
    // The product name of the row last chosen with Select; not reset at load.
    QString ItemName;

    // Loads the dialog (resets the result, fills the boxes and searches) and shows it modally.
    void Show();

    QLabel* lblLocation;
    QLineEdit* txtLocation;
    QLabel* lblSearch;
    QLineEdit* txtSearch;
    QPushButton* cmdSearch;
    QTableView* grdLookup;
    // 0 Close, 1 Select.
    std::array<QPushButton*, 2> cmdOptions{};

    // Searches for the text; false when nothing was found.
    bool LoadProducts(const QString& text);

public slots:
    void cmdSearch_Click();
    void cmdOptions_Click(int index);
    void reject() override;

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void Form_Load();
    void Select();

    db::RecordsetModel* m_rows;
    QString m_searchString;
    QString m_locationCode;
    QString m_locationName;
};
