// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "link/link_transport.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <memory>

namespace quarbel {

// The service name of an executable: its file name without the folder, cut
// before the first dot ("/opt/q/Quarbel.x86_64.bin" gives "Quarbel").
QString service_name_for(const QString &executable_path);

// The message of a start that did not listen, in the language of `texts`:
// a missing runtime folder is told in it, other messages as they came.
QString start_message(const LinkStart &start, const LinkTexts &texts);

// The program's side of the server: it publishes item texts and follows the
// conversations with one flag. The flag is set by any conversation opening
// and cleared by any closing: with two clients connected, the first that
// leaves clears it although the second is still there.
class LinkServer : public QObject {
    Q_OBJECT
public:
    LinkServer(ServiceDescription description, std::unique_ptr<LinkTransport> transport,
               QObject *parent = nullptr);
    // The usual server: a local socket in the user's runtime folder.
    // `runtime_folder` empty means the desktop's own runtime folder.
    explicit LinkServer(ServiceDescription description, const QString &runtime_folder = {},
                        QObject *parent = nullptr);
    ~LinkServer() override;

    LinkStart start();
    const LinkStart &start_result() const { return m_start; }
    const ServiceDescription &description() const { return m_description; }

    // Sets the text of an item (the first item when none is named).
    void publish_text(const QString &item, const QString &text);
    void publish_text(const QString &text);
    // The value rounded to a whole number, a half going to the even neighbour.
    void publish(long double value);
    void publish(const QString &item, long double value);

    // Last text set for the item, empty before the first publication.
    QString item_text(const QString &item) const;
    bool conversation_open() const { return m_conversation_open; }

    LinkTransport *transport() const { return m_transport.get(); }

signals:
    void DataOpen();
    void DataClose();

private:
    ServiceDescription m_description;
    std::unique_ptr<LinkTransport> m_transport;
    LinkStart m_start;
    bool m_conversation_open = false;
    QHash<QString, QString> m_texts;
};

} // namespace quarbel
