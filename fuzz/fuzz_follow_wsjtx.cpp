// SPDX-License-Identifier: GPL-3.0-or-later
// WSJT-X family datagrams as the follower reads them: a refusal or a message
// whose call and grid can be shown and looked up as they are.

#include "fuzz_support.h"

#include "formats/follow_messages.h"

using namespace quarbel;

namespace {
void check(const FollowRead &read, const QByteArray &datagram)
{
    if (datagram.size() > maximum_follow_datagram)
        fuzz::require(read.refusal == FollowRefusal::Oversize, "an oversized datagram read");
    if (!read.ok()) {
        fuzz::require(read.message == FollowMessage{}, "a refused datagram left a message");
        return;
    }
    const FollowMessage &m = read.message;
    fuzz::require(m.call.size() <= maximum_follow_field && fuzz::printable(m.call), "call unfit to show");
    fuzz::require(m.grid.size() <= maximum_follow_field && fuzz::printable(m.grid), "grid unfit to show");
    fuzz::require(m.id.size() <= maximum_follow_field && fuzz::printable(m.id), "sender unfit to show");
    fuzz::require(m.call == m.call.trimmed() && m.grid == m.grid.trimmed(), "untrimmed field");
    if (m.kind != FollowMessage::Status && m.kind != FollowMessage::Logged)
        fuzz::require(m.call.isEmpty() && m.grid.isEmpty(), "a station from a message that has none");
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::Input in(data, size);
    const uint8_t shape = in.byte();
    QByteArray datagram = in.rest_bytes();
    // Most inputs get the format's header, so that the fields behind it are reached.
    if (shape & 1) {
        const char head[] = {char(0xad), char(0xbc), char(0xcb), char(0xda), 0, 0, 0, char(1 + (shape >> 1) % 3)};
        datagram.prepend(QByteArray(head, sizeof head));
    }
    check(read_wsjtx_message(datagram), datagram);
    return 0;
}
