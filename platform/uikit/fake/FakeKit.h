#pragma once

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace hxUiKit {

// A movie file as the fake kit knows it: only its name.
struct FakeMovieDef {
    std::string name;
};

// One playing instance of a movie definition.
struct FakeMovie {
    const FakeMovieDef* def = nullptr;
    int id = 0;
    bool visible = true;
};

// Stands in for the movie kit in tests and headless runs: loads any movie by name (unless told to
// refuse it), plays nothing and records every call as one line of text ("Load loading_01.ffx",
// "Invoke loading_01.ffx SetLoadingText", "Advance 0.016667"), so a test can check what the game asked.
// Call-outs from a movie are made by the test through CallOut.
class FakeKit {
public:
    using CallOutHandler = std::function<void(FakeMovie& movie, const char* method)>;

    // Null for a refused name.
    const FakeMovieDef* LoadMovie(const char* name);
    void ReleaseMovie(const FakeMovieDef* def);
    FakeMovie* CreateMovie(const FakeMovieDef* def);
    void DestroyMovie(FakeMovie* movie);
    void Invoke(FakeMovie& movie, const char* method, const std::vector<std::string>& arguments);
    void Advance(float dt);

    // A movie by name calls the game; false when no movie of that name plays.
    bool CallOut(const char* movieName, const char* method);
    void SetCallOutHandler(CallOutHandler handler) { mHandler = std::move(handler); }

    void Refuse(const std::string& name) { mRefused.insert(name); }
    const std::vector<std::string>& GetCalls() const { return mCalls; }
    bool WasCalled(const std::string& line) const;
    void ClearCalls() { mCalls.clear(); }
    std::size_t GetLoadedCount() const { return mDefs.size(); }
    std::size_t GetPlayingCount() const { return mMovies.size(); }

private:
    void Record(std::string line) { mCalls.push_back(std::move(line)); }

    std::set<std::string> mRefused;
    std::vector<std::unique_ptr<FakeMovieDef>> mDefs;
    std::vector<std::unique_ptr<FakeMovie>> mMovies;
    std::vector<std::string> mCalls;
    CallOutHandler mHandler;
    int mNextId = 1;
};

} // namespace hxUiKit
