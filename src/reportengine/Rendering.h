#pragma once
// A report rendered to pages: what the viewer shows, the printer prints and the exports write.
// Every position is in twips from the paper's top left corner.
#include "reportengine/ReportDefinition.h"
#include <QImage>
#include <QLineF>
#include <QList>
#include <QRectF>

class QPainter;

namespace reportengine {

struct PageItem {
    enum class Kind { Text, Line };
    Kind kind = Kind::Text;
    QRectF rect;        // text box; for a line, its two ends are rect.topLeft() and rect.bottomRight()
    QString text;       // as shown
    QVariant value;     // the value behind a field or summary (the exports keep numbers as numbers)
    QString format;
    FontSpec font;
    Align align = Align::Left;
    bool wrap = false;
    int lineWidth = 0;
    SectionKind band = SectionKind::Details;
    ReportObject::Kind object = ReportObject::Kind::Text; // what the file placed: a fixed text, a field, a summary, a line
};

struct Page {
    QList<PageItem> items;
    // The page's text, one line per row of items (same top), items left to right with two
    // blanks between them.
    QString plainText() const;
    // The texts of the page grouped into rows, top to bottom.
    QList<QList<const PageItem*>> rows() const;
};

// One node of the group tree: the group's value and where its first line stands.
struct GroupNode {
    QString text;
    int page = 0;   // 0-based
    double y = 0;   // twips from the top of the page
    QList<GroupNode> children;
};

struct Rendering {
    QSize paper;
    QList<Page> pages;
    QList<GroupNode> groupTree;

    int pageCount() const { return int(pages.size()); }
    // Draws one page scaled into target (device coordinates of the painter).
    void paintPage(QPainter& painter, int page, const QRectF& target) const;
    // One page as a picture at the given resolution, on white.
    QImage pageImage(int page, int dpi = 96) const;
};

// The font a font description stands for, sized in twips so that one scaling draws text and lines alike.
QFont twipFont(const FontSpec& font);

} // namespace reportengine
