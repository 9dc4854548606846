#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace hxTest {

// An HTTP listener on 127.0.0.1 that keeps the body of every request it is sent and answers 200; a
// silent one accepts connections (through the kernel's backlog) and never answers.
class LoopbackListener {
public:
    explicit LoopbackListener(bool answers)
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
        if (answers)
            mThread = std::thread([this] { Serve(); });
    }
    ~LoopbackListener()
    {
        mStop = true;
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
                std::lock_guard<std::mutex> lock(mMutex);
                mBodies.push_back(body);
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

    int mSocket = -1;
    int mPort = 0;
    std::atomic<bool> mStop{false};
    std::thread mThread;
    std::mutex mMutex;
    std::vector<std::string> mBodies;
};

} // namespace hxTest
