// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLabel>
#include <QString>

namespace quarbel {

class Platform;

// A label that shows an address and opens it through the desktop when
// clicked: blue, underlined, with the hand pointer. The caption is always the
// address a click opens once SetUrl has run; before that it reads "Http://".
// A caption too wide for the label is drawn shortened in the middle, with the
// whole address in the tool tip. A page on this computer (a file:// address)
// is opened as a page, so that the desktop can say it could not show it;
// OpenFailed then tells the owner, who shows it another way.
class TLabelUrl : public QLabel {
    Q_OBJECT
public:
    explicit TLabelUrl(Platform &platform, QWidget *owner = nullptr);

    const QString &Url() const { return m_url; }
    // Url := address, then the caption := address. No check of any kind: an
    // empty address gives an empty caption and a click hands it on as it is.
    void SetUrl(const QString &address);

signals:
    // Raised first on a click, before the address is opened.
    void OnClick(QObject *sender);
    // Kept for users that bind it; nothing raises it.
    void OnUrlClick(QObject *sender);
    // The desktop could not open `address` (the Url clicked); for a page on
    // this computer this may come after the click has returned.
    void OpenFailed(const QString &address);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void click();

    Platform &m_platform;
    QString m_url;
    bool m_pressed = false;
};

} // namespace quarbel
