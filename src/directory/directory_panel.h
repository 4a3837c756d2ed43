#pragma once

#include "shell/edit.h"
#include "shell/module_state.h"
#include "shell/platform.h"

#include <QComboBox>
#include <QLabel>
#include <QObject>
#include <functional>

class DxPanel;
class QAction;
class QGroupBox;

// A drop-down list of directory rows (sorted by the program, not by Qt).
// hidePopup is where the close-up guard hooks in.
class DirectoryList : public QComboBox {
    Q_OBJECT
public:
    using QComboBox::QComboBox;
    void hidePopup() override;
signals:
    void closedUp();
};

// The four directory lists of the DX group with their title labels and prefix
// fields: list 0 the built-in directory, lists 1 to 3 the personal lists.
class DirectoryPanel : public QObject {
    Q_OBJECT
public:
    DirectoryPanel(ModuleState &state, Platform &platform, QGroupBox *box);

    // Each list back on its title line (row 0 when it begins with "["),
    // otherwise no row; its prefix field emptied. Starts no pick and no search.
    void reset_directory_selection();
    void reset_list(int n);

    // Wiring from the main window.
    void set_dx_panel(DxPanel *dx) { m_dx = dx; }
    void set_menu_items(QAction *list1, QAction *list2, QAction *list3);
    std::function<void()> long_path_click;  // the long-path button's handler

    // Start-up: the built-in rows sorted with their header selected; then
    // each personal list that shows nothing gets row 0 selected.
    void prepare_builtin_directory();
    void select_first_rows();
    // Loads personal list n (1..3) from entry n of list_paths.
    void load_list_file(int n);
    // The "My Lists" commands, for list current_list.
    void MenuListe_click();
    // The pick of the selected row of list current_list.
    void ListePerso_click();

    DirectoryList *lists[4];      // ComboBoxListDX, ComboBoxPerso1..3
    QLabel *title_labels[4];      // [0] is Label1 "DXCC"; 1..3 LabelPerso1..3
    ChangeEdit *prefix_fields[4]; // EditDXCC, EditList1, Editlist2, EditList3
    QLabel *prefix_labels[4];     // Label2..Label5 "Prefix"

private:
    DxPanel *m_dx = nullptr;
    QAction *m_menuItems[4] = {nullptr, nullptr, nullptr, nullptr};
    ModuleState &m_state;
    Platform &m_platform;
};
