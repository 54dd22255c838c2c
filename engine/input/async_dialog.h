// input/async_dialog.h: the asynchronous message, question, text-entry and login dialogs. A
// builtin queues a request and gets its id at once; one dialog is shown at a time, oldest
// first, by the presenter; when it is closed the request completes and a later frame's
// asynchronous phase runs the dialog event (other 63) with the answer in async_load.
#pragma once
#include <cstdint>

// How dialogs are shown. Each call shows one dialog for a request id; the answer comes back
// through AsyncDialog_OnMessageClosed / AsyncDialog_OnQuestionClosed / AsyncDialog_Complete,
// at once or later.
struct DialogPresenter {
    void (*message)(int32_t id, const char* caption, const char* text);
    void (*question)(int32_t id, const char* caption, const char* question);
    void (*input)(int32_t id, const char* caption, const char* prompt, const char* defaultText);
    void (*login)(int32_t id, const char* user, const char* password);
};
// Installs a presenter (null: the platform's message boxes).
void AsyncDialog_SetPresenter(const DialogPresenter* presenter);

// The dialog caption ("Made with Craftloom: Vantor").
extern const char* const kDialogCaption;

int32_t AsyncDialog_Input(const char* caption, const char* prompt, const char* defaultText);
int32_t AsyncDialog_Question(const char* caption, const char* question);
int32_t AsyncDialog_Message(const char* caption, const char* message);
int32_t AsyncDialog_Login(const char* user, const char* password);
// Shows the oldest queued dialog (nothing when the queue is empty).
void ShowNextDialog();
// Completes the request of an id (dropped when it is gone): value and reply bytes.
void AsyncDialog_Complete(int32_t id, int32_t value, const char* reply, int32_t replyLength = -1);
// The message panel closed with a text (empty: its exit button); the question panel with an answer.
void AsyncDialog_OnMessageClosed(const char* text);
void AsyncDialog_OnQuestionClosed(bool answer);
// The id of the dialog shown, -1 when none.
int32_t AsyncDialog_CurrentId();
// Shows a question and waits for the answer (action_if_question).
bool ShowQuestionModal(const char* question);
// Drops the queue (shut-down; the request list frees the records).
void AsyncDialog_FreeAll();
