/*
 * Measures text and paints report pages whose coordinates are in twips, 1440 to the inch.
 * TextWidths adds up cached character advances and pair corrections, turning to Qt's own measuring
 * where that sum would not hold. PageList gets pages from its source, either kept for reuse or
 * built for one caller. Rendering scales the painter so that one unit is one twip, then draws a
 * page's items in their stored order; pageImage runs the same painting into a bitmap.
 */
#include "reportengine/Rendering.h"
#include <QFont>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QTextLayout>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <optional>

namespace reportengine {

QFont twipFont(const FontStyle& font)
{
    QFont f(font.family);
    // The size in points times 20 gives twips, so 10 points become 200 pixels, which the painter's
    // scale brings down to the output. Qt refuses a pixel size below 1, hence the floor.
    f.setPixelSize(std::max(1, int(std::lround(font.size * 20))));
    f.setBold(font.bold);
    f.setItalic(font.italic);
    f.setUnderline(font.underline);
    // Hinting would fit glyphs to a pixel grid at this large size, and widths would no longer
    // scale evenly to the output.
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

// Both tables start out unmeasured: -1 marks an advance and NAN a pair, since a pair's correction
// can itself be negative or zero.
TextWidths::TextWidths(const QFont& font)
    : m_font(font)
    , m_metrics(font)
    , m_raw(QRawFont::fromFont(font))
    , m_advances(256, -1)
    , m_pairs(256 * 256, NAN)
{
}

bool TextWidths::latin1(const QString& text)
{
    for (const QChar c : text)
        if (c.unicode() < 0x20 || c.unicode() > 0xff || (c.unicode() >= 0x7f && c.unicode() < 0xa0))
            return false;
    return true;
}

// Only for characters latin1() accepts: the index is masked to 8 bits, so a higher one would share
// another character's slot.
double TextWidths::advance(char16_t c)
{
    double& a = m_advances[c & 0xff];
    if (a < 0)
        a = m_metrics.horizontalAdvance(QString(QChar(c)));
    return a;
}

// What two neighbours add to the sum of their advances, usually kerning: if they measure 380
// together and 200 each alone, the result is -20. The slot comes from both codes, so 'A' (0x41)
// before 'V' (0x56) uses 0x4156, apart from "VA".
double TextWidths::pair(char16_t a, char16_t b)
{
    float& p = m_pairs[size_t((a & 0xff) << 8 | (b & 0xff))];
    if (std::isnan(p)) {
        const QString both = QString(QChar(a)) + QChar(b);
        QTextLayout layout(both, m_font);
        layout.beginLayout();
        layout.createLine();
        layout.endLayout();
        QList<quint32> shaped;
        for (const QGlyphRun& run : layout.glyphRuns())
            shaped += run.glyphIndexes();
        // Shaping that yields other glyphs than the plain character mapping, as a ligature does,
        // cannot be expressed as a pair correction. INFINITY records that and, unlike NAN, is not
        // measured again.
        p = shaped == m_raw.glyphIndexesForString(both)
                ? float(m_metrics.horizontalAdvance(both) - advance(a) - advance(b))
                : INFINITY;
    }
    return p;
}

double TextWidths::width(const QString& text)
{
    if (text.size() < 2 || !latin1(text))
        return m_metrics.horizontalAdvance(text);
    double w = advance(text[0].unicode());
    for (qsizetype i = 1; i < text.size(); ++i)
        w += advance(text[i].unicode()) + pair(text[i - 1].unicode(), text[i].unicode());
    // A single infinite pair leaves the whole sum infinite, so such a text is measured in one
    // piece.
    return std::isinf(w) ? m_metrics.horizontalAdvance(text) : w;
}

// Groups the non-empty texts by exactly equal top, rows downwards and cells left to right. The
// pointers refer into items, so they last only while that list is unchanged.
QList<QList<const PageItem*>> Page::rows() const
{
    QList<const PageItem*> texts;
    for (const PageItem& it : items)
        if (it.kind == PageItem::Kind::Text && !it.text.isEmpty())
            texts << &it;
    // Stable, so texts at the same position keep their order in items.
    std::stable_sort(texts.begin(), texts.end(), [](const PageItem* a, const PageItem* b) {
        if (a->rect.top() != b->rect.top())
            return a->rect.top() < b->rect.top();
        return a->rect.left() < b->rect.left();
    });
    QList<QList<const PageItem*>> out;
    for (const PageItem* it : texts) {
        if (out.isEmpty() || out.last().first()->rect.top() != it->rect.top())
            out.append(QList<const PageItem*>());
        out.last() << it;
    }
    return out;
}

QString Page::plainText() const
{
    QStringList lines;
    for (const auto& row : rows()) {
        QStringList cells;
        for (const PageItem* it : row)
            cells << it->text;
        lines << cells.join("  ");
    }
    return lines.join('\n');
}

PageList::PageList(std::shared_ptr<const PageSource> source, int count)
    : m_source(std::move(source))
    , m_count(count)
    , m_kept(size_t(std::max(0, count)))
{
}

// Builds a page on first use and keeps it, so later calls return the same object.
const Page& PageList::operator[](int page) const
{
    Q_ASSERT(page >= 0 && page < m_count);
    std::shared_ptr<const Page>& kept = m_kept[size_t(page)];
    if (!kept)
        kept = std::make_shared<const Page>(m_source->build(page));
    return *kept;
}

// Hands out a copy of a kept page, or builds one without keeping it, so going through a long
// report this way does not fill memory.
Page PageList::build(int page) const
{
    Q_ASSERT(page >= 0 && page < m_count);
    if (const auto& kept = m_kept[size_t(page)])
        return *kept;
    return m_source->build(page);
}

void Rendering::paintPage(QPainter& p, int page, const QRectF& target) const
{
    if (page < 0 || page >= pages.size())
        return;
    paintPage(p, pages[page], target);
}

void Rendering::paintPage(QPainter& p, const Page& page, const QRectF& target) const
{
    p.save();
    p.translate(target.topLeft());
    p.scale(target.width() / paper.width(), target.height() / paper.height());
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    // Consecutive items mostly share a font: the painter (and a PDF's font table) is told of a
    // font only when it changes.
    const FontStyle* current = nullptr;
    std::optional<QFontMetricsF> fm;
    // Whether the text pen is set; drawing a line replaces it, so the next text must set it again.
    bool pen = false;
    for (const PageItem& it : page.items) {
        if (it.kind == PageItem::Kind::Line) {
            p.setPen(QPen(Qt::black, std::max(1, it.lineWidth)));
            pen = false;
            p.drawLine(QLineF(it.rect.topLeft(), it.rect.bottomRight()));
            continue;
        }
        if (!pen) {
            p.setPen(Qt::black);
            pen = true;
        }
        if (!current || !(*current == it.font)) {
            const QFont f = twipFont(it.font);
            p.setFont(f);
            fm.emplace(f);
            current = &it.font;
        }
        const double width = it.advance;
        // A negative advance fails this test and leaves the text to the boxed layout below.
        if (!it.wrap && width >= 0 && width <= it.rect.width() && fm->height() <= it.rect.height()) {
            // One line that fits its box: placed directly, as the boxed layout would place it.
            const double x = it.align == Align::Right    ? it.rect.right() - width
                             : it.align == Align::Center ? it.rect.left() + (it.rect.width() - width) / 2
                                                         : it.rect.left();
            // Drawing at a point places the baseline there, so the ascent is added to the box's
            // top.
            p.drawText(QPointF(x, it.rect.top() + fm->ascent()), it.text);
            continue;
        }
        int flags = Qt::AlignTop;
        flags |= it.align == Align::Right ? Qt::AlignRight : it.align == Align::Center ? Qt::AlignHCenter : Qt::AlignLeft;
        if (it.wrap)
            flags |= Qt::TextWordWrap;
        p.drawText(it.rect, flags, it.text);
    }
    p.restore();
}

QImage Rendering::pageImage(int page, int dpi) const
{
    // At 96 dpi a paper width of 11906 twips gives 793.7, rounded to 794 pixels. The page is then
    // scaled to the rounded size, leaving no uncovered edge.
    const QSize px(int(std::lround(paper.width() * dpi / 1440.0)), int(std::lround(paper.height() * dpi / 1440.0)));
    QImage img(px, QImage::Format_RGB32);
    // A new QImage holds uninitialised pixels, and a page paints only its items. A page number out
    // of range therefore gives a blank white image.
    img.fill(Qt::white);
    const int dpm = int(std::lround(dpi / 0.0254));
    img.setDotsPerMeterX(dpm);
    img.setDotsPerMeterY(dpm);
    QPainter p(&img);
    paintPage(p, page, QRectF(QPointF(0, 0), QSizeF(px)));
    return img;
}

} // namespace reportengine
