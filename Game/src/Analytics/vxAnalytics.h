#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The argument of the "AnalyticsPost" message: six texts, in form order.
struct AnalyticsEvent {
    const char* userId;
    const char* event;
    const char* eventTags;
    const char* param1;
    const char* param2;
    const char* param3;
};

// Usage events: each "AnalyticsPost" message is queued as a form body; Flush sends the queue, one
// post per event, in posting order. The platform class supplies the user id and the sending.
class vxAnalytics {
public:
    vxAnalytics();
    virtual ~vxAnalytics();
    vxAnalytics(const vxAnalytics&) = delete;
    vxAnalytics& operator=(const vxAnalytics&) = delete;

    // 0 when no id can be had yet.
    virtual std::uint32_t GetUserId() = 0;
    virtual void Post(const char* body) = 0;

    // Computes the id on first use (and again while it is 0).
    const char* GetUserIdString();
    void SetUserId(std::uint32_t id);
    // Logs and posts every queued body, then empties the queue.
    void Flush();

    // "userid=..&event=..&eventTags=..&param1=..&param2=..&param3=..", each text form-encoded.
    static std::string FormatBody(const AnalyticsEvent& event);
    static std::string FormEncode(const char* text);
    std::size_t GetQueuedCount() const { return mQueue.size(); }

private:
    int OnAnalyticsPost(std::uint32_t messageId, std::uintptr_t event, std::uintptr_t unused);

    std::vector<std::string> mQueue;
    std::string mUserIdText;
    std::uint32_t mUserId = 0;
};
