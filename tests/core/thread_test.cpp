// Mutex recursion and blocking, engine thread records, and the ring buffer's wrap cases.
#include "core/mutex.h"
#include "core/ring_buffer.h"
#include "core/thread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

TEST(Mutex, RecursiveForOwnerBlocksOthersUntilFullyUnlocked)
{
    Mutex m("TestMutex");
    ASSERT_TRUE(m.Lock());
    ASSERT_TRUE(m.Lock());  // same thread: does not block
    std::atomic<bool> acquired{false};
    std::thread other([&] {
        m.Lock();
        acquired = true;
        m.Unlock();
    });
    m.Unlock();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(acquired.load());  // still held once
    m.Unlock();
    other.join();
    EXPECT_TRUE(acquired.load());
}

namespace {
// Polls the stop flag, counting rounds into the user data.
int CountUntilStopped(Thread* t)
{
    auto* rounds = static_cast<std::atomic<int>*>(t->userData);
    while (!Thread_StopRequested(t)) {
        ++*rounds;
        Thread_SleepMs(1);
    }
    return 0;
}
}  // namespace

TEST(Thread, StartStopJoinDestroy)
{
    Thread* t = Thread_Create();
    EXPECT_FALSE(t->running.load());
    std::atomic<int> rounds{0};
    ASSERT_TRUE(Thread_Start(t, CountUntilStopped, &rounds, 0));
    EXPECT_EQ(t->startError, 0);
    while (rounds.load() < 3)
        std::this_thread::yield();
    EXPECT_TRUE(t->running.load());
    EXPECT_FALSE(Thread_Start(t, CountUntilStopped, &rounds, 0));  // already started
    EXPECT_NE(t->startError, 0);
    EXPECT_TRUE(t->running.load());
    Thread_RequestStop(t);
    Thread_Join(t);
    EXPECT_FALSE(t->running.load());
    EXPECT_TRUE(Thread_StopRequested(t));
    Thread_Destroy(t);
    Thread_Destroy(nullptr);
    Thread_SleepMs(0);
    Thread_SleepMs(-5);
}

namespace {
// Writes text into the ring; returns the count written.
size_t Put(RingBuffer& r, const std::string& text) { return r.Write(text.data(), text.size()); }

// Reads up to n bytes as text.
std::string Take(RingBuffer& r, size_t n)
{
    std::string out(n, '\0');
    out.resize(r.Read(out.data(), n));
    return out;
}
}  // namespace

TEST(RingBuffer, HoldsOneLessThanItsSizeAndWraps)
{
    RingBuffer r(8);
    EXPECT_EQ(r.Available(), 0u);
    EXPECT_EQ(r.FreeSpace(), 7u);
    EXPECT_EQ(Take(r, 4), "");  // empty ring
    EXPECT_EQ(Put(r, "0123456789"), 7u);
    EXPECT_EQ(r.Available(), 7u);
    EXPECT_EQ(Put(r, "x"), 0u);  // full
    EXPECT_EQ(Take(r, 5), "01234");
    EXPECT_EQ(Put(r, "ABCDE"), 5u);  // wraps past the end
    EXPECT_EQ(r.Available(), 7u);
    EXPECT_EQ(Take(r, 7), "56ABCDE");
    EXPECT_EQ(Take(r, 0), "");
    EXPECT_EQ(r.Write("", 0), 0u);

    // Reads and writes of every length keep the byte order across many wraps.
    std::string sent, received;
    for (int i = 0; i < 200; ++i) {
        std::string chunk(size_t(i % 6), char('a' + i % 26));
        size_t n = Put(r, chunk);
        sent += chunk.substr(0, n);
        received += Take(r, size_t(i % 5));
    }
    received += Take(r, 8);
    EXPECT_EQ(received, sent);
}
