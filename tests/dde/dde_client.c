// SPDX-License-Identifier: GPL-3.0-or-later
/* dde_client: a Windows DDE client for the tests of quarbel-dde, built
 * with mingw-w64 and run under Wine, as the Windows programs the bridge is
 * for.
 *
 * It reads commands on its input, one a line, and writes what happened on
 * its output, one event a line. Conversations are numbered 0 to 7.
 *
 *   connect N [SERVICE [TOPIC]]   connected N | refused N connect <error>
 *                                 (SERVICE or TOPIC "*": any)
 *   request N ITEM [FORMAT]       data N ITEM <hex bytes> | refused N request <error>
 *   hot N ITEM [FORMAT]           linked N ITEM hot | refused N hot <error>
 *   warm N ITEM                   linked N ITEM warm | refused N warm <error>
 *   stop N ITEM                   stopped N ITEM | refused N stop <error>
 *   poke N ITEM TEXT              poked N | refused N poke <error>
 *   execute N COMMAND             executed N | refused N execute <error>
 *   disconnect N                  disconnected N
 *   quit
 *
 * and, at any time, from the links:
 *
 *   advise N ITEM <hex bytes> <unix time in microseconds>   (hot link)
 *   changed N ITEM                                          (warm link)
 *   ended N                                                 (the server left)
 *
 * A warm link's client asks for the value when it wants it, with a request
 * of its own: a request waiting while notices arrive takes the next notice
 * for its answer in Wine's DDE library, so the tests ask after a burst.
 *
 * FORMAT is the clipboard format's number (1: text). Bytes are written as
 * upper-case hex pairs separated by blanks. Every command ends with "done".
 */
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#include <ddeml.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#define CONVERSATIONS 8
#define WM_COMMAND_LINE (WM_APP + 1)

/* One DDE instance a conversation: Wine's DdeConnect gives one instance
 * a single conversation with a service and topic, and a second one is
 * what a second program would be. */
static DWORD g_instances[CONVERSATIONS];
static HCONV g_conversations[CONVERSATIONS];
static HANDLE g_command_done;

static void put(const char *line)
{
    fputs(line, stdout);
    fputc('\n', stdout);
    fflush(stdout);
}

static void hex_of(HDDEDATA data, char *out, size_t size)
{
    BYTE bytes[256];
    DWORD n = DdeGetData(data, bytes, sizeof bytes, 0), i;
    out[0] = '\0';
    for (i = 0; i < n && (i + 1) * 3 < size; ++i)
        sprintf(out + strlen(out), i ? " %02X" : "%02X", bytes[i]);
}

static int conversation_of(HCONV conversation)
{
    int i;
    for (i = 0; i < CONVERSATIONS; ++i)
        if (g_conversations[i] == conversation)
            return i;
    return -1;
}

static long long unix_microseconds(void)
{
    FILETIME now;
    ULARGE_INTEGER value;
    GetSystemTimePreciseAsFileTime(&now);
    value.LowPart = now.dwLowDateTime;
    value.HighPart = now.dwHighDateTime;
    return (long long)(value.QuadPart / 10) - 11644473600000000LL;
}

static HDDEDATA CALLBACK on_dde(UINT type, UINT format, HCONV conversation, HSZ topic, HSZ item,
                                HDDEDATA data, ULONG_PTR data1, ULONG_PTR data2)
{
    char line[1024], name[64], hex[800];
    int n = conversation_of(conversation);
    (void)format; (void)topic; (void)data1; (void)data2;
    switch (type) {
    case XTYP_ADVDATA:
        if (n < 0)
            return (HDDEDATA)DDE_FACK;
        DdeQueryStringA(g_instances[n], item, name, sizeof name, CP_WINANSI);
        if (data) {
            hex_of(data, hex, sizeof hex);
            snprintf(line, sizeof line, "advise %d %s %s %lld", n, name, hex, unix_microseconds());
        } else {
            snprintf(line, sizeof line, "changed %d %s", n, name);
        }
        put(line);
        return (HDDEDATA)DDE_FACK;
    case XTYP_DISCONNECT:
        if (n >= 0) {
            g_conversations[n] = NULL;
            snprintf(line, sizeof line, "ended %d", n);
            put(line);
        }
        return NULL;
    default:
        return NULL;
    }
}

static void refused(int n, const char *what)
{
    char line[128];
    snprintf(line, sizeof line, "refused %d %s %u", n, what, g_instances[n] ? DdeGetLastError(g_instances[n]) : 0);
    put(line);
}

static void request(int n, const char *item_name, UINT format)
{
    char line[1024], hex[800];
    HSZ item = DdeCreateStringHandleA(g_instances[n], item_name, CP_WINANSI);
    HDDEDATA data = DdeClientTransaction(NULL, 0, g_conversations[n], item, format, XTYP_REQUEST,
                                         5000, NULL);
    if (data) {
        hex_of(data, hex, sizeof hex);
        snprintf(line, sizeof line, "data %d %s %s", n, item_name, hex);
        put(line);
        DdeFreeDataHandle(data);
    } else {
        refused(n, "request");
    }
    DdeFreeStringHandle(g_instances[n], item);
}

static void run(char *text)
{
    char *words[4] = {0};
    int count = 0, n;
    char line[256];
    char *word = strtok(text, " \t\r\n");
    while (word && count < 4) {
        words[count++] = word;
        word = strtok(NULL, count == 3 ? "\r\n" : " \t\r\n");
    }
    if (count == 0)
        return;
    n = count > 1 ? atoi(words[1]) : -1;
    if (n < 0 || n >= CONVERSATIONS) {
        put("error no such conversation");
        return;
    }
    if (!g_instances[n] && DdeInitializeA(&g_instances[n], on_dde, APPCMD_CLIENTONLY, 0) != DMLERR_NO_ERROR) {
        put("error no DDE");
        return;
    }
    if (strcmp(words[0], "connect") == 0) {
        const char *service_name = count > 2 ? words[2] : "Quarbel";
        const char *topic_name = count > 3 ? words[3] : "Data";
        /* "*": any service or topic */
        HSZ service = strcmp(service_name, "*") ? DdeCreateStringHandleA(g_instances[n], service_name, CP_WINANSI) : NULL;
        HSZ topic = strcmp(topic_name, "*") ? DdeCreateStringHandleA(g_instances[n], topic_name, CP_WINANSI) : NULL;
        g_conversations[n] = DdeConnect(g_instances[n], service, topic, NULL);
        if (g_conversations[n]) {
            snprintf(line, sizeof line, "connected %d", n);
            put(line);
        } else {
            refused(n, "connect");
        }
        if (service)
            DdeFreeStringHandle(g_instances[n], service);
        if (topic)
            DdeFreeStringHandle(g_instances[n], topic);
    } else if (strcmp(words[0], "request") == 0 && count > 2) {
        request(n, words[2], count > 3 ? (UINT)atoi(words[3]) : CF_TEXT);
    } else if ((strcmp(words[0], "hot") == 0 || strcmp(words[0], "warm") == 0
                || strcmp(words[0], "stop") == 0) && count > 2) {
        const int warm = words[0][0] == 'w', stop = words[0][0] == 's';
        UINT format = count > 3 ? (UINT)atoi(words[3]) : CF_TEXT;
        HSZ item = DdeCreateStringHandleA(g_instances[n], words[2], CP_WINANSI);
        UINT kind = stop ? XTYP_ADVSTOP : warm ? (XTYP_ADVSTART | XTYPF_NODATA) : XTYP_ADVSTART;
        if (DdeClientTransaction(NULL, 0, g_conversations[n], item, format, kind, 5000, NULL)) {
            if (stop)
                snprintf(line, sizeof line, "stopped %d %s", n, words[2]);
            else
                snprintf(line, sizeof line, "linked %d %s %s", n, words[2], warm ? "warm" : "hot");
            put(line);
        } else {
            refused(n, words[0]);
        }
        DdeFreeStringHandle(g_instances[n], item);
    } else if (strcmp(words[0], "poke") == 0 && count > 3) {
        HSZ item = DdeCreateStringHandleA(g_instances[n], words[2], CP_WINANSI);
        DWORD status = 0;
        if (DdeClientTransaction((LPBYTE)words[3], (DWORD)strlen(words[3]) + 1, g_conversations[n],
                                 item, CF_TEXT, XTYP_POKE, 5000, &status)
            && (status & DDE_FACK)) {
            snprintf(line, sizeof line, "poked %d", n);
            put(line);
        } else {
            refused(n, "poke");
        }
        DdeFreeStringHandle(g_instances[n], item);
    } else if (strcmp(words[0], "execute") == 0 && count > 2) {
        DWORD status = 0;
        if (DdeClientTransaction((LPBYTE)words[2], (DWORD)strlen(words[2]) + 1, g_conversations[n],
                                 NULL, 0, XTYP_EXECUTE, 5000, &status)
            && (status & DDE_FACK)) {
            snprintf(line, sizeof line, "executed %d", n);
            put(line);
        } else {
            refused(n, "execute");
        }
    } else if (strcmp(words[0], "disconnect") == 0) {
        DdeDisconnect(g_conversations[n]);
        g_conversations[n] = NULL;
        snprintf(line, sizeof line, "disconnected %d", n);
        put(line);
    } else {
        put("error unknown command");
    }
}

/* Commands wait here until the loop runs them, never from inside a DDE
 * transaction, whose own loop may dispatch messages. */
#define QUEUE 64
static char *g_queue[QUEUE];
static int g_queued;
static HWND g_window;

static LRESULT CALLBACK on_window(HWND window, UINT message, WPARAM wparam, LPARAM lparam)
{
    if (message == WM_COMMAND_LINE) {
        if (g_queued < QUEUE)
            g_queue[g_queued++] = (char *)lparam;
        else
            free((char *)lparam);
        return 0;
    }
    return DefWindowProcA(window, message, wparam, lparam);
}

/* Reads the commands; each waits for the one before it to be done. */
static DWORD WINAPI read_commands(LPVOID unused)
{
    char line[512];
    (void)unused;
    while (fgets(line, sizeof line, stdin)) {
        char *copy = _strdup(line);
        if (!copy || !PostMessageA(g_window, WM_COMMAND_LINE, 0, (LPARAM)copy))
            break;
        WaitForSingleObject(g_command_done, INFINITE);
    }
    PostMessageA(g_window, WM_COMMAND_LINE, 0, (LPARAM)_strdup("quit"));
    return 0;
}

int main(void)
{
    MSG message;
    WNDCLASSA window_class;
    int i, quit = 0;
    memset(&window_class, 0, sizeof window_class);
    window_class.lpfnWndProc = on_window;
    window_class.hInstance = GetModuleHandleA(NULL);
    window_class.lpszClassName = "DdeTestClient";
    RegisterClassA(&window_class);
    g_window = CreateWindowA("DdeTestClient", "", 0, 0, 0, 0, 0, HWND_MESSAGE, NULL,
                             window_class.hInstance, NULL);
    g_command_done = CreateEventA(NULL, FALSE, FALSE, NULL);
    if (!g_window) {
        put("error no window");
        return 1;
    }
    put("ready");
    CloseHandle(CreateThread(NULL, 0, read_commands, NULL, 0, NULL));
    while (!quit && GetMessageA(&message, NULL, 0, 0) > 0) {
        TranslateMessage(&message);
        DispatchMessageA(&message);
        while (!quit && g_queued > 0) {
            char *command = g_queue[0];
            memmove(g_queue, g_queue + 1, (size_t)--g_queued * sizeof *g_queue);
            if (command && strncmp(command, "quit", 4) == 0)
                quit = 1;
            else if (command)
                run(command);
            free(command);
            put("done");
            SetEvent(g_command_done);
        }
    }
    for (i = 0; i < CONVERSATIONS; ++i) {
        if (g_conversations[i])
            DdeDisconnect(g_conversations[i]);
        if (g_instances[i])
            DdeUninitialize(g_instances[i]);
    }
    return 0;
}
