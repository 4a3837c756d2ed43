// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/state.h"
#include "desktop/platform.h"
#include "formats/cty.h"
#include "formats/textfile.h"

#include <QMainWindow>
#include <functional>
#include <memory>
#include <optional>

class QTranslator;

class QAction;
class QGroupBox;
class QLabel;
class QMenu;
class QPushButton;
class QTimer;

namespace quarbel {

struct LanguageTexts;
class BeamPanel;
class CallField;
class TFormHelp;
class DirectoryPanel;
class DxPanel;
class FollowControl;
struct FollowedStation;
class TEdit;
class TFormConv;
class TFormInfo;
class TFormInit;
class TFormMap;
class LinkServer;
class RotatorLauncher;

// The main window: owns the program's state, builds the panels at their
// places, hands each the slices of the state it uses and wires the calls
// between them.
class TForm1 : public QMainWindow {
    Q_OBJECT
public:
    // programDirectory: where the executable lies (the configuration file is
    // kept there, or in the user's configuration folder when it cannot be
    // written).
    TForm1(Platform &platform, const QString &programDirectory, QWidget *parent = nullptr);
    // With the azimuth server the program publishes to (none: the azimuth
    // stays in the window).
    TForm1(Platform &platform, const QString &programDirectory, LinkServer *link,
           QWidget *parent = nullptr);
    ~TForm1() override;

    ProgramState &state() { return m_state; }
    // A client holds a conversation with the azimuth server (none: no server).
    bool conversation_open() const;
    DxPanel *dx_panel() const { return m_dx; }
    CallField *call_field() const { return m_call; }
    BeamPanel *beam_panel() const { return m_beam; }
    DirectoryPanel *directory_panel() const { return m_directory; }
    TFormInit *init_dialog() const { return m_init; }
    // The converter and About windows, made when first asked for (by the
    // menu or here): they are not needed for the window's first frame.
    TFormConv *converter();
    // The map window, made when the menu first opens it.
    TFormMap *map_window() const { return m_map; }
    TFormInfo *info_dialog();
    // The program's own help window; null until the desktop first failed to
    // open the help page.
    TFormHelp *help_window() const { return m_help; }
    RotatorLauncher *launcher() const { return m_launcher; }
    LinkServer *link() const { return m_link; }
    // The Follow menu, its dialog and what it follows.
    FollowControl *follow_control() const { return m_follow; }

    void FormCreate();
    void FormShow();
    void FormActivate();
    void MenuQuitterClick();
    void MenuInitClick();
    void MenuTimeLocalClick();
    void MenuTimeUTCClick();
    void MenuEnglishClick();
    void MenuFrancaisClick();
    void menuconvertClick();
    void MenuMapClick();
    // The map shows the stations the window shows now.
    void update_map();
    void MenuAideClick();
    void MenuAProposClick();
    void TimerSecondeTimer();
    void save_configuration();
    void update_status_line();
    // The line of what is followed: shown while something is, with the age
    // of the last station.
    void update_follow_line();
    // A new DX station from the program followed, entered as the user would.
    void follow_station(const FollowedStation &station);
    // Says why the azimuth server is not serving; nothing when it serves.
    void tell_link_start();
    // A termination signal (the end of the session, a kill): `count` of them
    // since the last call. The settings are saved at once; the program then
    // ends, unless a client holds a conversation and this is the first
    // signal, which the close guard answers as it answers a close.
    void termination_signalled(int count);

    QAction *MenuQuitter, *MenuInit, *MenuListe1, *Menuliste2, *MenuListe3, *MenuTimeLocal,
        *MenuTimeUTC, *MenuKm, *MenuMile, *MenuPivotrak, *MenuEnglish, *MenuFrancais, *MenuAide,
        *MenuAPropos, *menuconvert, *MenuMap;
    QMenu *MenuListe, *MenuTime, *MenuUnit, *MenuLangue, *MenuHelp;
    QGroupBox *GroupBoxDX;
    QLabel *LabelEtatLocal;
    QLabel *LabelFollow;
    QLabel *LabelTitre;
    TEdit *EditDate;
    TEdit *EditTime;
    QLabel *LabelZ;
    QPushButton *BitBtnPivotrak;
    QTimer *TimerSeconde;

protected:
    bool event(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void build_menu();
    void build_layout();
    void wire_panels();
    static void make_dialog_window(QWidget *dialog);
    void set_clock_colour(const QColor &colour);
    void apply_language(Language language);
    // The help page of `language` in the program's own window, at the
    // heading whose id is `section` when one is given.
    void show_help_window(Language language, const QString &section = QString());
    // A link the desktop could not open: a help page in the program's own
    // window, any other address in a box that gives it to copy.
    void link_not_opened(const QString &address);
    // Qt's own texts (standard buttons, file and print dialogs) in `language`,
    // from Qt's installed translations; English where they are missing.
    void apply_qt_language(Language language);
    // The texts of the language the state holds (the settings' before the
    // first activation).
    const LanguageTexts &texts() const;
    // The language the window shows: English until the first activation
    // applies the state's.
    Language shown_language() const;
    const LanguageTexts &shown_texts() const;
    // Writes the settings file; false when it could not be written.
    bool write_settings();
    // The close guard's warning; one box at a time.
    void warn_conversation_open();
    // The country file read, to the call field; nothing until it is there.
    void use_country_file();

    Platform &m_platform;
    LinkServer *m_link = nullptr;
    RotatorLauncher *m_launcher = nullptr;
    FollowControl *m_follow = nullptr;
    // The client area's height without and with the follow line.
    int m_areaHeight = 0;
    int m_areaHeightFollowing = 0;
    ProgramState m_state;
    TextEncoding m_configurationEncoding = TextEncoding::Plain8Bit;
    DxPanel *m_dx = nullptr;
    CallField *m_call = nullptr;
    BeamPanel *m_beam = nullptr;
    DirectoryPanel *m_directory = nullptr;
    TFormInit *m_init = nullptr;
    TFormConv *m_conv = nullptr;
    TFormMap *m_map = nullptr;
    // The azimuth was last set by hand: the map draws it without a DX station.
    bool m_handAzimuth = false;
    TFormInfo *m_info = nullptr;
    TFormHelp *m_help = nullptr;
    // What the About window shows, kept for when it is made.
    QString m_aboutTitle;
    QString m_aboutUrl;
    // A language has been applied to the window (at its first activation);
    // before it, the windows show the texts they were built with.
    bool m_languageApplied = false;
    // Qt's French texts, loaded at the first switch to French; installed in
    // the application while French is ticked.
    std::unique_ptr<QTranslator> m_qtFrench;
    bool m_qtFrenchLoaded = false;
    bool m_qtFrenchInstalled = false;
    bool m_shown = false;
    // The first frame is painted: a country file read from now on is used
    // at once. Until then it waits here, so that nothing it takes delays
    // that frame.
    bool m_painted = false;
    std::optional<CountryFileChoice> m_countries;
    // Termination signals heard so far; the window then closes without the
    // guard or another save.
    int m_terminations = 0;
    bool m_ending = false;
    bool m_guardShown = false;
};

} // namespace quarbel
