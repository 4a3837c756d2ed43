// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Whether the texts of a window fit their controls and the controls keep
// apart, measured with each widget's own font metrics and style.

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QStyle>
#include <QStyleOption>
#include <QToolButton>

namespace fit {

inline QString where(const QWidget *w)
{
    return QStringLiteral("%1 %2").arg(QString::fromLatin1(w->metaObject()->className()),
                                       w->objectName());
}

// A caption's part meant to be seen: up to a run of blanks, after which the
// rest lies out of view by design.
inline QString visible_part(const QString &text)
{
    const qsizetype blanks = text.indexOf(QStringLiteral("  "));
    return blanks < 0 ? text : text.left(blanks);
}

inline QString without_mnemonic(QString text)
{
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    text.remove(u'&');
    text.replace(u'\x01', u'&');
    return text;
}

inline void text_fits(QWidget *w, QStringList &problems)
{
    const QFontMetrics fm(w->font());
    auto report = [&](const QString &text, int need, int room) {
        if (need > room)
            problems << QStringLiteral("%1: \"%2\" needs %3 px, has %4").arg(where(w), text).arg(need).arg(room);
    };
    if (auto *label = qobject_cast<QLabel *>(w)) {
        const QString text = label->text();
        if (text.isEmpty() || !label->pixmap().isNull())
            return;
        const QRect cr = label->contentsRect().marginsRemoved(
            QMargins(label->margin(), label->margin(), label->margin(), label->margin()));
        const bool rich = label->textFormat() == Qt::RichText
            || (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(text));
        if (rich)
            return;  // a link's markup is measured by the label itself
        if (label->inherits("quarbel::TLabelUrl")) {
            // An address of any length: the label shortens it in the middle.
            report(text, fm.height(), cr.height());
        } else if (label->wordWrap()) {
            const QRect need = fm.boundingRect(cr, int(label->alignment()) | Qt::TextWordWrap, text);
            report(text, need.height(), cr.height());
            report(text, need.width(), cr.width());
        } else {
            for (const QString &line : text.split(u'\n'))
                report(line, fm.horizontalAdvance(line), cr.width());
            report(text, fm.height() * int(text.count(u'\n') + 1), cr.height());
        }
    } else if (auto *box = qobject_cast<QCheckBox *>(w)) {
        const QString text = visible_part(without_mnemonic(box->text()));
        QStyleOptionButton opt;
        opt.initFrom(box);
        const int indicator = box->style()->pixelMetric(QStyle::PM_IndicatorWidth, &opt, box)
            + box->style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, &opt, box);
        report(text, indicator + fm.horizontalAdvance(text), box->width());
        report(text, fm.height(), box->height());
        // The check mark whole, not cut at the box's edge.
        const QRect mark = box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &opt, box);
        if (!box->rect().contains(mark))
            problems << QStringLiteral("%1: check mark %2x%3 cut by the box's %4x%5")
                            .arg(where(w)).arg(mark.width()).arg(mark.height()).arg(box->width()).arg(box->height());
    } else if (auto *button = qobject_cast<QPushButton *>(w)) {
        QString text = visible_part(without_mnemonic(button->text()));
        if (button->inherits("quarbel::LetterButton"))
            text = text.left(1);
        const int icon = button->icon().isNull() ? 0 : button->iconSize().width() + 4;
        const int margin = 2 * button->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, button) + 2;
        report(text, fm.horizontalAdvance(text) + icon + margin, button->width());
        report(text, fm.height() + 2, button->height());
    } else if (auto *edit = qobject_cast<QLineEdit *>(w)) {
        if (edit->echoMode() != QLineEdit::Normal)
            return;
        QStyleOptionFrame opt;
        opt.initFrom(edit);
        opt.lineWidth = edit->hasFrame() ? edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, edit) : 0;
        QRect r = edit->style()->subElementRect(QStyle::SE_LineEditContents, &opt, edit);
        r = r.marginsRemoved(edit->textMargins());
        const int room = r.width() - 2 * 2;  // the edit's own side margins
        for (QString text : {edit->text(), edit->placeholderText()}) {
            // A title kept out of view before a run of blanks: the field
            // shows its end, the value.
            const qsizetype blanks = text.lastIndexOf(QStringLiteral("  "));
            if (blanks >= 0)
                text = text.mid(blanks + 2);
            if (!text.isEmpty())
                report(text, fm.horizontalAdvance(text), room);
        }
        report(edit->text(), fm.height(), r.height());
    } else if (auto *combo = qobject_cast<QComboBox *>(w)) {
        QStyleOptionComboBox opt;
        opt.initFrom(combo);
        opt.editable = combo->isEditable();
        const QRect field = combo->style()->subControlRect(QStyle::CC_ComboBox, &opt,
                                                           QStyle::SC_ComboBoxEditField, combo);
        const bool directory = combo->inherits("quarbel::DirectoryList");
        // Every row as the closed box shows it: a directory row by its
        // prefix and name.
        for (int i = 0; i < combo->count(); ++i) {
            QString text = combo->itemText(i);
            if (directory && text.contains(u'\t'))
                text = text.section(u'\t', 0, 0) + QStringLiteral("  ") + text.section(u'\t', 1, 1);
            report(text, fm.horizontalAdvance(text) + 2, field.width());  // the style draws it 1 px in
        }
        report(QStringLiteral("(row)"), fm.height(), field.height());
    }
}

// The visible widgets of `window` under `root` with no visible widget
// inside them.
inline QList<QWidget *> leaves(QWidget *window, QWidget *root)
{
    QList<QWidget *> found;
    const QList<QWidget *> all = root->findChildren<QWidget *>();
    for (QWidget *w : all) {
        if (w->window() != window || !w->isVisibleTo(window) || w->width() <= 0)
            continue;
        if (qobject_cast<QMenuBar *>(w) || qobject_cast<QMenuBar *>(w->parentWidget()))
            continue;  // measured apart
        bool inner = false;
        for (QObject *child : w->children())
            if (auto *cw = qobject_cast<QWidget *>(child); cw && !cw->isWindow() && cw->isVisibleTo(window))
                inner = true;
        // A combo box's and a spin box's inner parts are theirs.
        if (!inner || qobject_cast<QComboBox *>(w))
            found << w;
    }
    // Parts of a combo box are not controls of their own.
    found.removeIf([](QWidget *w) {
        for (QWidget *p = w->parentWidget(); p; p = p->parentWidget())
            if (qobject_cast<QComboBox *>(p))
                return true;
        return false;
    });
    return found;
}

// Every problem of the window: texts clipped, controls overlapping or lying
// outside their parent or on a group's frame, menu items that do not fit.
// With `root`, the controls under it alone (a panel laid over others).
inline QStringList problems(QWidget *window, QWidget *root = nullptr)
{
    QStringList out;
    const QList<QWidget *> controls = leaves(window, root ? root : window);
    QList<QRect> rects;
    for (QWidget *w : controls) {
        text_fits(w, out);
        rects << QRect(w->mapTo(window, QPoint(0, 0)), w->size());
        // Within its parent, and inside the frame of any group around it.
        for (QWidget *p = w->parentWidget(); p && p != window->parentWidget(); p = p->parentWidget()) {
            const QRect inParent(w->mapTo(p, QPoint(0, 0)), w->size());
            if (!p->rect().contains(inParent))
                out << QStringLiteral("%1 reaches outside %2").arg(where(w), where(p));
            if (auto *group = qobject_cast<QGroupBox *>(p)) {
                QStyleOptionGroupBox opt;
                opt.initFrom(group);
                opt.text = group->title();
                opt.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
                opt.lineWidth = 1;
                opt.features = group->isFlat() ? QStyleOptionFrame::Flat : QStyleOptionFrame::None;
                const QRect inside = group->style()->subControlRect(QStyle::CC_GroupBox, &opt,
                                                                     QStyle::SC_GroupBoxContents, group);
                if (!inside.contains(inParent))
                    out << QStringLiteral("%1 lies on the frame of %2 (%3,%4 %5x%6 not within %7,%8 %9x%10)").arg(where(w), where(group)).arg(inParent.x()).arg(inParent.y()).arg(inParent.width()).arg(inParent.height()).arg(inside.x()).arg(inside.y()).arg(inside.width()).arg(inside.height());
            }
            if (p == window)
                break;
        }
    }
    for (int i = 0; i < controls.size(); ++i)
        for (int j = i + 1; j < controls.size(); ++j)
            if (rects[i].intersects(rects[j]))
                out << QStringLiteral("%1 overlaps %2").arg(where(controls[i]), where(controls[j]));
    if (root && root != window)
        return out;
    // A menu bar on one line, every menu in view.
    for (QMenuBar *bar : window->findChildren<QMenuBar *>()) {
        const QList<QAction *> actions = bar->actions();
        for (QAction *a : actions) {
            const QRect r = bar->actionGeometry(a);
            if (r.isEmpty() || !bar->rect().contains(r) || r.top() != bar->actionGeometry(actions.first()).top())
                out << QStringLiteral("menu \"%1\" out of the menu bar").arg(a->text());
        }
    }
    // The title bar holds the title (its buttons and icon take about 100 px).
    QFont titleFont = window->font();
    titleFont.setBold(true);
    const int title = QFontMetrics(titleFont).horizontalAdvance(window->windowTitle()) + 100;
    if (title > window->frameGeometry().width())
        out << QStringLiteral("title \"%1\" needs %2 px, the window is %3")
                   .arg(window->windowTitle()).arg(title).arg(window->frameGeometry().width());
    return out;
}

} // namespace fit
