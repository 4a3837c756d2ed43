// SPDX-License-Identifier: GPL-3.0-or-later
// N1MM family broadcasts as the follower reads them: a refusal or a message
// whose call and grid can be shown and looked up as they are.

#include "fuzz_support.h"

#include "formats/follow_messages.h"

using namespace quarbel;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::Input in(data, size);
    const QByteArray datagram = in.rest_bytes();
    const FollowRead read = read_n1mm_broadcast(datagram);
    if (datagram.size() > maximum_follow_datagram)
        fuzz::require(read.refusal == FollowRefusal::Oversize, "an oversized datagram read");
    if (!read.ok()) {
        fuzz::require(read.message == FollowMessage{}, "a refused datagram left a message");
        return 0;
    }
    const FollowMessage &m = read.message;
    fuzz::require(m.call.size() <= maximum_follow_field && fuzz::printable(m.call), "call unfit to show");
    fuzz::require(m.grid.size() <= maximum_follow_field && fuzz::printable(m.grid), "grid unfit to show");
    fuzz::require(m.id.isEmpty(), "a sender's id from a format that has none");
    if (m.kind == FollowMessage::Other)
        fuzz::require(m.call.isEmpty() && m.grid.isEmpty(), "a station from another broadcast");
    else
        fuzz::require(m.kind == FollowMessage::Logged || m.kind == FollowMessage::Lookup, "a kind this format has not");
    return 0;
}
