#pragma once
// A report rendered to pages: what the viewer shows, the printer prints and the exports write.
// Every position is in twips from the paper's top left corner.
#include "reportengine/ReportDefinition.h"
#include <QFontMetricsF>
#include <QImage>
#include <QRawFont>
#include <QLineF>
#include <QList>
#include <QRectF>
#include <memory>
#include <vector>

class QPainter;

namespace reportengine {

struct PageItem {
    enum class Kind { Text, Line };
    Kind kind = Kind::Text;
    QRectF rect;        // text box; for a line, its two ends are rect.topLeft() and rect.bottomRight()
    QString text;       // as shown
    QVariant value;     // the value behind a field or summary (the exports keep numbers as numbers)
    QString format;
    FontStyle font;
    Align align = Align::Left;
    bool wrap = false;
    double advance = -1; // one line's width in its font, as laid out; -1 when not measured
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

// Builds a report's pages one at a time from its laid-out plan.
class PageSource {
public:
    virtual ~PageSource() = default;
    virtual Page build(int page) const = 0;
};

// The pages of a rendering. Only where each section falls is worked out up front; a page's
// items are made when the page is asked for, so a long report costs its first page, not all of
// them. Pages read by index are kept (the viewer goes back and forth); outputs that walk every
// page take build() and let each page go once it is drawn or written.
class PageList {
public:
    PageList() = default;
    PageList(std::shared_ptr<const PageSource> source, int count);
    int size() const { return m_count; }
    bool isEmpty() const { return m_count == 0; }
    const Page& operator[](int page) const;
    const Page& at(int page) const { return (*this)[page]; }
    const Page& first() const { return (*this)[0]; }
    const Page& last() const { return (*this)[m_count - 1]; }
    // The page made anew and not kept.
    Page build(int page) const;

    class const_iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = Page;
        using difference_type = int;
        using pointer = const Page*;
        using reference = const Page&;
        const_iterator(const PageList* list, int i) : m_list(list), m_i(i) {}
        const Page& operator*() const { return (*m_list)[m_i]; }
        const Page* operator->() const { return &(*m_list)[m_i]; }
        const_iterator& operator++() { ++m_i; return *this; }
        bool operator==(const const_iterator& o) const { return m_i == o.m_i; }
        bool operator!=(const const_iterator& o) const { return m_i != o.m_i; }
    private:
        const PageList* m_list;
        int m_i;
    };
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, m_count}; }

private:
    std::shared_ptr<const PageSource> m_source;
    int m_count = 0;
    mutable std::vector<std::shared_ptr<const Page>> m_kept;
};

struct Rendering {
    QSize paper;
    PageList pages;
    QList<GroupNode> groupTree;

    int pageCount() const { return pages.size(); }
    // Draws one page scaled into target (device coordinates of the painter).
    void paintPage(QPainter& painter, int page, const QRectF& target) const;
    void paintPage(QPainter& painter, const Page& page, const QRectF& target) const;
    // One page as a picture at the given resolution, on white.
    QImage pageImage(int page, int dpi = 96) const;
};

// The font a font description stands for, sized in twips so that one scaling draws text and lines alike.
QFont twipFont(const FontStyle& font);

// Widths of one-line texts in a font as Qt's shaper lays them out, worked out for texts of
// Latin-1 letters from each character's advance and each pair's adjustment (kerning), which Qt
// gives once: shaping every distinct text of a long report (codes, amounts) costs more than
// reading its rows. A text with a pair Qt draws with other glyphs (a ligature) is shaped.
class TextWidths {
public:
    explicit TextWidths(const QFont& font);
    double width(const QString& text);
    static bool latin1(const QString& text);
    double advance(char16_t c);
    // How much nearer (negative) or farther b stands after a than their advances say; infinite
    // when Qt draws the pair with other glyphs.
    double pair(char16_t a, char16_t b);
    const QFontMetricsF& metrics() const { return m_metrics; }

private:
    QFont m_font;
    QFontMetricsF m_metrics;
    QRawFont m_raw;
    std::vector<double> m_advances;
    std::vector<float> m_pairs;
};

} // namespace reportengine
