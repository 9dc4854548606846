#pragma once

#include "Analytics/vxAnalytics.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <string>
#include <thread>

// Analytics over libcurl. Without an endpoint (or with one that is not http or https) nothing is
// sent and the bodies are only logged. With one, a sender thread posts the bodies in posting order, so
// the game never waits for the network; each post waits at most 1 s to connect and 2 s in all, and a
// failed post is logged and dropped. At exit the events still queued are sent for at most
// kExitSendMs more; those left then are dropped with a line.
class PCAnalytics : public vxAnalytics {
public:
    static constexpr long kConnectTimeoutMs = 1000;
    static constexpr long kTotalTimeoutMs = 2000;
    // No shorter than one whole post, so a post under way when the exit begins ends within it.
    static constexpr long kExitSendMs = kTotalTimeoutMs;

    // The user id is the name id of the install id (see hxPlatform::UserFolder).
    PCAnalytics(const std::string& endpoint, std::string installId);
    ~PCAnalytics() override;

    std::uint32_t GetUserId() override;
    // Hands the body to the sender thread.
    void Post(const char* body) override;

    bool IsSending() const { return mCurl != nullptr; }

    // The build's endpoint (the CMake value VEXAROON_ANALYTICS_URL), for runs that name none.
    static const char* GetBuiltInEndpoint();
    // The endpoint's scheme is http or https (any case).
    static bool IsAllowedEndpoint(const std::string& endpoint);

private:
    void SendQueued(); // the sender thread
    void Send(const std::string& body, long timeoutMs);
    void StopSender();

    void* mCurl = nullptr; // the easy handle; only the sender thread uses it once it runs
    std::string mEndpoint;
    std::string mInstallId;

    std::mutex mMutex; // guards the three below
    std::deque<std::string> mOutbox;
    bool mClosing = false;
    std::chrono::steady_clock::time_point mExitDeadline;
    std::condition_variable mWake;
    std::thread mSender;
};
