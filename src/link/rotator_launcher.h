// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "desktop/platform.h"
#include "core/state.h"

#include <QFrame>
#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace quarbel {

struct LanguageTexts;
class TLabelUrl;

// The launcher of the rotator program: the start command of the menu and of
// the button, and the path panel (PanelPivotrak) where its executable is
// given. The panel lies over the DX group, hidden until a start command
// needs a path or the button is pressed with the right mouse button.
class RotatorLauncher : public QFrame {
    Q_OBJECT
public:
    // Writes the launcher's state.
    RotatorLauncher(LauncherState &state, Platform &platform, QWidget *parent = nullptr);

    // After a start: publishes the current azimuth again, for the program
    // just started, when there is one (set by the main window).
    std::function<void()> publish_current_azimuth;
    // Whether a client holds a conversation with the azimuth server (set by
    // the main window; unset: none).
    std::function<bool()> conversation_open;

    // The start command from the menu and from the button; they differ only
    // in where the keyboard focus goes when the panel opens.
    void MenuPivotrakClick();
    void BitBtnPivotrakClick();
    // A press of a mouse button on the start button; the right one opens the panel.
    void BitBtnPivotrakMouseDown(Qt::MouseButton button);
    void ButtonParcourirPivotrakClick();
    void ButtonOKPivotrakClick();
    void ButtonAnnulerClick();

    // Sends the right-button presses of `button` to BitBtnPivotrakMouseDown.
    void watch_start_button(QWidget *button);

    // The panel's texts in the interface language.
    void set_texts(const LanguageTexts &texts);

    // Window title by which a running rotator program is recognised.
    static QString window_title() { return QStringLiteral("Pivotrak"); }
    QString already_running_text() const;
    QString start_failed_text() const;

    QLabel *StaticTextPivotrakPath;
    QLineEdit *EditPivotrakpath;
    QPushButton *ButtonParcourirPivotrak;
    QPushButton *ButtonOKPivotrak;
    QPushButton *ButtonAnnuler;
    QFrame *PanelLien;
    QLabel *LabelPivotrak;
    TLabelUrl *LabelUrlNorvo;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void start_command(bool from_button);
    void open_panel();

    LauncherState &m_state;
    Platform &m_platform;
    const LanguageTexts *m_texts;
    QWidget *m_startButton = nullptr;
};

} // namespace quarbel
