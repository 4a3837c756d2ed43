#include "directory/directory_panel.h"

#include <QGroupBox>

void DirectoryList::hidePopup()
{
    QComboBox::hidePopup();
    emit closedUp();
}

DirectoryPanel::DirectoryPanel(ModuleState &state, Platform &platform, QGroupBox *box)
    : QObject(box), m_state(state), m_platform(platform)
{
    static const char *const listNames[4] = {"ComboBoxListDX", "ComboBoxPerso1", "ComboBoxPerso2",
                                             "ComboBoxPerso3"};
    static const char *const titleNames[4] = {"Label1", "LabelPerso1", "LabelPerso2", "LabelPerso3"};
    static const char *const titleTexts[4] = {"DXCC", "LIST 1", "LIST 2", "LIST 3"};
    static const char *const fieldNames[4] = {"EditDXCC", "EditList1", "Editlist2", "EditList3"};
    static const char *const prefixLabelNames[4] = {"Label2", "Label3", "Label4", "Label5"};

    QFont listFont(QStringLiteral("Arial"));
    listFont.setPointSize(8);
    listFont.setBold(true);
    const int top = 56;
    const int step = 43;
    for (int n = 0; n < 4; ++n) {
        const int y = top + n * step;
        title_labels[n] = new QLabel(QLatin1String(titleTexts[n]), box);
        title_labels[n]->setObjectName(QLatin1String(titleNames[n]));
        title_labels[n]->setGeometry(8, y, 200, 14);
        prefix_labels[n] = new QLabel(QStringLiteral("Prefix"), box);
        prefix_labels[n]->setObjectName(QLatin1String(prefixLabelNames[n]));
        prefix_labels[n]->setGeometry(222, y, 57, 14);

        lists[n] = new DirectoryList(box);
        lists[n]->setObjectName(QLatin1String(listNames[n]));
        lists[n]->setGeometry(8, y + 15, 209, 22);
        lists[n]->setEditable(false);
        lists[n]->setMaxVisibleItems(15);
        lists[n]->setFont(listFont);
        lists[n]->setToolTipDuration(4000);

        prefix_fields[n] = new ChangeEdit(box);
        prefix_fields[n]->setObjectName(QLatin1String(fieldNames[n]));
        prefix_fields[n]->setGeometry(222, y + 15, 57, 22);
    }
    // Keyboard order: each list, then its prefix field.
    for (int n = 0; n < 4; ++n) {
        QWidget::setTabOrder(lists[n], prefix_fields[n]);
        if (n < 3)
            QWidget::setTabOrder(prefix_fields[n], lists[n + 1]);
    }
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

void DirectoryPanel::prepare_builtin_directory() {}
void DirectoryPanel::select_first_rows() {}
void DirectoryPanel::load_list_file(int) {}
void DirectoryPanel::MenuListe_click() {}
void DirectoryPanel::ListePerso_click() {}
