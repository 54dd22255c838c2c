// input/async_dialog.cpp: the dialog requests, their queue and their async_load maps.
#include "input/async_dialog.h"

#include "core/console.h"
#include "input/io_state.h"
#include "io/async_map.h"
#include "io/async_request.h"
#include "platform/error_window.h"

#include <cstdlib>
#include <initializer_list>
#include <cstring>
#include <string>

const char* const kDialogCaption = "Made with Craftloom: Vantor";

namespace {
struct DIALOG_REQ_CONTEXT : HTTP_REQ_CONTEXT {
    DIALOG_REQ_CONTEXT* nextDialog = nullptr;
    std::string text1, text2, text3;
    int32_t kind = 0;  // 0 text input, 1 question, 2 message, 3 login
    int32_t value = 0;
    std::string reply;
};

DIALOG_REQ_CONTEXT* s_queue = nullptr;  // newest first; the oldest is shown
int32_t s_current = -1;
bool s_lastAnswer = false;
DialogPresenter s_presenter{};
bool s_customPresenter = false;

// A message box with buttons; the index chosen, or -1 when none could be shown. The box runs
// its own event loop over the window system, so it can always be closed.
int Box(const char* caption, const char* text, std::initializer_list<const char*> buttons)
{
    return Platform_MessageBox(caption, text, buttons.begin(), int(buttons.size()));
}

// The platform's presenter: message boxes (no display: answered at once).
void PlatformMessage(int32_t id, const char* caption, const char* text)
{
    Box(caption, text, {"OK"});
    AsyncDialog_Complete(id, 1, "OK");
    s_current = -1;
}
void PlatformQuestion(int32_t, const char* caption, const char* question)
{
    AsyncDialog_OnQuestionClosed(Box(caption, question, {"Yes", "No"}) == 0);
}
// No text entry in a message box: OK answers the default text, Cancel the empty text.
void PlatformInput(int32_t, const char* caption, const char* prompt, const char* def)
{
    const std::string text = std::string(prompt) + "\n\n" + def;
    AsyncDialog_OnMessageClosed(Box(caption, text.c_str(), {"OK", "Cancel"}) == 0 ? def : "");
}
void PlatformLogin(int32_t id, const char*, const char*)
{
    g_OutputConsole->Output("get_login_async: no login panel on this platform; the request answers empty texts\n");
    AsyncDialog_Complete(id, 0, "\0", 2);
}
const DialogPresenter kPlatformPresenter{PlatformMessage, PlatformQuestion, PlatformInput, PlatformLogin};

// Removes a request from the queue.
void Unqueue(DIALOG_REQ_CONTEXT* d)
{
    for (DIALOG_REQ_CONTEXT** p = &s_queue; *p; p = &(*p)->nextDialog)
        if (*p == d) {
            *p = d->nextDialog;
            return;
        }
}

// The async_load map of a finished request.
int Produce(HTTP_REQ_CONTEXT* r, void*, int* outMap)
{
    DIALOG_REQ_CONTEXT* d = static_cast<DIALOG_REQ_CONTEXT*>(r);
    const int map = AsyncMap_New();
    AsyncMap_AddReal(map, "id", d->id);
    const std::string& t = d->reply;
    switch (d->kind) {
    case 0: {
        const std::string first = t.c_str();
        AsyncMap_AddText(map, "result", first.c_str(), first.size());
        AsyncMap_AddReal(map, "value", std::atof(first.c_str()));
        AsyncMap_AddReal(map, "status", d->value);
        break;
    }
    case 1:
        AsyncMap_AddText(map, "result", d->value ? "1" : "0", 1);
        AsyncMap_AddReal(map, "value", d->value ? 1 : 0);
        AsyncMap_AddReal(map, "status", d->value ? 1 : 0);
        break;
    case 2:
        AsyncMap_AddReal(map, "status", 1);
        break;
    default: {
        const std::string user = t.c_str();
        const std::string pass = t.size() > user.size() + 1 ? std::string(t.c_str() + user.size() + 1) : "";
        AsyncMap_AddText(map, "username", user.c_str(), user.size());
        AsyncMap_AddText(map, "password", pass.c_str(), pass.size());
        AsyncMap_AddReal(map, "status", d->value);
        break;
    }
    }
    Unqueue(d);
    ShowNextDialog();
    *outMap = map;
    return kEvAsyncDialog;
}

// Makes a request and queues it.
int32_t Create(int32_t kind, const char* a, const char* b, const char* c)
{
    DIALOG_REQ_CONTEXT* d = new DIALOG_REQ_CONTEXT;
    HttpContext_Register(d, nullptr, 0, Produce, nullptr, nullptr, true);
    d->kindWord = 1;
    d->kind = kind;
    d->text1 = a ? a : "";
    d->text2 = b ? b : "";
    d->text3 = c ? c : "";
    const bool wasEmpty = s_queue == nullptr;
    d->nextDialog = s_queue;
    s_queue = d;
    const int32_t id = d->id;
    if (wasEmpty)
        ShowNextDialog();
    return id;
}

// The completion of one request.
struct Completion {
    int32_t value;
    std::string reply;
};
void CompleteOne(HTTP_REQ_CONTEXT* r, void* user)
{
    if (r->kindWord != 1)
        return;
    DIALOG_REQ_CONTEXT* d = static_cast<DIALOG_REQ_CONTEXT*>(r);
    const Completion* c = static_cast<const Completion*>(user);
    d->state = kHttpStateFinished;
    d->value = c->value;
    d->reply = c->reply;
}
}  // namespace

// The presenter.
void AsyncDialog_SetPresenter(const DialogPresenter* p)
{
    s_customPresenter = p != nullptr;
    s_presenter = p ? *p : DialogPresenter{};
}

int32_t AsyncDialog_Input(const char* caption, const char* prompt, const char* def) { return Create(0, caption, prompt, def); }
int32_t AsyncDialog_Question(const char* caption, const char* q) { return Create(1, caption, q, nullptr); }
int32_t AsyncDialog_Message(const char* caption, const char* m) { return Create(2, caption, m, nullptr); }
int32_t AsyncDialog_Login(const char* user, const char* password) { return Create(3, user, password, nullptr); }

// Shows the oldest queued request.
void ShowNextDialog()
{
    DIALOG_REQ_CONTEXT* d = s_queue;
    if (!d)
        return;
    while (d->nextDialog)
        d = d->nextDialog;
    const DialogPresenter& p = s_customPresenter ? s_presenter : kPlatformPresenter;
    s_current = d->id;
    const int32_t id = d->id;
    const std::string a = d->text1, b = d->text2, c = d->text3;  // the presenter may finish the request
    switch (d->kind) {
    case 0: if (p.input) p.input(id, a.c_str(), b.c_str(), c.c_str()); break;
    case 1: if (p.question) p.question(id, a.c_str(), b.c_str()); break;
    case 2: if (p.message) p.message(id, a.c_str(), b.c_str()); break;
    default: if (p.login) p.login(id, a.c_str(), b.c_str()); break;
    }
}

// Completes a request by id.
void AsyncDialog_Complete(int32_t id, int32_t value, const char* reply, int32_t length)
{
    Completion c{value, reply ? std::string(reply, length >= 0 ? size_t(length) : std::strlen(reply)) : std::string()};
    Async_ForEachWithId(id, CompleteOne, &c);
}

// The message panel closed.
void AsyncDialog_OnMessageClosed(const char* text)
{
    if (s_current < 0)
        return;
    const int32_t id = s_current;
    s_current = -1;
    AsyncDialog_Complete(id, text && *text ? 1 : 0, text ? text : "");
}

// The question panel closed.
void AsyncDialog_OnQuestionClosed(bool answer)
{
    s_lastAnswer = answer;
    if (s_current < 0)
        return;
    const int32_t id = s_current;
    s_current = -1;
    AsyncDialog_Complete(id, answer ? 1 : 0, answer ? "1" : "0");
}

int32_t AsyncDialog_CurrentId() { return s_current; }

// A question answered at once.
bool ShowQuestionModal(const char* question)
{
    s_lastAnswer = Box(kDialogCaption, question ? question : "", {"Yes", "No"}) == 0;
    IO_Clear();
    return s_lastAnswer;
}

// Forgets the queue.
void AsyncDialog_FreeAll()
{
    s_queue = nullptr;
    s_current = -1;
}
