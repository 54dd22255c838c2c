// tests/runner/steam_fake.h: a fake Steam client library for the Steam layer's tests: the ten
// entry points and the interfaces, plugged in through the layer's library loader. It records
// every call it gets (as "Method argument..." texts), hands out call handles, and delivers the
// callbacks and call answers a test queues at the next SteamAPI_RunCallbacks.
#pragma once
#include "runner/steam.h"

#include <cstdint>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

struct SteamFake {
    // What the library answers.
    bool opens = true;                        // the library file is there
    bool initOk = true;                       // SteamAPI_InitSafe
    std::set<std::string> missingSymbols;     // entry points it lacks
    std::set<std::string> missingInterfaces;  // version strings it refuses
    bool loggedOn = true;
    SteamId steamId = 0x0110000112345678ull;
    uint32_t appId = 480;
    bool overlayEnabled = true;
    std::string personaName = "Player";
    std::map<SteamId, std::string> friendNames;  // GetFriendPersonaName
    std::set<SteamId> unknownNames;              // RequestUserInformation answers true
    std::map<std::string, std::string> cloud;    // remote storage files
    std::map<uint64_t, std::string> boardNames;  // GetLeaderboardName
    std::vector<LeaderboardEntry_t> entries;     // GetDownloadedLeaderboardEntry
    std::vector<std::vector<int32_t>> entryDetails;
    std::vector<uint64_t> subscribed;            // GetSubscribedItems
    uint32_t itemState = 4;
    std::string installFolder = "/tmp/workshop/item";
    bool installKnown = true;
    std::vector<SteamUGCDetails_t> queryResults;
    bool statsOk = true;                          // the statistics calls succeed
    std::map<std::string, int32_t> intStats;
    bool callsMade = true;                        // asynchronous calls return a handle

    // What the library got.
    std::vector<std::string> calls;
    std::map<int32_t, std::vector<CCallbackBase*>> callbacks;  // by callback id
    std::map<SteamCallHandle, CCallbackBase*> callResults;
    SteamCallHandle nextCall = 1000;
    bool shutDown = false;
    std::vector<std::vector<int32_t>> uploadedDetails;  // per UploadLeaderboardScore

    // Every recorded call that starts with prefix.
    std::vector<std::string> Calls(const std::string& prefix) const;
    // The number of calls that start with prefix.
    size_t Count(const std::string& prefix) const { return Calls(prefix).size(); }
    // The handle the last asynchronous call of a method returned (0 when none was made).
    SteamCallHandle LastHandle(const std::string& method) const;

    // Queues a callback result for every handler registered for its id.
    template <class Result>
    void Fire(const Result& r)
    {
        Pending p{true, Result::kCallbackId, 0, std::vector<uint8_t>(sizeof r), false};
        std::memcpy(p.data.data(), &r, sizeof r);
        pending.push_back(p);
    }
    // Queues the answer of a call.
    template <class Result>
    void Answer(SteamCallHandle call, const Result& r, bool ioFailure = false)
    {
        Pending p{false, Result::kCallbackId, call, std::vector<uint8_t>(sizeof r), ioFailure};
        std::memcpy(p.data.data(), &r, sizeof r);
        pending.push_back(p);
    }

    struct Pending {
        bool callback;
        int32_t id;
        SteamCallHandle call;
        std::vector<uint8_t> data;
        bool ioFailure;
    };
    std::vector<Pending> pending;
    std::map<std::string, SteamCallHandle> lastHandles;
};

// Plugs fake in as the Steam library (null: the platform's loader again).
void SteamFake_Install(SteamFake* fake);
