// SPDX-License-Identifier: GPL-3.0-or-later
// A whole conversation against the real azimuth server: the input is what a
// client sends, cut into pieces with publications in between. Whatever it
// sends, every line that comes back is a known answer in ASCII ending in
// CR LF, and once the client has gone no conversation is left open.

#include "fuzz_support.h"

#include "link/link_server.h"
#include "link/local_socket_transport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLocalSocket>
#include <QTemporaryDir>

using namespace quarbel;

namespace {

struct World {
    int argc = 1;
    char arg0[8] = "fuzz";
    char *argv[2] = {arg0, nullptr};
    QCoreApplication app{argc, argv};
    QTemporaryDir runtime;
    LocalSocketTransport *transport = nullptr;
    LinkServer *server = nullptr;
    World()
    {
        auto owned = std::make_unique<LocalSocketTransport>(
            ServiceDescription{QStringLiteral("Quarbel"), QStringLiteral("Data"),
                               {QStringLiteral("Azimuth")}},
            runtime.path());
        transport = owned.get();
        server = new LinkServer(ServiceDescription{QStringLiteral("Quarbel"), QStringLiteral("Data"),
                                                   {QStringLiteral("Azimuth")}},
                                std::move(owned));
        if (!server->start().listening())
            fuzz::fail("server does not start");
    }
};

World &world()
{
    static World w;
    return w;
}

void spin(int ms)
{
    QElapsedTimer t;
    t.start();
    do
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    while (t.elapsed() < ms);
}

bool known_answer(const QByteArray &line)
{
    static const char *starts[] = {"OK ", "ERR ", "DATA ", "CHANGED "};
    if (line == "DATA Azimuth")
        return true;
    for (const char *s : starts)
        if (line.startsWith(s))
            return true;
    return false;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    World &w = world();
    fuzz::Input in(data, size);
    const QByteArray bytes = in.rest_bytes();

    QLocalSocket client;
    client.connectToServer(w.transport->address());
    if (!client.waitForConnected(1000))
        fuzz::fail("client cannot connect");
    // A byte 0x01 stands for "the program publishes now".
    int published = 0;
    for (const QByteArray &piece : bytes.split('\x01')) {
        client.write(piece);
        client.flush();
        spin(1);
        w.server->publish((published++ * 37) % 361);
    }
    spin(2);
    const QByteArray answers = client.readAll();
    client.disconnectFromServer();
    spin(2);

    for (const QByteArray &line : answers.split('\n')) {
        if (line.isEmpty())
            continue;
        fuzz::require(line.endsWith('\r'), "answer without CR LF");
        const QByteArray text = line.chopped(1);
        for (char c : text)
            fuzz::require(c >= 0x20 && c <= 0x7e, "answer not printable ASCII");
        fuzz::require(known_answer(text), "unknown answer");
    }
    QElapsedTimer t;
    t.start();
    while ((w.transport->client_count() > 0 || w.server->conversation_open()) && t.elapsed() < 1000)
        spin(1);
    fuzz::require(w.transport->client_count() == 0, "client not let go");
    fuzz::require(!w.server->conversation_open(), "conversation left open");
    return 0;
}
