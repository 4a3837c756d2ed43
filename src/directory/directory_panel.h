// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "controls/edit.h"
#include "core/language.h"
#include "core/state.h"
#include "desktop/platform.h"
#include "formats/dx_line.h"

#include <QAbstractListModel>
#include <QComboBox>
#include <QLabel>
#include <QStringList>
#include <QWidget>

class QAction;

namespace quarbel {

class ColumnsDelegate;

// A drop-down list of directory rows (sorted by the program, not by Qt).
// hidePopup is where the close-up guard hooks in.
class DirectoryList : public QComboBox {
    Q_OBJECT
public:
    using QComboBox::QComboBox;
    // Rows drawn by `columns`, which the list measures before it opens.
    void set_columns(ColumnsDelegate *columns) { m_columns = columns; }
    ColumnsDelegate *columns() const { return m_columns; }
    // What the closed box shows of a row: its prefix and name.
    static QString closed_text(const QString &row);
    // The closed box's text as drawn: closed_text of the current row, cut
    // with an ellipsis where it is wider than the box's text area.
    QString painted_text() const;
    void showPopup() override;
    void hidePopup() override;
    // The row that was selected when the drop-down opened, once; -2 when the
    // last choice did not come through the drop-down.
    int take_index_at_popup();
signals:
    void closedUp();

protected:
    void paintEvent(QPaintEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    int m_indexAtPopup = -2;
    ColumnsDelegate *m_columns = nullptr;
    int m_measured = -1;  // revision of the rows last measured
};

// The rows of one directory list. The program works on the full text; the
// list shows at most kShownLength characters of a row, so that a line of a
// megabyte costs no more to draw than any other.
class DirectoryRows : public QAbstractListModel {
    Q_OBJECT
public:
    static constexpr qsizetype kShownLength = 256;

    using QAbstractListModel::QAbstractListModel;
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

    const QStringList &rows() const { return m_rows; }
    void set_rows(QStringList rows);
    // Counts the changes of the rows.
    int revision() const { return m_revision; }

private:
    QStringList m_rows;
    int m_revision = 0;
};

// The four directory lists of the DX group with their title labels and prefix
// fields: list 0 the built-in directory, lists 1 to 3 the personal lists.
// A picked row is read here and handed on as a value; the DX panel shows it.
class DirectoryPanel : public QWidget {
    Q_OBJECT
public:
    // Writes the list paths; reads whether the long path is on and the
    // program's folder (where the file dialog starts).
    DirectoryPanel(PersonalLists &paths, const BeamState &beam, const SettingsPaths &files,
                   Platform &platform, QWidget *parent = nullptr);

    // Each list back on its title line (row 0 when it begins with "["),
    // otherwise no row; its prefix field emptied. Starts no pick and no search.
    void reset_directory_selection();
    void reset_list(int n);

    // The "My Lists" menu items, which carry the titles of lists 1 to 3.
    void set_menu_items(QAction *list1, QAction *list2, QAction *list3);

    // Start-up: the built-in rows sorted with their header selected; then
    // each personal list that shows nothing gets row 0 selected.
    void prepare_builtin_directory();
    void select_first_rows();
    // Loads personal list n (1..3) from its entry of the list paths.
    void load_list_file(int n);
    // The "My Lists" command of list n (1..3): a file picked and loaded.
    void MenuListe_click(int n);
    // The pick of the selected row of list n.
    void ListePerso_click(int n);

    // A user's selection in list n: its pick.
    void ComboBoxListDXClick() { list_click(0); }
    void ComboBoxPerso1Click() { list_click(1); }
    void ComboBoxPerso2Click() { list_click(2); }
    void ComboBoxPerso3Click() { list_click(3); }
    // A change of a prefix field: the prefix search in its list.
    void EditDXCCChange() { prefix_search(0); }
    void EditList1Change() { prefix_search(1); }
    void Editlist2Change() { prefix_search(2); }
    void EditList3Change() { prefix_search(3); }
    // A drop-down closing with nothing selected goes back to its header.
    void ComboBoxListDXCloseUp() { close_up(0); }
    void ComboBoxPerso1CloseUp() { close_up(1); }
    void ComboBoxPerso2CloseUp() { close_up(2); }
    void ComboBoxPerso3CloseUp() { close_up(3); }

    // The full rows of list n, in list order.
    const QStringList &rows(int n) const { return m_rows[n]->rows(); }

    // The message of a list file that cannot be opened, from `texts`.
    void set_texts(const LanguageTexts &texts);
    // The keyboard goes to the built-in directory.
    void focus_builtin_list();
    // First and last widget of the panel in keyboard order.
    QWidget *tab_first() const;
    QWidget *tab_last() const;

signals:
    // A station row was picked and read; `reading` says how far it read.
    void dx_line_read(const DxLineReading &reading);
    // A pick while the long path is on: the long path goes off first.
    void long_path_off_wanted();

private:
    DirectoryList *lists[4];      // ComboBoxListDX, ComboBoxPerso1..3
    QLabel *title_labels[4];      // [0] is Label1 "DXCC"; 1..3 LabelPerso1..3
    ChangeEdit *prefix_fields[4]; // EditDXCC, EditList1, Editlist2, EditList3
    QLabel *prefix_labels[4];     // Label2..Label5 "Prefix"

    void list_click(int n);
    void prefix_search(int n);
    void close_up(int n);
    // Shows rows in list n; row 0 selected when `header`, else none.
    void show_rows(int n, QStringList rows, bool header);
    // Says which line of which file the picked row `index` of list n is and
    // why it gives no station; nothing when it gives one.
    void tell_unusable_row(int n, int index, const QString &row, const DxLineReading &reading);

    DirectoryRows *m_rows[4];
    // Set while a pick started by the prefix search runs: the prefix field
    // then keeps what the user typed.
    bool m_searchMark = false;
    QAction *m_menuItems[4] = {nullptr, nullptr, nullptr, nullptr};
    // Of each personal list: the file its rows came from and the line of
    // each row in it, in list order.
    QString m_listFiles[4];
    QList<qsizetype> m_lines[4];
    const LanguageTexts *m_texts = &english_texts();
    PersonalLists &m_paths;
    const BeamState &m_beam;
    const SettingsPaths &m_files;
    Platform &m_platform;
    QString m_fileOpenError = english_texts().file_open_error;
};

} // namespace quarbel
