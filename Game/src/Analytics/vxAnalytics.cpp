#include "Analytics/vxAnalytics.h"

#include "hxcore/Application.h"
#include "hxcore/Hash.h"
#include "hxcore/MessageHub.h"

#include <cstdio>

namespace {

constexpr std::uint32_t kAnalyticsPost = CRC32String("AnalyticsPost");

bool Unreserved(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_' || c == '~';
}

} // namespace

vxAnalytics::vxAnalytics() { MessageHub::GetInstance().Subscribe(kAnalyticsPost, this, &vxAnalytics::OnAnalyticsPost); }

vxAnalytics::~vxAnalytics()
{
    MessageHub::GetInstance().Unsubscribe(kAnalyticsPost, this, &vxAnalytics::OnAnalyticsPost);
}

const char* vxAnalytics::GetUserIdString()
{
    if (mUserId == 0)
        if (const std::uint32_t id = GetUserId(); id != 0)
            SetUserId(id);
    return mUserIdText.c_str();
}

void vxAnalytics::SetUserId(std::uint32_t id)
{
    mUserId = id;
    mUserIdText = std::to_string(id);
}

std::string vxAnalytics::FormEncode(const char* text)
{
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (const char* p = text ? text : ""; *p; ++p) {
        const auto c = static_cast<unsigned char>(*p);
        if (Unreserved(c)) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

std::string vxAnalytics::FormatBody(const AnalyticsEvent& e)
{
    return "userid=" + FormEncode(e.userId) + "&event=" + FormEncode(e.event) +
           "&eventTags=" + FormEncode(e.eventTags) + "&param1=" + FormEncode(e.param1) +
           "&param2=" + FormEncode(e.param2) + "&param3=" + FormEncode(e.param3);
}

int vxAnalytics::OnAnalyticsPost(std::uint32_t, std::uintptr_t event, std::uintptr_t)
{
    if (event)
        mQueue.push_back(FormatBody(*reinterpret_cast<const AnalyticsEvent*>(event)));
    return 0;
}

void vxAnalytics::Flush()
{
    for (const std::string& body : mQueue) {
        hxCore::Print("ANALYTICS-POST: %s\n", body.c_str());
        Post(body.c_str());
    }
    mQueue.clear();
}
