// SPDX-License-Identifier: GPL-3.0-or-later
#include "directory/list_columns.h"

#include <QApplication>
#include <QFontMetrics>
#include <QPainter>

namespace quarbel {

int ListPopupStyle::styleHint(StyleHint hint, const QStyleOption *option, const QWidget *widget,
                              QStyleHintReturn *returnData) const
{
    if (hint == SH_ComboBox_Popup)
        return 0;
    return QProxyStyle::styleHint(hint, option, widget, returnData);
}

void ColumnsDelegate::measure(const QStringList &rows, const QFont &font)
{
    const QFontMetrics metrics(font);
    m_widths.clear();
    m_single = 0;
    for (const QString &row : rows) {
        if (!row.contains(u'\t')) {
            // A title spans the columns: it does not widen the first.
            m_single = qMax(m_single, metrics.horizontalAdvance(row));
            continue;
        }
        qsizetype start = 0;
        for (int column = 0;; ++column) {
            const qsizetype tab = row.indexOf(u'\t', start);
            const QStringView field = QStringView(row).mid(start, tab < 0 ? -1 : tab - start);
            if (column >= m_widths.size())
                m_widths.append(0);
            m_widths[column] = qMax(m_widths[column], metrics.horizontalAdvance(field.toString()));
            if (tab < 0)
                break;
            start = tab + 1;
        }
    }
}

int ColumnsDelegate::row_width() const
{
    int columns = 0;
    for (int i = 0; i < m_widths.size(); ++i)
        columns += m_widths[i] + (i ? kGap : 0);
    return 2 * m_margin + qMax(columns, m_single);
}

QVector<QRect> ColumnsDelegate::field_rects(const QRect &rect, const QString &text) const
{
    QVector<QRect> rects;
    int x = rect.left() + m_margin;
    const QStringList fields = text.split(u'\t');
    if (fields.size() == 1) {
        rects.append(QRect(x, rect.top(), qMax(0, rect.right() - m_margin - x + 1), rect.height()));
        return rects;
    }
    for (int i = 0; i < fields.size(); ++i) {
        // A field beyond the measured columns (a row changed since) takes
        // the rest of the row.
        const int width = i < m_widths.size() ? m_widths[i] : qMax(0, rect.right() - x);
        rects.append(QRect(x, rect.top(), width, rect.height()));
        x += width + kGap;
    }
    return rects;
}

void ColumnsDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                            const QModelIndex &index) const
{
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const QString text = opt.text;
    // The row's background and selection as the style draws them, without text.
    opt.text.clear();
    const QWidget *widget = option.widget;
    QStyle *style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);

    const QStringList fields = text.split(u'\t');
    const QVector<QRect> rects = field_rects(option.rect, text);
    painter->save();
    painter->setFont(opt.font);
    const bool selected = opt.state & QStyle::State_Selected;
    painter->setPen(opt.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
    for (int i = 0; i < fields.size(); ++i)
        painter->drawText(rects[i], Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, fields[i]);
    painter->restore();
}

QSize ColumnsDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const QSize base = QStyledItemDelegate::sizeHint(option, index);
    return {row_width(), base.height()};
}

} // namespace quarbel
