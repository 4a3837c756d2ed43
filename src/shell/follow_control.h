// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/language.h"
#include "core/state.h"
#include "link/follower.h"

#include <QDialog>
#include <QObject>
#include <QTimer>
#include <memory>

class QAction;
class QActionGroup;
class QDialogButtonBox;
class QLabel;
class QLineEdit;
class QMenu;
class QSpinBox;

namespace quarbel {

// The settings dialog of the Follow menu: the port and group of each kind of
// program, and the interface groups are joined on. OK keeps what it shows
// only when every group and the interface can be used.
class FollowDialog : public QDialog {
    Q_OBJECT
public:
    explicit FollowDialog(QWidget *parent = nullptr);

    void set_texts(const LanguageTexts &texts);
    void show_settings(const FollowSettings &settings);
    // The settings shown, with the choice of program left as `base` has it.
    FollowSettings settings(const FollowSettings &base) const;
    // Why OK is refused, empty when it is not.
    QString problem() const;

    QSpinBox *SpinWsjtxPort, *SpinLoggerPort;
    QLineEdit *EditWsjtxGroup, *EditLoggerGroup, *EditInterface;
    QLabel *LabelProblem;
    QDialogButtonBox *Buttons;

    void accept() override;

private:
    QLabel *m_wsjtxTitle, *m_loggerTitle, *m_wsjtxPort, *m_loggerPort, *m_wsjtxGroup, *m_loggerGroup,
        *m_interface, *m_hint;
    const LanguageTexts *m_texts;
};

// The Follow menu and what it follows: one follower at a time, made anew
// when the choice or the addresses change, and the text of the window's
// line about it.
class FollowControl : public QObject {
    Q_OBJECT
public:
    // Writes the settings; the caller puts the menu in its menu bar.
    FollowControl(FollowSettings &settings, QWidget *window);
    ~FollowControl() override;

    QMenu *menu() const { return m_menu; }
    FollowDialog *dialog() const { return m_dialog; }
    Follower *follower() const { return m_follower.get(); }
    QAction *MenuFollowOff, *MenuFollowWsjtx, *MenuFollowLogger, *MenuFollowSettings;

    void set_texts(const LanguageTexts &texts);
    // Starts following what the settings name (at start-up, after reading them).
    void apply_settings();
    // The line of the window: empty while nothing is followed. A station
    // that could not be placed says so (`unplaced`).
    QString line_text() const;
    QString line_tool_tip() const;
    bool line_is_problem() const;
    // The last station received could not be placed: no country file.
    void set_unplaced(bool unplaced) { m_unplaced = unplaced; }

signals:
    // A station other than the last, from the program followed.
    void station(const quarbel::FollowedStation &station);
    // The line's text may have changed (not the age, which the clock's tick asks).
    void line_changed();

private:
    void choose(FollowSettings::Source source);
    void open_dialog();
    void check_marks();
    // The program's name as the line gives it ("WSJT-X", "JTDX", "Logger").
    QString followed_name() const;
    void report_refused();

    FollowSettings &m_settings;
    QWidget *m_window;
    QMenu *m_menu;
    FollowDialog *m_dialog;
    std::unique_ptr<Follower> m_follower;
    const LanguageTexts *m_texts;
    bool m_unplaced = false;
    // The refused datagrams are also said on the standard error, where the
    // session's log keeps them: at once, then at most once in this time, so
    // that a flood does not fill the log.
    static constexpr int refused_report_ms = 10000;
    QTimer m_refusedQuiet;
    bool m_refusedUnsaid = false;
};

} // namespace quarbel
