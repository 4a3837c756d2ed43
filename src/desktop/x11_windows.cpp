// SPDX-License-Identifier: GPL-3.0-or-later
#include "desktop/x11_windows.h"

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>
#include <vector>

namespace quarbel {

namespace {

// Asks an X server through xcb whether a window near the top of its tree has a given title.
// x11_window_exists opens its own connection, looks up the atoms, has candidate_windows gather the
// tree below each root, then compares the name properties of those windows with the title. Tree
// queries and property requests are sent in batches before their replies are read. xcb allocates
// each reply with malloc, hence the owning pointer that calls free.
template <typename T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

template <typename T>
Reply<T> reply(T *p)
{
    return Reply<T>(p, &std::free);
}

xcb_atom_t atom(xcb_connection_t *c, const char *name, int length)
{
    // The 1 is only_if_exists: a name the server does not know yields atom 0 instead of being
    // created there.
    auto r = reply(xcb_intern_atom_reply(c, xcb_intern_atom(c, 1, uint16_t(length), name), nullptr));
    return r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
}

// The windows a user would call top-level: the children of each root, and
// their children and grandchildren (a window manager's frame holds the
// program's window one or two levels down).
std::vector<xcb_window_t> candidate_windows(xcb_connection_t *c)
{
    std::vector<xcb_window_t> found;
    std::vector<xcb_window_t> level;
    for (auto it = xcb_setup_roots_iterator(xcb_get_setup(c)); it.rem; xcb_screen_next(&it))
        level.push_back(it.data->root);
    // Depth 0 finds the roots' children, 1 their children, 2 their grandchildren; the roots
    // themselves are never added to found.
    for (int depth = 0; depth < 3 && !level.empty(); ++depth) {
        std::vector<xcb_query_tree_cookie_t> cookies;
        cookies.reserve(level.size());
        for (xcb_window_t w : level)
            cookies.push_back(xcb_query_tree(c, w));
        std::vector<xcb_window_t> next;
        for (auto cookie : cookies) {
            // A window may be destroyed between the two requests; its query then has no reply and
            // it is skipped.
            auto tree = reply(xcb_query_tree_reply(c, cookie, nullptr));
            if (!tree)
                continue;
            const xcb_window_t *children = xcb_query_tree_children(tree.get());
            const int n = xcb_query_tree_children_length(tree.get());
            next.insert(next.end(), children, children + n);
        }
        found.insert(found.end(), next.begin(), next.end());
        level = std::move(next);
    }
    return found;
}

} // namespace

bool x11_window_exists(const QString &title, const QByteArray &display)
{
    // xcb takes an empty name to mean the DISPLAY variable, so it must not get that far.
    if (display.isEmpty())
        return false;
    int screen = 0;
    xcb_connection_t *c = xcb_connect(display.constData(), &screen);
    if (!c)
        return false;
    // xcb_connect returns an object even when connecting failed, and that too must be
    // disconnected, so the guard comes before the error check.
    const std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)> guard(c, &xcb_disconnect);
    if (xcb_connection_has_error(c))
        return false;

    const QByteArray utf8 = title.toUtf8();
    const QByteArray latin1 = title.toLatin1();
    const xcb_atom_t netWmName = atom(c, "_NET_WM_NAME", 12);
    const xcb_atom_t utf8String = atom(c, "UTF8_STRING", 11);

    const std::vector<xcb_window_t> windows = candidate_windows(c);
    // All questions first, then the answers: one round trip for the lot.
    const uint32_t longest = uint32_t(utf8.size() / 4 + 2);
    std::vector<xcb_get_property_cookie_t> net, plain;
    net.reserve(windows.size());
    plain.reserve(windows.size());
    for (xcb_window_t w : windows) {
        net.push_back(xcb_get_property(c, 0, w, netWmName, utf8String, 0, longest));
        plain.push_back(xcb_get_property(c, 0, w, XCB_ATOM_WM_NAME, XCB_GET_PROPERTY_TYPE_ANY, 0,
                                         longest));
    }
    bool exists = false;
    for (size_t i = 0; i < windows.size(); ++i) {
        auto netName = reply(xcb_get_property_reply(c, net[i], nullptr));
        auto name = reply(xcb_get_property_reply(c, plain[i], nullptr));
        if (exists)
            continue;   // the remaining replies are still collected
        auto same = [](const xcb_get_property_reply_t *r, const QByteArray &want) {
            // The request length counts four-byte units: a 10-byte title gives 10 / 4 + 2 = 4, so
            // up to 16 bytes arrive. Bytes left over mean a longer name, which cannot match. A
            // missing property has format 0 and is refused as well.
            if (!r || r->format != 8 || r->bytes_after != 0)
                return false;
            const int n = xcb_get_property_value_length(r);
            return n == want.size()
                && QByteArray::fromRawData(static_cast<const char *>(xcb_get_property_value(r)), n)
                       == want;
        };
        exists = same(netName.get(), utf8) || same(name.get(), latin1);
    }
    return exists;
}

} // namespace quarbel
