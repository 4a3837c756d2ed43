// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QProxyStyle>
#include <QStyledItemDelegate>
#include <QVector>

namespace quarbel {

// The drop-down of a directory list as a list below its box (not a menu
// laid over it), so that it holds a given number of rows and scrolls.
class ListPopupStyle : public QProxyStyle {
    Q_OBJECT
public:
    using QProxyStyle::QProxyStyle;
    int styleHint(StyleHint hint, const QStyleOption *option = nullptr, const QWidget *widget = nullptr,
                  QStyleHintReturn *returnData = nullptr) const override;
};

// Rows of TAB-separated fields (prefix, name, latitude, longitude, UTC)
// drawn in aligned columns: each column as wide as its widest field. A row
// of one field (a list's title row) takes the whole row and no column.
class ColumnsDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    // The gap between two columns, in pixels.
    static constexpr int kGap = 10;

    using QStyledItemDelegate::QStyledItemDelegate;

    // Measures the columns of `rows` in `font`.
    void measure(const QStringList &rows, const QFont &font);
    // Width of a whole row: the columns, their gaps and the side margins.
    int row_width() const;
    // Where each field of `text` is drawn in a row at `rect`.
    QVector<QRect> field_rects(const QRect &rect, const QString &text) const;

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

private:
    QVector<int> m_widths;  // of each column
    int m_single = 0;       // the widest row of one field
    int m_margin = 4;       // left and right of the row
};

} // namespace quarbel
