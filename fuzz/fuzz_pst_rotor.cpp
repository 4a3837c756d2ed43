// SPDX-License-Identifier: GPL-3.0-or-later
// PstRotator command datagrams from another program, as Pivotrak's listener reads them;
// the datagram its own link sends reads back to the azimuth it carries.

#include "fuzz_support.h"

#include "pivotrak/rotor_listener.h"
#include "pivotrak/udp_link.h"

using namespace quarbel;

// Makes two separate checks on one input: the leading bytes give an azimuth for the link's own
// datagram, and the rest is read as a foreign one. A refusal of the foreign datagram does not skip
// the other check.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz::Input in(data, size);
    // The remainder covers 0 to 360 with both ends, so 360 stays distinct from 0; a raw 361 wraps
    // to 0.
    const int azimuth = in.raw<uint16_t>() % 361;
    const QByteArray datagram = in.rest_bytes();

    const std::optional<RotorRequest> request = read_pst_request(datagram);
    if (datagram.size() > maximum_rotor_datagram)
        fuzz::require(!request, "an oversized datagram read");
    if (request) {
        // This range test relies on Nothing and Position being the lowest and highest kinds in the
        // enumeration.
        fuzz::require(request->kind >= RotorRequest::Nothing && request->kind <= RotorRequest::Position,
                      "a request of no kind");
        if (request->kind == RotorRequest::Turn)
            fuzz::require(request->azimuth >= 0 && request->azimuth <= 360, "azimuth out of 0..360");
        else
            fuzz::require(request->azimuth == 0, "an azimuth with no turn");
        fuzz::require(request->rotor.size() <= 64 && fuzz::printable(request->rotor), "rotor name unfit to answer");
    }

    const std::optional<RotorRequest> own = read_pst_request(pst_datagram(azimuth));
    fuzz::require(own && own->kind == RotorRequest::Turn && own->azimuth == azimuth,
                  "the link's own datagram does not read back");
    return 0;
}
