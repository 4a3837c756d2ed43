// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "link/runtime_folder.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>

namespace quarbel {

// What a program serves: its service name, the one topic a client opens a
// conversation on, and the items it publishes (plain text only).
struct ServiceDescription {
    QString service;   // "Quarbel"
    QString topic;     // "Data"
    QStringList items; // {"Azimuth"}
};

// How the start of the server went. Anything but Listening leaves the
// program running without a server; `message` says why, for the user.
struct LinkStart {
    enum class Outcome {
        Listening,       // serving at `address`
        FolderRefused,   // the service folder is not private to this user
        OtherCopy,       // another live copy already serves this service
        Failed,          // no runtime folder, a path in the way, a system error
    };
    Outcome outcome = Outcome::Failed;
    QString address;     // the socket path, also when refused
    QString message;     // empty when listening
    // The runtime folder looked for when none was named; without one the
    // outcome is Failed and its problems say why.
    RuntimeFolder runtime_folder;
    bool no_runtime_folder() const { return !runtime_folder.found() && !runtime_folder.problems.isEmpty(); }
    bool listening() const { return outcome == Outcome::Listening; }
};

// The carrier of conversations. The program sets item texts and hears when
// conversations on its topic open and close; requests and advise links are
// answered by the transport from the texts it holds, so the program is never
// asked anything by a client.
class LinkTransport : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~LinkTransport() override = default;

    virtual LinkStart start() = 0;
    // Replaces the item's text and notifies every advise link on it, also
    // when the text is unchanged.
    virtual void set_item_text(const QString &item, const QByteArray &text) = 0;

signals:
    void conversation_opened();
    void conversation_closed();
};

} // namespace quarbel
