#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace hxTest {

// An HTTP listener on 127.0.0.1 that keeps the body of every request it is sent and answers 200; a
// silent one accepts connections (through the kernel's backlog) and never answers; a held one reads
// each request but answers only once the test releases it.
class LoopbackListener {
public:
    enum class Reply { kAnswers, kSilent, kHeld };

    explicit LoopbackListener(Reply reply) : mReply(reply)
    {
        mSocket = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        ::bind(mSocket, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(mSocket, 8);
        ::getsockname(mSocket, reinterpret_cast<sockaddr*>(&address), &length);
        mPort = ntohs(address.sin_port);
        if (reply != Reply::kSilent)
            mThread = std::thread([this] { Serve(); });
    }
    ~LoopbackListener()
    {
        {
            std::lock_guard<std::mutex> lock(mMutex);
            mStop = true;
        }
        mChanged.notify_all();
        if (mThread.joinable())
            mThread.join();
        ::close(mSocket);
    }
    LoopbackListener(const LoopbackListener&) = delete;
    LoopbackListener& operator=(const LoopbackListener&) = delete;

    std::string Url() const { return "http://127.0.0.1:" + std::to_string(mPort) + "/"; }
    std::vector<std::string> Bodies()
    {
        std::lock_guard<std::mutex> lock(mMutex);
        return mBodies;
    }
    // Held: waits until a request has been read and is waiting for its answer. False when none comes
    // within a minute, so that a sender that never posts fails the test instead of hanging it.
    bool WaitUntilHeld()
    {
        std::unique_lock<std::mutex> lock(mMutex);
        return mChanged.wait_for(lock, std::chrono::minutes(1), [this] { return mHeld; });
    }
    // Held: the request waiting now, and every later one, is answered.
    void Release()
    {
        {
            std::lock_guard<std::mutex> lock(mMutex);
            mReleased = true;
        }
        mChanged.notify_all();
    }

private:
    void Serve()
    {
        while (!mStop) {
            pollfd waiting{mSocket, POLLIN, 0};
            if (::poll(&waiting, 1, 20) <= 0)
                continue;
            const int client = ::accept(mSocket, nullptr, nullptr);
            if (client < 0)
                continue;
            const std::string body = ReadBody(client);
            {
                std::unique_lock<std::mutex> lock(mMutex);
                mBodies.push_back(body);
                if (mReply == Reply::kHeld) {
                    mHeld = true;
                    mChanged.notify_all();
                    mChanged.wait(lock, [this] { return mReleased || mStop; });
                }
            }
            const char reply[] = "HTTP/1.1 200 OK\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
            (void)!::write(client, reply, sizeof reply - 1);
            ::close(client);
        }
    }

    static std::string ReadBody(int client)
    {
        std::string request;
        char buffer[4096];
        std::size_t headerEnd = std::string::npos, wanted = 0;
        for (;;) {
            const ssize_t got = ::read(client, buffer, sizeof buffer);
            if (got <= 0)
                break;
            request.append(buffer, static_cast<std::size_t>(got));
            if (headerEnd == std::string::npos && (headerEnd = request.find("\r\n\r\n")) != std::string::npos) {
                const std::size_t at = request.find("Content-Length: ");
                wanted = at < headerEnd ? std::stoul(request.substr(at + 16)) : 0;
            }
            if (headerEnd != std::string::npos && request.size() >= headerEnd + 4 + wanted)
                break;
        }
        return headerEnd == std::string::npos ? std::string() : request.substr(headerEnd + 4, wanted);
    }

    Reply mReply;
    int mSocket = -1;
    int mPort = 0;
    std::atomic<bool> mStop{false};
    std::thread mThread;
    std::mutex mMutex; // guards the three below
    std::vector<std::string> mBodies;
    bool mHeld = false;
    bool mReleased = false;
    std::condition_variable mChanged;
};

} // namespace hxTest
