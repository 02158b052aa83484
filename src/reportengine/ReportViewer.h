#pragma once
// The report viewer: the rendered pages with zoom, page moves, the group tree, print and export.
#include "reportengine/Report.h"
#include <QWidget>
#include <memory>

class QAction;
class QComboBox;
class QLabel;
class QScrollArea;
class QSplitter;
class QTreeWidget;
class QTreeWidgetItem;

namespace reportengine {

class PageView;

class ReportViewer : public QWidget {
    Q_OBJECT
public:
    explicit ReportViewer(QWidget* parent = nullptr);
    ~ReportViewer() override;

    void setReportSource(std::shared_ptr<Report> report);
    std::shared_ptr<Report> reportSource() const { return m_report; }
    // Renders the report (once) and shows its first page; a report that cannot be built
    // throws to the caller.
    void viewReport();

    // 1 fits the page width, 2 the whole page, any other number is a percentage.
    void zoom(int level);
    int zoomLevel() const { return m_zoom; }

    int currentPage() const { return m_page + 1; } // 1-based; 0 before a report is shown
    int pageCount() const;
    void showFirstPage();
    void showPreviousPage();
    void showNextPage();
    void showLastPage();
    void showNthPage(int page);

    void setDisplayGroupTree(bool display);
    bool displayGroupTree() const { return m_displayTree; }
    // A disabled group tree is hidden and its toolbar button is gone.
    void setEnableGroupTree(bool enable);
    bool enableGroupTree() const { return m_enableTree; }
    QTreeWidget* groupTree() const { return m_tree; }

    // The print dialog, then the printer; true when something was printed.
    bool printReport();
    // The save dialog, then the export, of the type the name typed says (else the type chosen, its
    // ending added); true when a file was written.
    bool exportReport();

signals:
    void printed();

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void groupClicked(QTreeWidgetItem* item);
    void zoomChosen(int index);
    void refresh();
    void fillTree();

    std::shared_ptr<Report> m_report;
    const Rendering* m_rendering = nullptr;
    int m_page = -1;
    int m_zoom = 100;
    bool m_displayTree = true;
    bool m_enableTree = true;

    QAction* m_actPrint;
    QAction* m_actExport;
    QAction* m_actFirst;
    QAction* m_actPrevious;
    QAction* m_actNext;
    QAction* m_actLast;
    QAction* m_actTree;
    QComboBox* m_cboZoom;
    QLabel* m_lblPage;
    QSplitter* m_split;
    QTreeWidget* m_tree;
    QScrollArea* m_scroll;
    PageView* m_view;
};

} // namespace reportengine
