// SPDX-License-Identifier: GPL-3.0-or-later
/* quarbel-dde: Quarbel's azimuth served over DDE to Windows programs run
 * under Wine.
 *
 * A Winelib program: an ELF that calls both the Win32 DDE functions and
 * POSIX sockets (a PE program cannot: Wine's sockets refuse AF_UNIX). It
 * follows Quarbel's azimuth server on its local socket
 * ($XDG_RUNTIME_DIR/dde/Quarbel, docs/azimuth-server.md) and serves the same
 * item under DDE: service "Quarbel", topic "Data", item "Azimuth", clipboard
 * text, the item text followed by CR LF and a NUL (the NUL alone before the
 * first publication).
 *
 * The socket conversation is open only while at least one DDE conversation
 * exists, so that Quarbel's close guard sees real DDE clients; the last one
 * leaving says DISCONNECT.
 *
 * Three faults of Wine's DDE library are worked around (seen in 8.0):
 * - DdePostAdvise takes one reference on the item's global atom but posts
 *   it to every link, and each client releases one; so one more reference
 *   is taken per extra link before each post;
 * - withdrawing the service, or ending a conversation from the server side,
 *   does not reach the clients; so while Quarbel is away the service and
 *   its links stay, new conversations are refused, requests get the empty
 *   item, and the links resume when Quarbel is back;
 * - a client that ends without a word (killed) leaves its conversation and
 *   links behind, and DdePostAdvise stops at its dead link; so, once a
 *   second and before each post, a conversation whose client window is gone
 *   is ended on the client's behalf.
 *
 * Threads: the DDE side runs on the main thread's message loop. One reader
 * thread per socket conversation does the blocking reads and hands each line
 * to the main thread as a window message.
 */
#define WIN32_LEAN_AND_MEAN
#include "dde/socket_side.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <windows.h>
#include <dde.h>
#include <ddeml.h>

#define ITEM_NAME "Azimuth"
#define TOPIC_NAME "Data"
#define MAX_LINKS 256
#define MAX_TEXT 16            /* an item text is "0" to "360" */
#define RETRY_MS 1000          /* Quarbel away: one attempt a second */
#define ANSWER_MS 500          /* the server's answers to the opening lines */
#define UNUSED_LINK_MS 2000    /* a socket conversation no DDE client took up */

#define WM_BRIDGE_LINE (WM_APP + 1)  /* wParam: generation, lParam: malloc'd line */
#define WM_BRIDGE_GONE (WM_APP + 2)  /* wParam: generation */

static DWORD g_instance;
static HSZ g_service, g_topic, g_item;
static char g_service_name[64] = "Quarbel";
static char g_socket_path[4096];
static HWND g_window;
static int g_verbose;

/* The socket conversation. */
static int g_fd = -1;
static HANDLE g_reader;
static unsigned g_generation;
static DWORD g_opened_at;

/* The item: what Quarbel published last, empty before its first publication
 * and while it is away. */
static char g_text[MAX_TEXT];
static int g_has_text;

/* DDE conversations and their advise links on the item. */
static HCONV g_conversations[MAX_LINKS];
static int g_conversation_count;
static HCONV g_links[MAX_LINKS];
static int g_link_count;

static void say(const char *format, const char *detail)
{
    if (g_verbose) {
        fprintf(stderr, "quarbel-dde: ");
        fprintf(stderr, format, detail);
        fputc('\n', stderr);
        fflush(stderr);
    }
}

/* ---- the item ------------------------------------------------------- */

/* The item's bytes as a DDE client receives them: text, CR LF, NUL. */
static HDDEDATA item_data(void)
{
    char bytes[MAX_TEXT + 3];
    DWORD size = 0;
    if (g_has_text) {
        size = (DWORD)strlen(g_text);
        memcpy(bytes, g_text, size);
        bytes[size++] = '\r';
        bytes[size++] = '\n';
    }
    bytes[size++] = '\0';
    return DdeCreateDataHandle(g_instance, (LPBYTE)bytes, size, 0, g_item, CF_TEXT, 0);
}

static void forget_lost_conversations(void);

static void notify_links(void)
{
    int i;
    forget_lost_conversations();  /* a dead link would stop the post */
    if (g_link_count == 0)
        return;
    /* Wine releases the item's atom once per link but holds it only once. */
    for (i = 1; i < g_link_count; ++i)
        GlobalAddAtomA(ITEM_NAME);
    DdePostAdvise(g_instance, g_topic, g_item);
}

/* A line from the server. Only DATA lines for the item matter; their text is
 * taken as sent when it is a whole number of at most three digits. */
static int read_data_line(const char *line, char *text, int *has_text)
{
    const char *rest;
    size_t n;
    if (strncmp(line, "DATA ", 5) != 0)
        return 0;
    rest = line + 5;
    n = strlen(ITEM_NAME);
    if (strncmp(rest, ITEM_NAME, n) != 0)
        return 0;
    rest += n;
    if (*rest == '\0') {
        *has_text = 0;
        text[0] = '\0';
        return 1;
    }
    if (*rest != ' ')
        return 0;
    ++rest;
    n = strlen(rest);
    if (n == 0 || n > 3 || strspn(rest, "0123456789") != n)
        return 0;
    memcpy(text, rest, n + 1);
    *has_text = 1;
    return 1;
}

/* ---- the socket conversation --------------------------------------- */

struct reader_start {
    int fd;
    unsigned generation;
    struct line_buffer buffer;  /* the line begun while the link opened */
};

static void post_line(void *context, const char *line)
{
    char *copy = strdup(line);
    if (copy && !PostMessageA(g_window, WM_BRIDGE_LINE, *(unsigned *)context, (LPARAM)copy))
        free(copy);
}

static DWORD WINAPI reader_main(LPVOID parameter)
{
    struct reader_start *start = parameter;
    for (;;) {
        char chunk[4096];
        long got = socket_read(start->fd, chunk, sizeof chunk);
        if (got <= 0)
            break;
        line_buffer_feed(&start->buffer, chunk, (size_t)got, post_line, &start->generation);
    }
    PostMessageA(g_window, WM_BRIDGE_GONE, start->generation, 0);
    free(start);
    return 0;
}

static void forget_conversation(HCONV conversation);

static void close_link(int say_disconnect)
{
    if (g_fd < 0)
        return;
    if (say_disconnect)
        socket_write_all(g_fd, "DISCONNECT\r\n");
    socket_shut(g_fd);
    if (g_reader) {
        WaitForSingleObject(g_reader, 5000);
        CloseHandle(g_reader);
        g_reader = NULL;
    }
    socket_close(g_fd);
    g_fd = -1;
    ++g_generation;  /* lines still queued from that reader are stale */
}

struct opening {
    char text[MAX_TEXT];
    int has_text;
    int advised;
    int refused;
    unsigned generation;
};

/* The answers to the opening lines: the reply to the request, then the
 * advise link. Lines after it are publications, handed on in order. */
static void on_opening_line(void *context, const char *line)
{
    struct opening *opening = context;
    if (opening->advised)
        post_line(&opening->generation, line);
    else if (strncmp(line, "ERR", 3) == 0) {
        say("refused: %s", line);
        opening->refused = 1;
    } else if (strcmp(line, "OK ADVISE " ITEM_NAME) == 0)
        opening->advised = 1;
    else
        read_data_line(line, opening->text, &opening->has_text);
}

/* Opens the socket conversation and reads the answers to its opening lines.
 * Returns whether Quarbel serves; on success the item holds Quarbel's text. */
static int open_link(void)
{
    struct opening opening;
    struct reader_start *start;
    DWORD until;
    int fd = socket_open(g_socket_path);
    if (fd < 0)
        return 0;
    start = malloc(sizeof *start);
    if (!start || !socket_write_all(fd, "CONNECT " TOPIC_NAME "\r\nREQUEST " ITEM_NAME
                                        "\r\nADVISE " ITEM_NAME "\r\n")) {
        free(start);
        socket_close(fd);
        return 0;
    }
    memset(&opening, 0, sizeof opening);
    opening.generation = g_generation;
    line_buffer_init(&start->buffer);
    until = GetTickCount() + ANSWER_MS;
    while (!opening.advised && !opening.refused) {
        char chunk[4096];
        long got;
        int left = (int)(until - GetTickCount());
        if (left <= 0 || (got = socket_read_within(fd, chunk, sizeof chunk, left)) <= 0)
            break;
        line_buffer_feed(&start->buffer, chunk, (size_t)got, on_opening_line, &opening);
    }
    if (!opening.advised || opening.refused) {
        say("no conversation on %s", g_socket_path);
        free(start);
        socket_close(fd);
        return 0;
    }
    start->fd = fd;
    start->generation = g_generation;
    g_reader = CreateThread(NULL, 0, reader_main, start, 0, NULL);
    if (!g_reader) {
        free(start);
        socket_close(fd);
        return 0;
    }
    g_fd = fd;
    g_opened_at = GetTickCount();
    memcpy(g_text, opening.text, sizeof g_text);
    g_has_text = opening.has_text;
    say("following %s", g_socket_path);
    return 1;
}

/* A client that ended without a word (killed, crashed) leaves its
 * conversation behind, which would hold Quarbel's close guard for good, and
 * its dead link stops Wine's DdePostAdvise from reaching the links after it.
 * For a conversation whose partner window is gone, the bridge hands its own
 * conversation window the end-of-conversation the client did not send, so
 * that the DDE library drops the conversation and its link (and says
 * XTYP_DISCONNECT). */
static void forget_lost_conversations(void)
{
    int i = 0;
    while (i < g_conversation_count) {
        HCONV conversation = g_conversations[i];
        CONVINFO info;
        memset(&info, 0, sizeof info);
        info.cb = sizeof info;
        if (DdeQueryConvInfo(conversation, QID_SYNC, &info) && !IsWindow(info.hwndPartner)) {
            say("a client left without ending its conversation%s", "");
            SendMessageA(info.hwnd, WM_DDE_TERMINATE, (WPARAM)info.hwndPartner, 0);
            forget_conversation(conversation);  /* when the library did not say it */
        } else {
            ++i;
        }
    }
}

/* Once a second: forget the conversations of clients that are gone, reach
 * Quarbel again while DDE clients wait for it, let go of a socket
 * conversation that no DDE client took up. */
static void on_tick(void)
{
    forget_lost_conversations();
    if (g_conversation_count > 0 && g_fd < 0) {
        if (open_link() && g_has_text)
            notify_links();  /* the links resume with Quarbel's azimuth */
    } else if (g_conversation_count == 0 && g_fd >= 0
               && GetTickCount() - g_opened_at >= UNUSED_LINK_MS) {
        close_link(1);
    }
}

static void on_line(unsigned generation, char *line)
{
    if (generation == g_generation && g_fd >= 0
        && read_data_line(line, g_text, &g_has_text))
        notify_links();  /* every publication, also an unchanged text */
    free(line);
}

static void on_gone(unsigned generation)
{
    if (generation != g_generation || g_fd < 0)
        return;
    say("%s went away", g_service_name);
    close_link(0);
    /* The links stay; a request gets the empty item until Quarbel is back.
     * No notification: a client told "nothing" might turn to 0. */
    g_has_text = 0;
    g_text[0] = '\0';
}

/* ---- the DDE side ---------------------------------------------------- */

static int link_index(HCONV conversation)
{
    int i;
    for (i = 0; i < g_link_count; ++i)
        if (g_links[i] == conversation)
            return i;
    return -1;
}

static void drop_link(HCONV conversation)
{
    int i = link_index(conversation);
    if (i >= 0)
        g_links[i] = g_links[--g_link_count];
}

/* The conversation ends for the bridge: its link goes, and the last one
 * lets Quarbel's close guard go. */
static void forget_conversation(HCONV conversation)
{
    int i;
    drop_link(conversation);
    for (i = 0; i < g_conversation_count; ++i) {
        if (g_conversations[i] == conversation) {
            g_conversations[i] = g_conversations[--g_conversation_count];
            if (g_conversation_count == 0)
                close_link(1);
            return;
        }
    }
}

static int is_our_item(HSZ topic, HSZ item, UINT format)
{
    return format == CF_TEXT && DdeCmpStringHandles(topic, g_topic) == 0
           && DdeCmpStringHandles(item, g_item) == 0;
}

/* A new conversation needs Quarbel there. */
static int can_open_conversation(void)
{
    return g_fd >= 0 || open_link();
}

static HDDEDATA CALLBACK on_dde(UINT type, UINT format, HCONV conversation, HSZ hsz1, HSZ hsz2,
                                HDDEDATA data, ULONG_PTR data1, ULONG_PTR data2)
{
    (void)data; (void)data1; (void)data2;
    switch (type) {
    case XTYP_CONNECT:  /* hsz1: topic, hsz2: service */
        return (HDDEDATA)(UINT_PTR)(DdeCmpStringHandles(hsz1, g_topic) == 0
                                    && g_conversation_count < MAX_LINKS && can_open_conversation());
    case XTYP_WILDCONNECT: {
        HSZPAIR pairs[2];
        if ((hsz1 && DdeCmpStringHandles(hsz1, g_topic) != 0)
            || (hsz2 && DdeCmpStringHandles(hsz2, g_service) != 0) || g_conversation_count >= MAX_LINKS
            || !can_open_conversation())
            return NULL;
        pairs[0].hszSvc = g_service;
        pairs[0].hszTopic = g_topic;
        pairs[1].hszSvc = NULL;
        pairs[1].hszTopic = NULL;
        return DdeCreateDataHandle(g_instance, (LPBYTE)pairs, sizeof pairs, 0, NULL, CF_TEXT, 0);
    }
    case XTYP_CONNECT_CONFIRM:
        if (g_conversation_count < MAX_LINKS)
            g_conversations[g_conversation_count++] = conversation;
        return NULL;
    case XTYP_DISCONNECT:
        forget_conversation(conversation);
        return NULL;
    case XTYP_REQUEST:
        return is_our_item(hsz1, hsz2, format) ? item_data() : NULL;
    case XTYP_ADVSTART:
        if (!is_our_item(hsz1, hsz2, format))
            return (HDDEDATA)FALSE;
        if (link_index(conversation) < 0) {
            if (g_link_count == MAX_LINKS)
                return (HDDEDATA)FALSE;
            g_links[g_link_count++] = conversation;
        }
        return (HDDEDATA)TRUE;
    case XTYP_ADVSTOP:
        if (is_our_item(hsz1, hsz2, format))
            drop_link(conversation);
        return NULL;
    case XTYP_ADVREQ:
        return is_our_item(hsz1, hsz2, format) ? item_data() : NULL;
    case XTYP_POKE:
    case XTYP_EXECUTE:
        return (HDDEDATA)DDE_FNOTPROCESSED;
    default:
        return NULL;
    }
}

static LRESULT CALLBACK on_window(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    switch (message) {
    case WM_BRIDGE_LINE:
        on_line((unsigned)wparam, (char *)lparam);
        return 0;
    case WM_BRIDGE_GONE:
        on_gone((unsigned)wparam);
        return 0;
    case WM_TIMER:
        on_tick();
        return 0;
    default:
        return DefWindowProcA(window, message, wparam, lparam);
    }
}

static const char usage[] =
    "Usage: quarbel-dde [--service NAME] [--verbose]\n"
    "Serves Quarbel's azimuth to Windows programs under Wine as the DDE item\n"
    "Azimuth of the topic Data, service Quarbel, in clipboard text. It follows\n"
    "the azimuth server of $XDG_RUNTIME_DIR/dde/NAME (NAME: Quarbel).\n";

int main(int argc, char **argv)
{
    int i;
    WNDCLASSA window_class;
    MSG message;
    char mutex_name[128];
    for (i = 1; i < argc; ++i) {
        if (strcmp(argv[i], "--service") == 0 && i + 1 < argc
            && strlen(argv[i + 1]) < sizeof g_service_name && argv[i + 1][0]
            && !strchr(argv[i + 1], '/') && !strchr(argv[i + 1], '.')) {
            strcpy(g_service_name, argv[++i]);
        } else if (strcmp(argv[i], "--verbose") == 0) {
            g_verbose = 1;
        } else if (strcmp(argv[i], "--help") == 0) {
            fputs(usage, stdout);
            return 0;
        } else {
            fprintf(stderr, "quarbel-dde: unknown argument %s\n%s", argv[i], usage);
            return 2;
        }
    }
    if (!service_socket_path(g_service_name, g_socket_path, sizeof g_socket_path)) {
        fprintf(stderr, "quarbel-dde: this session has no runtime folder (XDG_RUNTIME_DIR)\n");
        return 1;
    }

    /* One bridge a service in a prefix: a second would answer the same
     * clients and hold a second conversation with Quarbel. Named objects
     * live in the prefix's server, so this is the prefix's scope. */
    snprintf(mutex_name, sizeof mutex_name, "QuarbelDdeBridge-%s", g_service_name);
    if (!CreateMutexA(NULL, FALSE, mutex_name) || GetLastError() == ERROR_ALREADY_EXISTS) {
        fprintf(stderr, "quarbel-dde: another quarbel-dde already serves %s in this Wine prefix\n",
                g_service_name);
        return 1;
    }

    memset(&window_class, 0, sizeof window_class);
    window_class.lpfnWndProc = on_window;
    window_class.hInstance = GetModuleHandleA(NULL);
    window_class.lpszClassName = "QuarbelDdeBridge";
    if (!RegisterClassA(&window_class)
        || !(g_window = CreateWindowA("QuarbelDdeBridge", "", 0, 0, 0, 0, 0, HWND_MESSAGE, NULL,
                                      window_class.hInstance, NULL))) {
        fprintf(stderr, "quarbel-dde: no message window (error %lu)\n", (unsigned long)GetLastError());
        return 1;
    }
    if (DdeInitializeA(&g_instance, on_dde,
                       APPCLASS_STANDARD | CBF_FAIL_POKES | CBF_FAIL_EXECUTES
                           | CBF_SKIP_REGISTRATIONS | CBF_SKIP_UNREGISTRATIONS,
                       0) != DMLERR_NO_ERROR) {
        fprintf(stderr, "quarbel-dde: the DDE library did not start\n");
        return 1;
    }
    g_service = DdeCreateStringHandleA(g_instance, g_service_name, CP_WINANSI);
    g_topic = DdeCreateStringHandleA(g_instance, TOPIC_NAME, CP_WINANSI);
    g_item = DdeCreateStringHandleA(g_instance, ITEM_NAME, CP_WINANSI);
    if (!g_service || !g_topic || !g_item || !DdeNameService(g_instance, g_service, 0, DNS_REGISTER)) {
        fprintf(stderr, "quarbel-dde: the DDE service %s could not be registered\n", g_service_name);
        return 1;
    }
    SetTimer(g_window, 1, RETRY_MS, NULL);
    /* The line the tests and the start script wait for. */
    printf("quarbel-dde: serving DDE service %s, topic " TOPIC_NAME ", item " ITEM_NAME
           ", following %s\n", g_service_name, g_socket_path);
    fflush(stdout);

    while (GetMessageA(&message, NULL, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
    }
    close_link(1);
    DdeNameService(g_instance, g_service, 0, DNS_UNREGISTER);
    DdeUninitialize(g_instance);
    return 0;
}
