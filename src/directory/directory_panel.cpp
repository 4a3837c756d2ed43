// SPDX-License-Identifier: GPL-3.0-or-later
#include "directory/directory_panel.h"

#include "formats/dx_line.h"
#include "directory/builtin_directory.h"
#include "directory/list_columns.h"
#include "formats/list_file.h"
#include "geodesy/coordinates.h"
#include "geodesy/locator.h"

#include <QAbstractItemView>
#include <QAction>
#include <QListView>
#include <QScreen>
#include <QStylePainter>
#include <QTextDocument>
#include <QWheelEvent>

namespace quarbel {

namespace {

// The longest hint shown in full; a longer row shows its start.
constexpr qsizetype kHintLength = 1000;
// The longest coordinate token quoted in full in a message.
constexpr qsizetype kTokenShown = 60;

// Tool tips take text that looks like markup as rich text; a row is shown
// as the plain text it is.
QString hint_for(const QString &row)
{
    QString shown = row;
    if (shown.size() > kHintLength) {
        qsizetype cut = kHintLength;
        if (shown[cut - 1].isHighSurrogate())
            --cut;
        shown = shown.left(cut) + QChar(0x2026);
    }
    if (!Qt::mightBeRichText(shown))
        return shown;
    return QStringLiteral("<p style='white-space:pre'>") + shown.toHtmlEscaped()
           + QStringLiteral("</p>");
}

// A title as the label and the menu item show it: at most as long as a row
// is shown, and with "&" kept as a character in the menu.
QString shown_title(const QString &title)
{
    if (title.size() <= DirectoryRows::kShownLength)
        return title;
    return title.left(DirectoryRows::kShownLength) + QChar(0x2026);
}

} // namespace

int DirectoryRows::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant DirectoryRows::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return {};
    const QString &row = m_rows[index.row()];
    return row.size() <= kShownLength ? row : row.left(kShownLength);
}

void DirectoryRows::set_rows(QStringList rows)
{
    beginResetModel();
    m_rows = std::move(rows);
    ++m_revision;
    endResetModel();
}

QString DirectoryList::closed_text(const QString &row)
{
    const qsizetype tab = row.indexOf(u'\t');
    if (tab < 0)
        return row;
    const qsizetype second = row.indexOf(u'\t', tab + 1);
    return row.left(tab) + QStringLiteral("  ") + row.mid(tab + 1, second < 0 ? -1 : second - tab - 1);
}

QString DirectoryList::painted_text() const
{
    QStyleOptionComboBox opt;
    initStyleOption(&opt);
    const QRect field = style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, this);
    // The style draws the label a pixel in from each side of the field.
    return fontMetrics().elidedText(closed_text(opt.currentText), Qt::ElideRight, qMax(0, field.width() - 2));
}

void DirectoryList::paintEvent(QPaintEvent *)
{
    QStylePainter painter(this);
    QStyleOptionComboBox opt;
    initStyleOption(&opt);
    opt.currentText = painted_text();
    painter.drawComplexControl(QStyle::CC_ComboBox, opt);
    painter.drawControl(QStyle::CE_ComboBoxLabel, opt);
}

void DirectoryList::showPopup()
{
    m_indexAtPopup = currentIndex();
    auto *rows = qobject_cast<DirectoryRows *>(model());
    if (m_columns && rows && rows->revision() != m_measured) {
        QStringList shown;
        shown.reserve(rows->rowCount());
        for (int i = 0; i < rows->rowCount(); ++i)
            shown.append(rows->data(rows->index(i)).toString());
        m_columns->measure(shown, view()->font());
        m_measured = rows->revision();
    }
    QComboBox::showPopup();
    if (!m_columns)
        return;
    // As wide as the widest row, within the screen, still starting at the box.
    QWidget *popup = view()->window();
    const int around = popup->width() - view()->viewport()->width();
    int width = qMax(popup->width(), m_columns->row_width() + around);
    QRect at = popup->geometry();
    if (const QScreen *screen = this->screen()) {
        const QRect area = screen->availableGeometry();
        width = qMin(width, area.width());
        at.setWidth(width);
        if (at.right() > area.right())
            at.moveRight(area.right());
    } else {
        at.setWidth(width);
    }
    popup->setGeometry(at);
}

void DirectoryList::hidePopup()
{
    QComboBox::hidePopup();
    emit closedUp();
}

// A change by key or wheel happens with the drop-down closed: the row of a
// drop-down closed without a choice (Escape, a click outside) is no longer
// the one to compare with.
void DirectoryList::keyPressEvent(QKeyEvent *event)
{
    m_indexAtPopup = -2;
    QComboBox::keyPressEvent(event);
}

void DirectoryList::wheelEvent(QWheelEvent *event)
{
    // The wheel passing over a list is no choice of the user's.
    if (!hasFocus()) {
        event->ignore();
        return;
    }
    m_indexAtPopup = -2;
    QComboBox::wheelEvent(event);
}

int DirectoryList::take_index_at_popup()
{
    const int index = m_indexAtPopup;
    m_indexAtPopup = -2;
    return index;
}

DirectoryPanel::DirectoryPanel(PersonalLists &paths, const BeamState &beam,
                               const SettingsPaths &files, Platform &platform, QWidget *parent)
    : QWidget(parent), m_paths(paths), m_beam(beam), m_files(files), m_platform(platform)
{
    setObjectName(QStringLiteral("DirectoryPanel"));
    QWidget *box = this;
    static const char *const listNames[4] = {"ComboBoxListDX", "ComboBoxPerso1", "ComboBoxPerso2",
                                             "ComboBoxPerso3"};
    static const char *const titleNames[4] = {"Label1", "LabelPerso1", "LabelPerso2", "LabelPerso3"};
    static const char *const titleTexts[4] = {"DXCC", "LIST 1", "LIST 2", "LIST 3"};
    static const char *const fieldNames[4] = {"EditDXCC", "EditList1", "Editlist2", "EditList3"};
    static const char *const prefixLabelNames[4] = {"Label2", "Label3", "Label4", "Label5"};

    QFont listFont(QStringLiteral("Arial"));
    listFont.setPointSize(8);
    listFont.setBold(true);
    const int top = 0;
    const int step = 43;
    auto *popupStyle = new ListPopupStyle;
    popupStyle->setParent(this);
    for (int n = 0; n < 4; ++n) {
        const int y = top + n * step;
        title_labels[n] = new QLabel(QLatin1String(titleTexts[n]), box);
        title_labels[n]->setObjectName(QLatin1String(titleNames[n]));
        title_labels[n]->setGeometry(8, y, 236, 14);
        title_labels[n]->setTextFormat(Qt::PlainText);  // a list title is no markup
        prefix_labels[n] = new QLabel(QStringLiteral("Prefix"), box);
        prefix_labels[n]->setObjectName(QLatin1String(prefixLabelNames[n]));
        prefix_labels[n]->setGeometry(248, y, 55, 14);

        lists[n] = new DirectoryList(box);
        lists[n]->setObjectName(QLatin1String(listNames[n]));
        lists[n]->setGeometry(8, y + 15, 236, 22);
        lists[n]->setEditable(false);
        // Keyboard and click, not the wheel passing over it.
        lists[n]->setFocusPolicy(Qt::StrongFocus);
        lists[n]->setMaxVisibleItems(15);
        lists[n]->setFont(listFont);
        lists[n]->setToolTipDuration(4000);
        // The width of a list does not follow its rows (a list of many
        // thousand rows would be measured row by row).
        lists[n]->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        m_rows[n] = new DirectoryRows(lists[n]);
        lists[n]->setModel(m_rows[n]);
        if (auto *view = qobject_cast<QListView *>(lists[n]->view()))
            view->setUniformItemSizes(true);
        // A list below the box, of at most 15 rows, in columns.
        lists[n]->setStyle(popupStyle);
        auto *columns = new ColumnsDelegate(lists[n]);
        lists[n]->setItemDelegate(columns);
        lists[n]->set_columns(columns);
        lists[n]->view()->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);

        prefix_fields[n] = new ChangeEdit(box);
        prefix_fields[n]->setObjectName(QLatin1String(fieldNames[n]));
        prefix_fields[n]->setGeometry(248, y + 15, 55, 22);
    }
    // The built-in directory holds its stored rows from the start.
    m_rows[0]->set_rows(builtin_directory_rows());

    using Handler = void (DirectoryPanel::*)();
    static constexpr Handler clicks[4] = {
        &DirectoryPanel::ComboBoxListDXClick, &DirectoryPanel::ComboBoxPerso1Click,
        &DirectoryPanel::ComboBoxPerso2Click, &DirectoryPanel::ComboBoxPerso3Click};
    static constexpr Handler changes[4] = {
        &DirectoryPanel::EditDXCCChange, &DirectoryPanel::EditList1Change,
        &DirectoryPanel::Editlist2Change, &DirectoryPanel::EditList3Change};
    static constexpr Handler closeUps[4] = {
        &DirectoryPanel::ComboBoxListDXCloseUp, &DirectoryPanel::ComboBoxPerso1CloseUp,
        &DirectoryPanel::ComboBoxPerso2CloseUp, &DirectoryPanel::ComboBoxPerso3CloseUp};
    for (int n = 0; n < 4; ++n) {
        // A pick runs when the user changes the row; choosing the row that is
        // already selected in the drop-down changes nothing.
        const Handler click = clicks[n];
        connect(lists[n], &QComboBox::activated, this, [this, n, click](int index) {
            if (lists[n]->take_index_at_popup() != index)
                (this->*click)();
        });
        connect(prefix_fields[n], &ChangeEdit::changed, this, changes[n]);
        connect(lists[n], &DirectoryList::closedUp, this, closeUps[n]);
    }

    // Keyboard order: each list, then its prefix field.
    for (int n = 0; n < 4; ++n) {
        QWidget::setTabOrder(lists[n], prefix_fields[n]);
        if (n < 3)
            QWidget::setTabOrder(prefix_fields[n], lists[n + 1]);
    }
}

void DirectoryPanel::set_texts(const LanguageTexts &t)
{
    m_fileOpenError = t.file_open_error;
    m_texts = &t;
}

void DirectoryPanel::focus_builtin_list()
{
    lists[0]->setFocus();
    // The keys go to the list from the start: the style shows the focus as
    // after a Tab, so that the user sees where the first key lands.
    lists[0]->window()->setAttribute(Qt::WA_KeyboardFocusChange);
}

QWidget *DirectoryPanel::tab_first() const
{
    return lists[0];
}

QWidget *DirectoryPanel::tab_last() const
{
    return prefix_fields[3];
}

void DirectoryPanel::reset_list(int n)
{
    DirectoryList *list = lists[n];
    const QString first = list->count() > 0 ? list->itemText(0) : QString();
    list->setCurrentIndex(first.startsWith(u'[') ? 0 : -1);
    // Emptying a prefix field from the program starts no search.
    const ChangeEdit::NoEvent quiet(*prefix_fields[n]);
    prefix_fields[n]->write(QString());
}

void DirectoryPanel::reset_directory_selection()
{
    for (int n = 0; n < 4; ++n)
        reset_list(n);
}

void DirectoryPanel::set_menu_items(QAction *list1, QAction *list2, QAction *list3)
{
    m_menuItems[1] = list1;
    m_menuItems[2] = list2;
    m_menuItems[3] = list3;
}

void DirectoryPanel::show_rows(int n, QStringList rows, bool header)
{
    m_rows[n]->set_rows(std::move(rows));
    lists[n]->setCurrentIndex(header ? 0 : -1);
}

void DirectoryPanel::prepare_builtin_directory()
{
    QStringList rows = m_rows[0]->rows();
    if (!rows.isEmpty() && rows[0].startsWith(u'['))
        rows[0].prepend(kSortMark);
    const QChar separator = decimal_separator();
    if (separator != u',')
        for (QString &row : rows)
            row = rerender_builtin_row(row, separator);
    const bool header = sort_directory(rows);
    show_rows(0, std::move(rows), header);
}

void DirectoryPanel::select_first_rows()
{
    for (int n = 1; n <= 3; ++n)
        if (lists[n]->currentText().isEmpty() && lists[n]->count() > 0)
            lists[n]->setCurrentIndex(0);
}

void DirectoryPanel::load_list_file(int n)
{
    if (n < 1 || n > 3)
        return;
    auto refuse = [this, n](int error) {
        // Forgotten first: a save while the box is up must not keep the path.
        m_paths.paths[n].clear();
        m_platform.message(lists[n]->window(), Platform::MessageKind::Plain,
                           m_fileOpenError + QStringLiteral(" ERR:")
                               + QString::number(error));
    };
    ListFileBytes file = read_list_file(m_paths.paths[n]);
    if (file.error != 0) {
        refuse(file.error);
        return;
    }
    ListFileRows content = list_file_rows(file.bytes);
    file.bytes = QByteArray();
    if (content.error != 0) {
        // More rows than a list holds: refused like a file above the size limit.
        refuse(content.error);
        return;
    }
    if (!content.has_text)
        return;  // an empty file: the list keeps its rows
    if (content.title) {
        const QString title = shown_title(*content.title);
        title_labels[n]->setText(title);
        if (m_menuItems[n])
            m_menuItems[n]->setText(QString(title).replace(u'&', QStringLiteral("&&")));
    }
    const bool header = sort_directory(content.rows, &content.lines);
    m_listFiles[n] = m_paths.paths[n];
    m_lines[n] = std::move(content.lines);
    show_rows(n, std::move(content.rows), header);
}

void DirectoryPanel::MenuListe_click(int n)
{
    if (n < 1 || n > 3)
        return;
    const QString path = m_platform.open_file(
        lists[n]->window(), QStringLiteral("List/Liste (*.bdx,*.txt)|*.bdx;*.txt|All/Tous|*.*"),
        m_files.program_directory);
    if (path.isEmpty())
        return;
    m_paths.paths[n] = path;
    load_list_file(n);
}

void DirectoryPanel::list_click(int n)
{
    ListePerso_click(n);
}

void DirectoryPanel::ListePerso_click(int n)
{
    if (n < 0 || n > 3)
        return;
    const int index = lists[n]->currentIndex();
    if (index < 0 || index >= rows(n).size())
        return;
    const QString row = rows(n)[index];
    if (row.isEmpty() || row.startsWith(u'['))
        return;  // a header names its list and is no station

    for (int m = 0; m < 4; ++m)
        lists[m]->setToolTip(m == n ? hint_for(row) : QString());
    if (m_beam.long_path)
        emit long_path_off_wanted();
    const DxLineReading reading = read_dx_line(row, decimal_separator());
    emit dx_line_read(reading);
    tell_unusable_row(n, index, row, reading);
    if (!reading.ok())
        return;

    if (m_searchMark) {
        m_searchMark = false;  // the field keeps what the user typed
    } else {
        // Written back by the program: starts no search.
        const ChangeEdit::NoEvent quiet(*prefix_fields[n]);
        prefix_fields[n]->write(row_prefix(row).toString());
    }
    for (int m = 0; m < 4; ++m)
        if (m != n)
            reset_list(m);
}

void DirectoryPanel::tell_unusable_row(int n, int index, const QString &row,
                                       const DxLineReading &reading)
{
    if (n < 1 || index >= m_lines[n].size())
        return;  // the built-in rows all give a station
    const DxEntry &e = reading.entry;
    if (reading.ok() && locator_range_ok(Coordinates{e.latitude, e.north, e.longitude, e.east}))
        return;
    // A token as written, cut short enough for a message box.
    auto token = [&row](int field) {
        const QStringList fields = row.split(u'\t');
        QString text = field < fields.size() ? fields[field] : QString();
        if (text.size() > kTokenShown) {
            qsizetype cut = kTokenShown;
            if (text[cut - 1].isHighSurrogate())
                --cut;
            text = text.left(cut) + QChar(0x2026);
        }
        return text;
    };
    const LanguageTexts &t = *m_texts;
    QString reason;
    switch (reading.stopped_at) {
    case DxLineStep::Prefix:
    case DxLineStep::Name:
    case DxLineStep::LatitudeToken: reason = t.list_row_fields; break;
    case DxLineStep::LatitudeSide: reason = t.list_row_latitude_side.arg(token(2)); break;
    case DxLineStep::LatitudeNumber: reason = t.list_row_latitude_number.arg(token(2)); break;
    case DxLineStep::LongitudeSide: reason = t.list_row_longitude_side.arg(token(3)); break;
    case DxLineStep::LongitudeNumber: reason = t.list_row_longitude_number.arg(token(3)); break;
    case DxLineStep::Complete: reason = t.list_row_out_of_range; break;
    }
    const QString text = t.list_row_unusable.arg(m_listFiles[n], QString::number(m_lines[n][index]), reason);
    // A prefix search passes over rows while the prefix is typed: a box would
    // take the keys still to come. There the beep says it, as for any row;
    // picking the row itself gives the box.
    if (m_searchMark)
        return;
    m_platform.message(lists[n]->window(), Platform::MessageKind::Warning, text);
}

void DirectoryPanel::prefix_search(int n)
{
    const QString typed = prefix_fields[n]->text();
    if (typed.isEmpty())
        return;
    lists[n]->setCurrentIndex(int(quarbel::prefix_search(rows(n), typed)));
    m_searchMark = true;
    list_click(n);
    // Whatever the pick did, the mark ends with it.
    m_searchMark = false;
}

void DirectoryPanel::close_up(int n)
{
    if (lists[n]->currentIndex() < 0 && lists[n]->count() > 0
        && rows(n)[0].startsWith(u'['))
        lists[n]->setCurrentIndex(0);
}

} // namespace quarbel
