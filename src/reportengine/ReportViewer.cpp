/*
 * Shows a report's rendered pages on a grey desk, with a toolbar, a group tree and a zoom box.
 * Setting a source only stores it and empties the view; viewReport renders it and keeps a pointer
 * into the report's own rendering. Page moves, zoom changes and tree switches alter a few state
 * fields and then call refresh, which brings buttons, label, scale and painted page in line with
 * them. Pages count from 0 inside, with -1 for none, and from 1 in the public calls.
 */
#include "reportengine/ReportViewer.h"
#include "platform/AppError.h"
#include "platform/ModalDisplay.h"
#include "platform/Prompter.h"
#include "reportengine/Exporting.h"
#include <QAction>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QStyle>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace reportengine {

// Paints one page of the rendering at the viewer's scale, on a grey desk with a margin.
class PageView : public QWidget {
public:
    explicit PageView(QWidget* parent)
        : QWidget(parent)
    {
        setObjectName("pageView");
        setAutoFillBackground(true);
        QPalette pal = palette();
        pal.setColor(QPalette::Window, QColor(128, 128, 128));
        setPalette(pal);
    }

    // Keeps the pointer and does not copy the rendering, so the rendering must live until the next
    // call replaces it. At 96 dpi and 100 % the scale is 1/15 pixel per twip: a sheet 12240 twips
    // wide takes 816 pixels, and the desk on both sides makes the widget 840 wide.
    void display(const Rendering* r, int page, double pixelsPerTwip)
    {
        m_r = r;
        m_page = page;
        m_scale = pixelsPerTwip;
        const QSize paper = r ? r->paper : QSize(12240, 15840);
        resize(int(paper.width() * m_scale) + 2 * kDesk, int(paper.height() * m_scale) + 2 * kDesk);
        update();
    }
    double pageTop() const { return kDesk; }

    static constexpr int kDesk = 12;

protected:
    void paintEvent(QPaintEvent*) override
    {
        if (!m_r || m_page < 0)
            return;
        QPainter p(this);
        const QRectF page(kDesk, kDesk, m_r->paper.width() * m_scale, m_r->paper.height() * m_scale);
        // The shadow goes first; the white sheet then covers all of it but a strip of 3 pixels at
        // the right and the bottom.
        p.fillRect(page.translated(3, 3), QColor(64, 64, 64));
        p.fillRect(page, Qt::white);
        m_r->paintPage(p, m_page, page);
    }

private:
    const Rendering* m_r = nullptr;
    int m_page = -1;
    double m_scale = 1;
};

ReportViewer::ReportViewer(QWidget* parent)
    : QWidget(parent)
{
    auto* bar = new QToolBar(this);
    bar->setObjectName("tbrViewer");
    bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    const auto icon = [this](QStyle::StandardPixmap p) { return style()->standardIcon(p); };
    m_actPrint = bar->addAction(QIcon::fromTheme("document-print"), tr("Print"));
    m_actExport = bar->addAction(QIcon::fromTheme("document-save-as", icon(QStyle::SP_DialogSaveButton)), tr("Export"));
    bar->addSeparator();
    m_actTree = bar->addAction(icon(QStyle::SP_FileDialogListView), tr("Group Tree"));
    m_actTree->setCheckable(true);
    m_actTree->setChecked(true);
    bar->addSeparator();
    m_actFirst = bar->addAction(icon(QStyle::SP_MediaSkipBackward), tr("First Page"));
    m_actPrevious = bar->addAction(icon(QStyle::SP_MediaSeekBackward), tr("Previous Page"));
    m_lblPage = new QLabel(this);
    m_lblPage->setObjectName("lblPage");
    m_lblPage->setMinimumWidth(90);
    m_lblPage->setAlignment(Qt::AlignCenter);
    bar->addWidget(m_lblPage);
    m_actNext = bar->addAction(icon(QStyle::SP_MediaSeekForward), tr("Next Page"));
    m_actLast = bar->addAction(icon(QStyle::SP_MediaSkipForward), tr("Last Page"));
    for (QAction* a : {m_actFirst, m_actPrevious, m_actNext, m_actLast})
        a->setToolTip(a->text());
    bar->addSeparator();
    m_cboZoom = new QComboBox(this);
    m_cboZoom->setObjectName("cboZoom");
    // The item data is what zoom() takes: 1 and 2 stand for the two fits, the rows below carry
    // their percentage. So 1 % and 2 % cannot be asked for as percentages.
    m_cboZoom->addItem(tr("Page Width"), 1);
    m_cboZoom->addItem(tr("Whole Page"), 2);
    for (int pct : {400, 200, 150, 100, 75, 50, 25})
        m_cboZoom->addItem(QString::number(pct) + "%", pct);
    m_cboZoom->setCurrentIndex(m_cboZoom->findData(100));
    bar->addWidget(m_cboZoom);

    m_actPrint->setObjectName("actPrint");
    m_actExport->setObjectName("actExport");
    m_actTree->setObjectName("actGroupTree");
    m_actFirst->setObjectName("actFirstPage");
    m_actPrevious->setObjectName("actPreviousPage");
    m_actNext->setObjectName("actNextPage");
    m_actLast->setObjectName("actLastPage");

    m_split = new QSplitter(this);
    m_tree = new QTreeWidget(m_split);
    m_tree->setObjectName("groupTree");
    m_tree->setHeaderHidden(true);
    m_scroll = new QScrollArea(m_split);
    m_scroll->setObjectName("pageArea");
    m_scroll->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_scroll->setBackgroundRole(QPalette::Dark);
    m_view = new PageView(m_scroll);
    m_scroll->setWidget(m_view);
    m_split->setStretchFactor(0, 0);
    m_split->setStretchFactor(1, 1);
    m_split->setSizes({180, 800});

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar);
    layout->addWidget(m_split, 1);

    // Toolbar actions report their own failures: the viewer stays open and the report shown.
    const auto guarded = [](auto f) {
        // An exception must not travel out of a slot into Qt's event loop, so the wrapper turns it
        // into a message box. The action is copied into the returned lambda and outlives this
        // constructor.
        return [f] {
            try {
                f();
            } catch (...) {
                platform::msgBox(platform::currentError().description(), platform::BoxIcon::Exclamation);
            }
        };
    };
    connect(m_actPrint, &QAction::triggered, this, guarded([this] { printReport(); }));
    connect(m_actExport, &QAction::triggered, this, guarded([this] { exportReport(); }));
    connect(m_actFirst, &QAction::triggered, this, [this] { showFirstPage(); });
    connect(m_actPrevious, &QAction::triggered, this, [this] { showPreviousPage(); });
    connect(m_actNext, &QAction::triggered, this, [this] { showNextPage(); });
    connect(m_actLast, &QAction::triggered, this, [this] { showLastPage(); });
    connect(m_actTree, &QAction::toggled, this, [this](bool on) { setDisplayGroupTree(on); });
    // activated comes only from the user's choice. zoom() may therefore set the box's index itself
    // without being called again through this connection.
    connect(m_cboZoom, &QComboBox::activated, this, [this](int i) { zoomChosen(i); });
    connect(m_tree, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* it) { groupClicked(it); });
    refresh();
}

ReportViewer::~ReportViewer() = default;

void ReportViewer::setReportSource(std::shared_ptr<Report> report)
{
    m_report = std::move(report);
    // The old rendering belongs to the old report, which may be gone once its pointer is replaced.
    // It is dropped here so that refresh hands the page view a null pointer instead.
    m_rendering = nullptr;
    m_page = -1;
    m_tree->clear();
    refresh();
}

void ReportViewer::viewReport()
{
    // Only the address of the rendering is kept; m_report keeps its owner alive. When render()
    // throws, nothing has been assigned yet, so page and tree stay as they were.
    m_rendering = m_report ? &m_report->render() : nullptr;
    m_page = m_rendering && m_rendering->pageCount() > 0 ? 0 : -1;
    fillTree();
    refresh();
}

int ReportViewer::pageCount() const { return m_rendering ? m_rendering->pageCount() : 0; }

void ReportViewer::showNthPage(int page)
{
    if (!m_rendering || pageCount() == 0)
        return;
    // A page out of range lands on the nearest one: "next" on page 5 of 5 asks for 6, is held to 5
    // and stored as 4. The return above matters too, since clamp needs an upper bound not below 1.
    m_page = std::clamp(page, 1, pageCount()) - 1;
    refresh();
}

void ReportViewer::showFirstPage() { showNthPage(1); }
void ReportViewer::showPreviousPage() { showNthPage(currentPage() - 1); }
void ReportViewer::showNextPage() { showNthPage(currentPage() + 1); }
void ReportViewer::showLastPage() { showNthPage(pageCount()); }

void ReportViewer::zoom(int level)
{
    m_zoom = level;
    const int i = m_cboZoom->findData(level);
    if (i >= 0)
        m_cboZoom->setCurrentIndex(i);
    else
        m_cboZoom->setEditText(QString::number(level) + "%");
    refresh();
}

void ReportViewer::zoomChosen(int index) { zoom(m_cboZoom->itemData(index).toInt()); }

void ReportViewer::setDisplayGroupTree(bool display)
{
    m_displayTree = display;
    refresh();
}

void ReportViewer::setEnableGroupTree(bool enable)
{
    m_enableTree = enable;
    refresh();
}

bool ReportViewer::printReport()
{
    if (!m_report)
        return false;
    const bool done = m_report->printOut(true, 1, this);
    if (done)
        emit printed();
    return done;
}

bool ReportViewer::exportReport()
{
    if (!m_report)
        return false;
    const QList<ExportKind>& kinds = exportKinds();
    QFileDialog dialog(this, tr("Export Report"));
    dialog.setObjectName("dlgExport");
    prepareExportDialog(dialog);
    QStringList filters;
    for (const ExportKind& k : kinds)
        filters << k.filter;
    dialog.setNameFilters(filters);
    dialog.selectFile(QFileInfo(m_report->fileName()).completeBaseName());
    if (platform::showModal(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    // The first kind stands in when the dialog's filter matches none, so the list of kinds must
    // not be empty.
    const ExportKind* chosen = &kinds.first();
    for (const ExportKind& k : kinds)
        if (k.filter == dialog.selectedNameFilter())
            chosen = &k;
    return exportChosen(*m_report, dialog.selectedFiles().first(), *chosen);
}

void ReportViewer::resizeEvent(QResizeEvent* e)
{
    // Only the two fits depend on the room available; a percentage gives the same scale at any
    // window size.
    QWidget::resizeEvent(e);
    if (m_zoom == 1 || m_zoom == 2)
        refresh();
}

void ReportViewer::fillTree()
{
    m_tree->clear();
    if (!m_rendering)
        return;
    // A std::function because the lambda calls itself for the children. Each item carries its
    // page, counted from 0, and its height on that page, which groupClicked reads back.
    const std::function<void(QTreeWidgetItem*, const QList<GroupNode>&)> add = [&](QTreeWidgetItem* parent,
                                                                                   const QList<GroupNode>& nodes) {
        for (const GroupNode& n : nodes) {
            auto* it = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(m_tree);
            it->setText(0, n.text);
            it->setData(0, Qt::UserRole, n.page);
            it->setData(0, Qt::UserRole + 1, n.y);
            add(it, n.children);
        }
    };
    add(nullptr, m_rendering->groupTree);
}

void ReportViewer::groupClicked(QTreeWidgetItem* item)
{
    showNthPage(item->data(0, Qt::UserRole).toInt() + 1);
    if (!m_rendering)
        return;
    const double y = item->data(0, Qt::UserRole + 1).toDouble();
    // The scale is worked back from the widget's size. A view 1080 pixels high, less 24 of desk,
    // over 15840 twips gives 1/15, so a group at 3000 twips scrolls to pixel 200.
    const double scale = double(m_view->height() - 2 * PageView::kDesk) / m_rendering->paper.height();
    m_scroll->verticalScrollBar()->setValue(int(y * scale));
}

void ReportViewer::refresh()
{
    const bool hasPages = m_rendering && pageCount() > 0;
    // Both switches must be on. Disabling the tree leaves m_displayTree alone, so the user's
    // choice is back when the tree is enabled again.
    const bool treeShown = m_enableTree && m_displayTree;
    m_tree->setVisible(treeShown);
    m_actTree->setVisible(m_enableTree);
    {
        // setChecked would emit toggled, which calls setDisplayGroupTree and through it refresh
        // again.
        const QSignalBlocker block(m_actTree);
        m_actTree->setChecked(m_displayTree);
    }
    m_actPrint->setEnabled(m_report != nullptr);
    m_actExport->setEnabled(m_report != nullptr);
    m_actFirst->setEnabled(hasPages && m_page > 0);
    m_actPrevious->setEnabled(hasPages && m_page > 0);
    m_actNext->setEnabled(hasPages && m_page < pageCount() - 1);
    m_actLast->setEnabled(hasPages && m_page < pageCount() - 1);
    m_lblPage->setText(hasPages ? tr("%1 of %2").arg(m_page + 1).arg(pageCount()) : QString());

    const QSize paper = m_rendering ? m_rendering->paper : QSize(12240, 15840);
    const QSize room = m_scroll->viewport()->size() - QSize(2 * PageView::kDesk, 2 * PageView::kDesk);
    double scale = logicalDpiX() / 1440.0 * m_zoom / 100.0;
    // With a viewport narrower than the desk the room is negative; the floor of 0.01 keeps the
    // scale above zero.
    if (m_zoom == 1)
        scale = std::max(0.01, double(room.width()) / paper.width());
    else if (m_zoom == 2)
        scale = std::max(0.01, std::min(double(room.width()) / paper.width(), double(room.height()) / paper.height()));
    m_view->display(hasPages ? m_rendering : nullptr, hasPages ? m_page : -1, scale);
}

} // namespace reportengine
