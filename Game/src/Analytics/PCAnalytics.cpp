#include "Analytics/PCAnalytics.h"

#include "hxcore/Application.h"
#include "hxcore/Hash.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>

namespace {

// The reply is not looked at; without this libcurl would print it.
std::size_t DiscardReply(char*, std::size_t size, std::size_t count, void*) { return size * count; }

bool StartsWithNoCase(const std::string& text, const char* prefix)
{
    std::size_t i = 0;
    for (; prefix[i]; ++i)
        if (i >= text.size() || std::tolower(static_cast<unsigned char>(text[i])) != prefix[i])
            return false;
    return true;
}

} // namespace

const char* PCAnalytics::GetBuiltInEndpoint() { return VEXAROON_ANALYTICS_URL; }

bool PCAnalytics::IsAllowedEndpoint(const std::string& endpoint)
{
    return StartsWithNoCase(endpoint, "http://") || StartsWithNoCase(endpoint, "https://");
}

PCAnalytics::PCAnalytics(const std::string& endpoint, std::string installId)
    : mEndpoint(endpoint), mInstallId(std::move(installId))
{
    curl_global_init(CURL_GLOBAL_DEFAULT);
    if (endpoint.empty())
        return;
    if (!IsAllowedEndpoint(endpoint)) {
        // Not echoed: an endpoint may carry credentials.
        hxCore::Print("ERROR!  Analytics endpoint refused (only http and https)\n");
        return;
    }
    CURL* curl = curl_easy_init();
    if (!curl) {
        hxCore::Print("ERROR!  Analytics: no libcurl handle\n");
        return;
    }
    curl_easy_setopt(curl, CURLOPT_URL, mEndpoint.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_VERBOSE, 0L);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, kConnectTimeoutMs);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, DiscardReply);
    curl_easy_setopt(curl, CURLOPT_POST, 1L);
    mCurl = curl;
    mSender = std::thread([this] { SendQueued(); });
}

PCAnalytics::~PCAnalytics()
{
    // Events queued since the last flush go out too, within the exit's time.
    Flush();
    StopSender();
    if (mCurl)
        curl_easy_cleanup(static_cast<CURL*>(mCurl));
    curl_global_cleanup();
}

void PCAnalytics::StopSender()
{
    if (!mSender.joinable())
        return;
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mClosing = true;
        mExitDeadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kExitSendMs);
    }
    mWake.notify_one();
    mSender.join();
}

std::uint32_t PCAnalytics::GetUserId() { return mInstallId.empty() ? 0 : CRC32String(mInstallId.c_str()); }

void PCAnalytics::Post(const char* body)
{
    if (!mCurl)
        return;
    {
        std::lock_guard<std::mutex> lock(mMutex);
        mOutbox.emplace_back(body);
    }
    mWake.notify_one();
}

void PCAnalytics::SendQueued()
{
    std::unique_lock<std::mutex> lock(mMutex);
    for (;;) {
        mWake.wait(lock, [this] { return mClosing || !mOutbox.empty(); });
        if (mOutbox.empty())
            return;
        // Once the game is exiting, each post gets only what is left of the exit's time.
        long timeoutMs = kTotalTimeoutMs;
        if (mClosing) {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(mExitDeadline - std::chrono::steady_clock::now());
            if (left.count() <= 0) {
                hxCore::Print("ERROR!  Analytics: %zu events not sent by exit\n", mOutbox.size());
                return;
            }
            timeoutMs = std::min(timeoutMs, static_cast<long>(left.count()));
        }
        const std::string body = std::move(mOutbox.front());
        mOutbox.pop_front();
        lock.unlock();
        Send(body, timeoutMs);
        lock.lock();
    }
}

void PCAnalytics::Send(const std::string& body, long timeoutMs)
{
    CURL* curl = static_cast<CURL*>(mCurl);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, timeoutMs);
    curl_easy_setopt(curl, CURLOPT_COPYPOSTFIELDS, body.c_str());
    const CURLcode result = curl_easy_perform(curl);
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    if (result != CURLE_OK)
        hxCore::Print("ERROR!  Analytics post failed: %s\n", curl_easy_strerror(result));
    else if (status >= 400)
        hxCore::Print("ERROR!  Analytics post refused with HTTP status %ld\n", status);
}
