// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "pivotrak/settings.h"

#include <QDialog>
#include <optional>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QSpinBox;
class QStackedWidget;

namespace quarbel {

// Picks the rotator link and its port, and how the rotator turns.
class SettingsDialog : public QDialog {
    Q_OBJECT
public:
    explicit SettingsDialog(const PivotrakSettings &settings, QWidget *parent = nullptr);

    // The settings with the dialog's choices; valid after accept().
    PivotrakSettings settings() const { return m_settings; }
    // Fills the model list (Hamlib's answer arrives after the dialog opens).
    void set_models(const QList<HamlibModel> &models);
    bool models_loaded() const { return m_models_loaded; }

    void accept() override;

private:
    void link_picked();
    void model_picked();
    std::optional<HamlibModel> picked_model() const;

    PivotrakSettings m_settings;
    QList<HamlibModel> m_models;
    bool m_models_loaded = false;
    QComboBox *m_link = nullptr;
    QStackedWidget *m_pages = nullptr;
    QComboBox *m_model = nullptr;
    QLabel *m_port_label = nullptr;
    QLineEdit *m_port = nullptr;
    QComboBox *m_speed = nullptr;
    QLineEdit *m_pst_host = nullptr;
    QSpinBox *m_pst_port = nullptr;
    QLineEdit *m_n1mm_host = nullptr;
    QSpinBox *m_n1mm_port = nullptr;
    QLineEdit *m_n1mm_rotor = nullptr;
    // Other programs' commands: [0] N1MM, [1] PstRotator.
    struct ListenRow {
        QCheckBox *on = nullptr;
        QLineEdit *address = nullptr;
        QSpinBox *port = nullptr;
        QSpinBox *reply_port = nullptr;
    };
    ListenRow m_listen[2];
    QDoubleSpinBox *m_settle = nullptr;
    double m_settle_shown = 0;  // as the box showed the settings' time
    QSpinBox *m_offset = nullptr;
    QSpinBox *m_dead_band = nullptr;
    QLabel *m_message = nullptr;
    // The kind of port the field shows (unknown until the models are there),
    // and the text last typed for the other kind: [0] serial, [1] network.
    std::optional<bool> m_port_is_network;
    QString m_port_text[2];
};

// Reads "host:port" with a port from 1 to 65535; false when it is not that.
bool read_host_port(const QString &text, QString *host = nullptr, int *port = nullptr);

} // namespace quarbel
