#pragma once
// What the small report dialogs share: one instance for the whole run, loaded when first
// shown (or loaded ahead by a caller that changes it before showing), date pickers, and the
// current server date as the latest date a report can ask for.
#include <QDate>
#include <QDialog>

#include <initializer_list>

class QDateEdit;
class QGridLayout;
class QLabel;
class QPushButton;

namespace printing {

class ReportDialog : public QDialog {
    Q_OBJECT
public:
    explicit ReportDialog(QWidget* parent = nullptr);

    // Loads the dialog (its Form_Load) unless it is loaded already. False when the load failed
    // (the clerk has been told): the dialog is not to be shown, and loads again next time.
    bool Load();
    // Loads when needed and shows the dialog modally, only when it loaded; it unloads when it
    // closes.
    void Show();

protected:
    virtual void Form_Load() = 0;
    void showEvent(QShowEvent* e) override;

    // The desk's date box (platform::DateBox).
    QDateEdit* datePicker(const char* name);
    QLabel* label(const QString& text, QWidget* buddy = nullptr);
    QPushButton* button(const QString& text, const char* name);
    // Buttons at the right of the grid's row, across its columns.
    static void addButtonRow(QGridLayout& grid, int row, std::initializer_list<QPushButton*> buttons);
    // The server's date now: after midnight this is already the new day.
    static QDate serverToday();

    bool m_loaded = false;
};

// A report dialog for the menu entry in ReportType, with "&Generate Report" and "&Close".
class GenerateReportDialog : public ReportDialog {
    Q_OBJECT
public:
    explicit GenerateReportDialog(QWidget* parent = nullptr);

    // The menu entry, set before showing; kept between showings.
    short ReportType = 0;

    QPushButton* cmdGenerate = nullptr;
    QPushButton* cmdClose = nullptr;

public slots:
    virtual void cmdGenerate_Click() = 0;
    void cmdClose_Click();

protected:
    // Creates the two buttons as the grid's last row (after the dialog's own controls, so
    // they come last in the tab order).
    void addGenerateRow(QGridLayout& grid, int row);
};

} // namespace printing
