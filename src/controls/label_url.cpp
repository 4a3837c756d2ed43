// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/label_url.h"

#include "desktop/platform.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QUrl>

namespace quarbel {

// Draws an address as a link and turns a mouse click on it into an attempt to open it. A press
// only sets m_pressed; the release decides whether it was a click and calls click(), which raises
// OnClick and then opens a local file as a page, whose failure may be reported later, or hands
// anything else to shell_open, which answers at once. Either failure ends in OpenFailed.
TLabelUrl::TLabelUrl(Platform &platform, QWidget *owner) : QLabel(owner), m_platform(platform)
{
    // An address is shown as it is, never read as markup.
    setTextFormat(Qt::PlainText);
    QPalette pal = palette();
    pal.setColor(QPalette::WindowText, Qt::blue);
    setPalette(pal);
    QFont f = font();
    f.setUnderline(true);
    setFont(f);
    setCursor(Qt::PointingHandCursor);
    setText(QStringLiteral("Http://"));
}

void TLabelUrl::SetUrl(const QString &address)
{
    m_url = address;
    setText(address);
    setToolTip(address);
}

void TLabelUrl::mousePressEvent(QMouseEvent *event)
{
    // Pressing another button while the left one is held cancels the pending click.
    m_pressed = event->button() == Qt::LeftButton;
    event->accept();
}

// A click is a left press and release on the label, as for a button.
void TLabelUrl::mouseReleaseEvent(QMouseEvent *event)
{
    const bool click_here = m_pressed && event->button() == Qt::LeftButton
                            && rect().contains(event->position().toPoint());
    m_pressed = false;
    event->accept();
    if (click_here)
        click();
}

void TLabelUrl::click()
{
    emit OnClick(this);
    // Read after OnClick, so a handler that calls SetUrl changes what opens. The copy lets a late
    // OpenFailed name this address even if the Url has changed since.
    const QString address = m_url;
    const QUrl url(address);
    if (url.isLocalFile()) {
        m_platform.open_page(url.toLocalFile(), url.fragment(QUrl::FullyDecoded), this,
                             [this, address] { emit OpenFailed(address); });
    } else if (!m_platform.shell_open(address)) {
        emit OpenFailed(address);
    }
}

void TLabelUrl::paintEvent(QPaintEvent *event)
{
    const QRect area = contentsRect();
    if (fontMetrics().horizontalAdvance(text()) <= area.width()) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter painter(this);
    // Only the drawing is shortened; text() stays whole, so the next paint measures the full
    // address again.
    const QString shown = fontMetrics().elidedText(text(), Qt::ElideMiddle, area.width());
    style()->drawItemText(&painter, area, QStyle::visualAlignment(layoutDirection(), alignment()),
                          palette(), isEnabled(), shown, foregroundRole());
}

} // namespace quarbel
