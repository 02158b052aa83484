#include "reportengine/Rendering.h"
#include <QFont>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace reportengine {

QFont twipFont(const FontSpec& font)
{
    QFont f(font.family);
    f.setPixelSize(std::max(1, int(std::lround(font.size * 20))));
    f.setBold(font.bold);
    f.setItalic(font.italic);
    f.setUnderline(font.underline);
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

QList<QList<const PageItem*>> Page::rows() const
{
    QList<const PageItem*> texts;
    for (const PageItem& it : items)
        if (it.kind == PageItem::Kind::Text && !it.text.isEmpty())
            texts << &it;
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

void Rendering::paintPage(QPainter& p, int page, const QRectF& target) const
{
    if (page < 0 || page >= pages.size())
        return;
    p.save();
    p.translate(target.topLeft());
    p.scale(target.width() / paper.width(), target.height() / paper.height());
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    for (const PageItem& it : pages[page].items) {
        if (it.kind == PageItem::Kind::Line) {
            p.setPen(QPen(Qt::black, std::max(1, it.lineWidth)));
            p.drawLine(QLineF(it.rect.topLeft(), it.rect.bottomRight()));
            continue;
        }
        p.setPen(Qt::black);
        p.setFont(twipFont(it.font));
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
    const QSize px(int(std::lround(paper.width() * dpi / 1440.0)), int(std::lround(paper.height() * dpi / 1440.0)));
    QImage img(px, QImage::Format_RGB32);
    img.fill(Qt::white);
    const int dpm = int(std::lround(dpi / 0.0254));
    img.setDotsPerMeterX(dpm);
    img.setDotsPerMeterY(dpm);
    QPainter p(&img);
    paintPage(p, page, QRectF(QPointF(0, 0), QSizeF(px)));
    return img;
}

} // namespace reportengine
