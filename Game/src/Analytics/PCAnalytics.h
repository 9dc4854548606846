#pragma once

#include "Analytics/vxAnalytics.h"

#include <string>

// Analytics over libcurl. Without an endpoint (or with one that is not http or https) nothing is
// sent and the bodies are only logged. Each post waits at most 1 s to connect and 2 s in all; a
// failed post is logged and dropped.
class PCAnalytics : public vxAnalytics {
public:
    static constexpr long kConnectTimeoutMs = 1000;
    static constexpr long kTotalTimeoutMs = 2000;

    // The user id is the name id of the install id (see hxPlatform::UserFolder).
    PCAnalytics(const std::string& endpoint, std::string installId);
    ~PCAnalytics() override;

    std::uint32_t GetUserId() override;
    void Post(const char* body) override;

    bool IsSending() const { return mCurl != nullptr; }

    // The build's endpoint (the CMake value VEXAROON_ANALYTICS_URL), for runs that name none.
    static const char* GetBuiltInEndpoint();
    // The endpoint's scheme is http or https (any case).
    static bool IsAllowedEndpoint(const std::string& endpoint);

private:
    void* mCurl = nullptr; // the easy handle
    std::string mEndpoint;
    std::string mInstallId;
};
