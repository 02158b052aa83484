#include "reportengine/Layout.h"
#include "reportengine/EngineError.h"
#include "reportengine/ValueFormat.h"
#include <QFontMetricsF>
#include <algorithm>
#include <numeric>

namespace reportengine {
namespace {

// Font metrics per font, in twips (the fonts are sized in twips).
class Measurer {
public:
    const QFontMetricsF& metrics(const FontSpec& f)
    {
        const QString key = f.family + '|' + QString::number(f.size) + '|' + QString::number(f.bold) +
                            QString::number(f.italic) + QString::number(f.underline);
        auto it = m_cache.find(key);
        if (it == m_cache.end())
            it = m_cache.insert(key, QFontMetricsF(twipFont(f)));
        return it.value();
    }

    // The longest start of the text that fits the width (objects that cannot grow are cut).
    QString fit(const QString& text, double width, const FontSpec& f)
    {
        const QFontMetricsF& fm = metrics(f);
        if (fm.horizontalAdvance(text) <= width)
            return text;
        qsizetype lo = 0, hi = text.size();
        while (lo < hi) {
            const qsizetype mid = (lo + hi + 1) / 2;
            if (fm.horizontalAdvance(text.left(mid)) <= width)
                lo = mid;
            else
                hi = mid - 1;
        }
        return text.left(lo);
    }

    double wrappedHeight(const QString& text, double width, const FontSpec& f)
    {
        return metrics(f).boundingRect(QRectF(0, 0, width, 1e7), Qt::TextWordWrap, text).height();
    }

private:
    QHash<QString, QFontMetricsF> m_cache;
};

// Where a column's value comes from: the records (row follows the current record) or the
// first row of a further table.
struct ColumnRef {
    const db::Recordset* rs = nullptr;
    int col = -1;
    bool fixedRow = false;
};

int compareValues(const QVariant& a, const QVariant& b)
{
    const bool an = a.isNull(), bn = b.isNull();
    if (an || bn)
        return an == bn ? 0 : an ? -1 : 1;
    const bool numA = a.typeId() == QMetaType::Double || a.typeId() == QMetaType::LongLong || a.typeId() == QMetaType::Int;
    const bool numB = b.typeId() == QMetaType::Double || b.typeId() == QMetaType::LongLong || b.typeId() == QMetaType::Int;
    if (numA && numB) {
        const double x = a.toDouble(), y = b.toDouble();
        return x < y ? -1 : x > y ? 1 : 0;
    }
    return QString::compare(a.toString().trimmed(), b.toString().trimmed(), Qt::CaseInsensitive);
}

struct Placed {
    QList<PageItem> items;
    double height = 0;
};

class Layouter {
public:
    explicit Layouter(const LayoutInput& in)
        : m_in(in)
        , m_def(*in.def)
    {
        m_out.paper = m_def.paper;
        m_count = in.records ? in.records->recordCount() : 1;
        m_order.resize(m_count);
        std::iota(m_order.begin(), m_order.end(), 0);
        sortRecords();
        buildGroupRanges();
        for (const Section& s : m_def.sections)
            if (s.kind == SectionKind::PageFooter && !s.suppress)
                m_footerHeight += s.height;
        m_bodyBottom = m_def.paper.height() - m_def.margins.bottom() - m_footerHeight;
    }

    Rendering run()
    {
        startPage(true, 0);
        const int levels = int(m_def.groups.size());
        for (int pos = 0; pos < m_count; ++pos) {
            int changed = pos == 0 ? 0 : levels;
            for (int L = 0; pos > 0 && L < levels; ++L)
                if (m_rangeOf[L][pos] != m_rangeOf[L][pos - 1]) {
                    changed = L;
                    break;
                }
            for (int L = levels - 1; pos > 0 && L >= changed; --L)
                emitSections(SectionKind::GroupFooter, pos - 1, L);
            for (int L = changed; L < levels; ++L) {
                openGroupNode(L, pos);
                emitSections(SectionKind::GroupHeader, pos, L);
            }
            emitSections(SectionKind::Details, pos, -1);
        }
        const int last = m_count - 1;
        for (int L = levels - 1; L >= 0 && m_count > 0; --L)
            emitSections(SectionKind::GroupFooter, last, L);
        emitSections(SectionKind::ReportFooter, last, -1);
        finishPage(last);
        const QString total = QString::number(m_out.pages.size());
        for (const auto& [page, index, nOfM] : m_totalPageItems) {
            PageItem& it = m_out.pages[page].items[index];
            it.text = nOfM ? "Page " + QString::number(page + 1) + " of " + total : total;
            it.value = nOfM ? QVariant(it.text) : QVariant(m_out.pages.size());
        }
        return std::move(m_out);
    }

private:
    void sortRecords()
    {
        QList<std::pair<ColumnRef, bool>> keys;
        for (const SortDef& g : m_def.groups + m_def.sort) {
            const ColumnRef ref = column(g.field);
            if (ref.fixedRow)
                throw engineError("The report groups or sorts by " + g.field + ", which is not a field of its first table.");
            keys << std::make_pair(ref, g.descending);
        }
        if (keys.isEmpty() || !m_in.records)
            return;
        std::stable_sort(m_order.begin(), m_order.end(), [&](int a, int b) {
            for (const auto& [ref, desc] : keys) {
                const int c = compareValues(m_in.records->at(a, ref.col), m_in.records->at(b, ref.col));
                if (c != 0)
                    return desc ? c > 0 : c < 0;
            }
            return false;
        });
    }

    void buildGroupRanges()
    {
        m_rangeOf.resize(m_def.groups.size());
        for (int L = 0; L < m_def.groups.size(); ++L) {
            const ColumnRef ref = column(m_def.groups[L].field);
            std::vector<int>& r = m_rangeOf[L];
            r.resize(m_count);
            for (int pos = 0; pos < m_count; ++pos) {
                bool same = pos > 0 && (L == 0 || m_rangeOf[L - 1][pos] == m_rangeOf[L - 1][pos - 1]) &&
                            compareValues(value(ref, pos), value(ref, pos - 1)) == 0;
                if (same) {
                    r[pos] = r[pos - 1];
                } else {
                    r[pos] = int(m_ranges.size());
                    m_ranges.push_back({pos, pos + 1});
                }
                m_ranges[r[pos]].second = pos + 1;
            }
        }
    }

    ColumnRef column(const QString& name)
    {
        auto it = m_columns.find(name.toUpper());
        if (it != m_columns.end())
            return it.value();
        ColumnRef ref;
        QString table = m_in.recordsTable, field = name;
        const int dot = int(name.indexOf('.'));
        if (dot > 0) {
            table = name.left(dot).toUpper();
            field = name.mid(dot + 1);
        }
        if (table == m_in.recordsTable && m_in.records) {
            ref.rs = m_in.records;
        } else if (m_in.lookups.contains(table)) {
            ref.rs = m_in.lookups.value(table);
            ref.fixedRow = true;
        } else {
            throw engineError("The report uses the field " + name + ", but it has no table " +
                              (dot > 0 ? name.left(dot) + "." : QStringLiteral("to read it from.")));
        }
        ref.col = ref.rs->fieldIndex(field);
        if (ref.col < 0 && ref.rs->fieldCount() > 0)
            throw engineError("The report uses the field " + name + ", which its data does not have.");
        m_columns.insert(name.toUpper(), ref);
        return ref;
    }

    QVariant value(const ColumnRef& ref, int pos) const
    {
        if (!ref.rs || ref.col < 0)
            return {};
        const int row = ref.fixedRow ? 0 : (pos >= 0 && pos < m_count ? m_order[pos] : -1);
        if (row < 0 || row >= ref.rs->recordCount())
            return {};
        return ref.rs->at(row, ref.col);
    }

    std::pair<int, int> rangeFor(const Section& s, int pos) const
    {
        if ((s.kind == SectionKind::GroupHeader || s.kind == SectionKind::GroupFooter) && pos >= 0)
            return m_ranges[m_rangeOf[s.group][pos]];
        return {0, m_in.records ? m_count : 0};
    }

    QVariant summary(const ReportObject& o, const Section& s, int pos)
    {
        const ColumnRef ref = column(o.name);
        const auto [from, to] = rangeFor(s, pos);
        double sum = 0;
        int count = 0;
        for (int p = from; p < to; ++p) {
            const QVariant v = value(ref, p);
            if (v.isNull())
                continue;
            sum += toNumber(v);
            ++count;
        }
        return o.function == ReportObject::Function::Sum ? QVariant(sum) : QVariant(count);
    }

    QString groupName(const Section& s, int pos)
    {
        const int level = (s.kind == SectionKind::GroupHeader || s.kind == SectionKind::GroupFooter)
                              ? s.group
                              : int(m_def.groups.size()) - 1;
        if (level < 0 || pos < 0)
            return {};
        return formatValue(value(column(m_def.groups[level].field), pos), QString());
    }

    QVariant special(const ReportObject& o, const Section& s, int pos, int itemIndex)
    {
        const QString& n = o.name;
        if (n == "PageNumber")
            return int(m_out.pages.size());
        if (n == "TotalPages" || n == "PageNofM") {
            m_pendingTotals.push_back({itemIndex, n == "PageNofM"});
            return {};
        }
        if (n == "PrintDate")
            return QLocale::c().toString(m_in.printedAt.date(), o.format.isEmpty() ? "MM/dd/yyyy" : o.format);
        if (n == "PrintTime")
            return QLocale::c().toString(m_in.printedAt.time(), o.format.isEmpty() ? "hh:mm AP" : o.format);
        if (n == "RecordNumber")
            return pos + 1;
        if (n == "ReportTitle")
            return m_in.reportTitle;
        if (n == "ReportComments")
            return m_in.reportComments;
        return groupName(s, pos);
    }

    Placed build(const Section& s, int pos)
    {
        Placed out;
        out.height = s.height;
        m_pendingTotals.clear();
        for (const ReportObject& o : s.objects) {
            PageItem it;
            it.band = s.kind;
            it.object = o.kind;
            it.font = o.font;
            it.align = o.align;
            it.format = o.format;
            it.rect = QRectF(o.rect);
            if (o.kind == ReportObject::Kind::Line) {
                it.kind = PageItem::Kind::Line;
                it.lineWidth = o.lineWidth;
                out.items << it;
                continue;
            }
            switch (o.kind) {
            case ReportObject::Kind::Text:
                it.value = o.text;
                it.text = o.text;
                break;
            case ReportObject::Kind::Summary:
                it.value = summary(o, s, pos);
                it.text = formatValue(it.value, o.format);
                break;
            default:
                if (o.source == ReportObject::Source::Parameter)
                    it.value = m_in.parameters.value(o.name.trimmed().toUpper());
                else if (o.source == ReportObject::Source::Special)
                    it.value = special(o, s, pos, int(out.items.size()));
                else
                    it.value = value(column(o.name), pos);
                it.text = o.source == ReportObject::Source::Special ? it.value.toString() : formatValue(it.value, o.format);
                break;
            }
            if (o.canGrow) {
                it.wrap = true;
                it.rect.setHeight(std::max<double>(o.rect.height(), m_measure.wrappedHeight(it.text, o.rect.width(), o.font)));
                out.height = std::max(out.height, it.rect.bottom());
            } else {
                it.text = m_measure.fit(it.text, o.rect.width(), o.font);
            }
            out.items << it;
        }
        return out;
    }

    // Puts a built section on the current page at the current height.
    void place(Placed&& p, const Section& s)
    {
        const double left = m_def.margins.left();
        const int page = int(m_out.pages.size()) - 1;
        Page& pg = m_out.pages.last();
        const int base = int(pg.items.size());
        for (PageItem& it : p.items) {
            it.rect.translate(left, m_y);
            pg.items << it;
        }
        for (const auto& [index, nOfM] : m_pendingTotals)
            m_totalPageItems.push_back({page, base + index, nOfM});
        m_pendingTotals.clear();
        if (s.kind != SectionKind::PageHeader && s.kind != SectionKind::PageFooter) {
            for (const QList<int>& path : m_pendingNodes) {
                GroupNode& n = node(path);
                n.page = page;
                n.y = m_y;
            }
            m_pendingNodes.clear();
        }
        m_y += p.height;
    }

    void emitSections(SectionKind kind, int pos, int level)
    {
        for (const Section& s : m_def.sections) {
            if (s.kind != kind || s.suppress || (level >= 0 && s.group != level))
                continue;
            Placed p = build(s, pos);
            const bool breakBefore = s.newPageBefore || m_y + p.height > m_bodyBottom;
            if (breakBefore && m_pageHasBody) {
                finishPage(m_lastPos);
                startPage(false, pos);
                p = build(s, pos); // page counts were built for the previous page
            }
            place(std::move(p), s);
            m_pageHasBody = true;
            m_lastPos = pos;
        }
    }

    void startPage(bool first, int pos)
    {
        m_out.pages.append(Page());
        m_y = m_def.margins.top();
        m_pageHasBody = false;
        if (first)
            for (const Section& s : m_def.sections)
                if (s.kind == SectionKind::ReportHeader && !s.suppress)
                    place(build(s, m_count > 0 ? 0 : -1), s);
        for (const Section& s : m_def.sections)
            if (s.kind == SectionKind::PageHeader && !s.suppress)
                place(build(s, m_count > 0 ? pos : -1), s);
    }

    void finishPage(int pos)
    {
        m_y = m_def.paper.height() - m_def.margins.bottom() - m_footerHeight;
        for (const Section& s : m_def.sections)
            if (s.kind == SectionKind::PageFooter && !s.suppress)
                place(build(s, m_count > 0 ? pos : -1), s);
    }

    void openGroupNode(int level, int pos)
    {
        QList<int> path;
        QList<GroupNode>* list = &m_out.groupTree;
        for (int L = 0; L < level; ++L) {
            path << int(list->size()) - 1;
            list = &(*list)[list->size() - 1].children;
        }
        GroupNode n;
        n.text = formatValue(value(column(m_def.groups[level].field), pos), QString());
        list->append(n);
        path << int(list->size()) - 1;
        m_pendingNodes << path;
    }

    GroupNode& node(const QList<int>& path)
    {
        GroupNode* n = &m_out.groupTree[path[0]];
        for (int i = 1; i < path.size(); ++i)
            n = &n->children[path[i]];
        return *n;
    }

    const LayoutInput& m_in;
    const ReportDefinition& m_def;
    Rendering m_out;
    Measurer m_measure;
    int m_count = 0;
    std::vector<int> m_order;
    std::vector<std::vector<int>> m_rangeOf;        // per level: range index of each position
    std::vector<std::pair<int, int>> m_ranges;      // [first, end) positions
    QHash<QString, ColumnRef> m_columns;
    double m_y = 0;
    double m_bodyBottom = 0;
    int m_footerHeight = 0;
    bool m_pageHasBody = false;
    int m_lastPos = -1;
    std::vector<std::tuple<int, bool>> m_pendingTotals;          // items of the section being built
    std::vector<std::tuple<int, int, bool>> m_totalPageItems;    // page, item, "Page N of M"
    QList<QList<int>> m_pendingNodes;
};

} // namespace

Rendering layoutReport(const LayoutInput& in) { return Layouter(in).run(); }

} // namespace reportengine
