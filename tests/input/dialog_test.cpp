// tests/input/dialog_test.cpp: the asynchronous dialogs: one shown at a time, oldest first,
// each completing into a dialog event with its map.
#include "input/async_dialog.h"
#include "io/async_request.h"
#include "support/async_events.h"

#include <gtest/gtest.h>

#include <vector>

namespace {
std::vector<int32_t> s_shown;  // ids the presenter was asked to show
const DialogPresenter kRecorder{
    [](int32_t id, const char*, const char*) { s_shown.push_back(id); },
    [](int32_t id, const char*, const char*) { s_shown.push_back(id); },
    [](int32_t id, const char*, const char*, const char*) { s_shown.push_back(id); },
    nullptr,
};
struct Dialogs : ::testing::Test {
    void SetUp() override
    {
        s_shown.clear();
        AsyncDialog_SetPresenter(&kRecorder);
        AsyncEvents_Start();
    }
    void TearDown() override
    {
        AsyncEvents_Stop();
        AsyncDialog_SetPresenter(nullptr);
        AsyncDialog_FreeAll();
        Async_FreeAll();
    }
};
}  // namespace

// Two messages: both ids at once, the first shown; its event comes, then the second is shown.
TEST_F(Dialogs, TwoMessagesCompleteInOrder)
{
    const int32_t a = AsyncDialog_Message(kDialogCaption, "one");
    const int32_t b = AsyncDialog_Message(kDialogCaption, "two");
    EXPECT_GT(b, a);
    EXPECT_EQ(s_shown, std::vector<int32_t>{a});
    Async_ProcessRequests();
    EXPECT_TRUE(AsyncEvents().empty());
    AsyncDialog_Complete(a, 1, "OK");
    Async_ProcessRequests();
    ASSERT_EQ(AsyncEvents().size(), 1u);
    EXPECT_EQ(AsyncEvents()[0].subtype, kEvAsyncDialog);
    EXPECT_EQ(AsyncEvents()[0].num["id"], a);
    EXPECT_EQ(s_shown, (std::vector<int32_t>{a, b}));
    AsyncDialog_Complete(b, 1, "OK");
    Async_ProcessRequests();
    ASSERT_EQ(AsyncEvents().size(), 2u);
    EXPECT_EQ(AsyncEvents()[1].num["id"], b);
    EXPECT_EQ(AsyncEvents()[1].num["status"], 1);
}

// A text entry answered 12.5, and a question answered No.
TEST_F(Dialogs, InputAndQuestionMaps)
{
    AsyncDialog_Input(kDialogCaption, "How much?", "1");
    AsyncDialog_OnMessageClosed("12.5");
    Async_ProcessRequests();
    AsyncDialog_OnQuestionClosed(false);
    Async_ProcessRequests();
    ASSERT_EQ(AsyncEvents().size(), 1u);
    EXPECT_EQ(AsyncEvents()[0].text["result"], "12.5");
    EXPECT_EQ(AsyncEvents()[0].num["value"], 12.5);
    EXPECT_EQ(AsyncEvents()[0].num["status"], 1);
    AsyncDialog_Question(kDialogCaption, "Sure?");
    AsyncDialog_OnQuestionClosed(false);
    Async_ProcessRequests();
    ASSERT_EQ(AsyncEvents().size(), 2u);
    EXPECT_EQ(AsyncEvents()[1].text["result"], "0");
    EXPECT_EQ(AsyncEvents()[1].num["status"], 0);
}
