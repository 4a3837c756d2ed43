// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "desktop/platform.h"
#include "link/azimuth_client.h"
#include "link/link_server.h"
#include "pivotrak/hamlib_link.h"
#include "pivotrak/settings.h"
#include "pivotrak/target_gate.h"

#include <QElapsedTimer>
#include <QMainWindow>
#include <QTime>
#include <QTimer>
#include <memory>

class QLabel;
class QMenu;
class QMessageBox;
class QPushButton;

namespace quarbel {

class HeadingDial;
class RotatorLink;
class TFormHelp;

// Pivotrak's window: follows the azimuth of one server and turns the rotator
// to it through the link of the settings.
class PivotrakWindow : public QMainWindow {
    Q_OBJECT
public:
    // programFolder: where the settings file lives when it can be written;
    // service: the name under which the rotator's heading is served.
    explicit PivotrakWindow(const QString &programFolder, const QString &service = QStringLiteral("Pivotrak"),
                            QWidget *parent = nullptr);
    ~PivotrakWindow() override;

    const PivotrakSettings &settings() const { return m_settings; }
    QString settings_path() const { return m_location.path; }
    AzimuthClient &client() { return m_client; }
    RotatorLink *link() const { return m_link.get(); }
    LinkServer &heading_server() { return m_heading_server; }
    // The item that carries the rotator's reported heading.
    static inline const QString heading_item = QStringLiteral("Heading");
    // Replaces the settings as the dialog's OK does.
    void apply_settings(const PivotrakSettings &settings);
    // The listener for other programs' commands in that format, null while it is off.
    RotorListener *listener(RotorListener::Format format) const
    {
        return (format == RotorListener::N1mm ? m_n1mm_listener : m_pst_listener).get();
    }
    // What the window asks of the desktop (the help page): the desktop itself
    // unless a test sets another.
    void set_platform(Platform *platform) { m_platform = platform; }
    // The help page in a window of the program's own, made the first time
    // the desktop could not open it; null before.
    TFormHelp *help_window() const { return m_help; }

public slots:
    // Once a second: the rotator's position asked for.
    void tick();
    // Fills the Server menu from the running services.
    void refresh_server_menu();
    void open_settings();
    // This program's section of the help page, in the window's language.
    void open_help();
    void open_about();
    // Enter or "Turn now": the target that waits to settle goes at once,
    // though never sooner than the settle time after the one before it.
    void turn_now();

private:
    void follow(const QString &service);
    void make_link();
    void save();
    // The settings file's trouble and the server's, under the buttons.
    void show_message();
    void fit_height();
    // Hamlib's name for the link's model, once the list is there.
    void name_link_model();
    void show_server();
    void show_link();
    void target_received(int azimuth);
    // Offers a target from any source to the gate, and shows it; at_once for
    // a command that asks for it (a logger's turn, Resume, a new link).
    void aim(int azimuth, bool at_once = false);
    void make_listeners();
    void listener_request(RotorListener::Format format, const RotorRequest &request, const QString &from);
    // The listeners' refused datagrams, in the tool tip of the source line.
    void show_refused();
    // The azimuth followed: a logger's command until the server's next one.
    std::optional<int> current_target() const;
    // Hands the target on to the link once it is due, and waits for the next.
    void hand_on();
    void schedule_target();
    // The Target line: the azimuth followed, or why none is.
    void show_target();
    void show_turning();
    void resume();
    void position_reported(double azimuth);
    // While the link is down: the last reading shown as old, none served.
    void show_stale_position();

    SettingsLocation m_location;
    PivotrakSettings m_settings;
    AzimuthClient m_client;
    LinkServer m_heading_server;
    std::optional<double> m_published_heading;
    // The rotator's position as last read on this link, and when.
    std::optional<double> m_last_read;
    QTime m_last_read_time;
    QString m_server_message;  // why the heading is not served, empty when it is
    QString m_settings_message;  // why the settings were not read or saved, empty when they were
    QString m_backup_path;       // where the refused settings file goes at the first save
    std::unique_ptr<RotatorLink> m_link;
    std::unique_ptr<RotorListener> m_n1mm_listener;
    std::unique_ptr<RotorListener> m_pst_listener;
    // A listener's target, which holds until the server publishes again.
    std::optional<int> m_override;
    QString m_listen_message;  // why a listener does not listen, empty when all do
    QList<HamlibModel> m_models;
    bool m_models_loaded = false;
    QTimer m_tick;
    // After Stop or Park the rotator stays where it is until Resume.
    enum class Hold { Following, Stopped, Parking, Parked };
    Hold m_hold = Hold::Following;
    QtPlatform m_desktop;
    Platform *m_platform = &m_desktop;
    TFormHelp *m_help = nullptr;
    // Between the targets and the rotator.
    TargetGate m_gate;
    QElapsedTimer m_clock;
    QTimer m_settle;
    RotatorLink::Handed m_handed = RotatorLink::Handed::Sent;

    QMenu *m_server_menu = nullptr;
    QLabel *m_server = nullptr;
    QLabel *m_server_state = nullptr;
    QLabel *m_target = nullptr;
    QLabel *m_source = nullptr;
    QLabel *m_position = nullptr;
    QLabel *m_link_label = nullptr;
    QLabel *m_link_state = nullptr;
    QLabel *m_message = nullptr;
    QPushButton *m_stop = nullptr;
    QPushButton *m_park = nullptr;
    QPushButton *m_resume = nullptr;
    QPushButton *m_turn = nullptr;
    QLabel *m_turning = nullptr;
    HeadingDial *m_dial = nullptr;
};

} // namespace quarbel
