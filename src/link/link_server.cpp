// SPDX-License-Identifier: GPL-3.0-or-later
#include "link/link_server.h"

#include "geodesy/numbers.h"
#include "link/local_socket_transport.h"

#include <QFileInfo>

namespace quarbel {

QString service_name_for(const QString &executable_path)
{
    const QString name = QFileInfo(executable_path).fileName();
    const qsizetype dot = name.indexOf(QLatin1Char('.'));
    return dot < 0 ? name : name.left(dot);
}

QString start_message(const LinkStart &start, const LinkTexts &texts)
{
    if (start.no_runtime_folder())
        return texts.not_started.arg(no_runtime_folder_text(start.runtime_folder, texts));
    return start.message;
}

LinkServer::LinkServer(ServiceDescription description, std::unique_ptr<LinkTransport> transport,
                       QObject *parent)
    : QObject(parent), m_description(std::move(description)), m_transport(std::move(transport))
{
    connect(m_transport.get(), &LinkTransport::conversation_opened, this, [this] {
        m_conversation_open = true;
        emit DataOpen();
    });
    connect(m_transport.get(), &LinkTransport::conversation_closed, this, [this] {
        m_conversation_open = false;
        emit DataClose();
    });
}

LinkServer::LinkServer(ServiceDescription description, const QString &runtime_folder,
                       QObject *parent)
    : LinkServer(description, std::make_unique<LocalSocketTransport>(description, runtime_folder),
                 parent)
{
}

LinkServer::~LinkServer()
{
    // The end of the program is no closing of a conversation.
    m_transport->disconnect(this);
}

LinkStart LinkServer::start()
{
    m_start = m_transport->start();
    return m_start;
}

void LinkServer::publish_text(const QString &item, const QString &text)
{
    m_texts.insert(item, text);
    m_transport->set_item_text(item, text.toLatin1());
}

void LinkServer::publish_text(const QString &text)
{
    publish_text(m_description.items.value(0), text);
}

void LinkServer::publish(long double value)
{
    publish_text(rounded_integer_text(value));
}

void LinkServer::publish(const QString &item, long double value)
{
    publish_text(item, rounded_integer_text(value));
}

QString LinkServer::item_text(const QString &item) const
{
    return m_texts.value(item);
}

} // namespace quarbel
