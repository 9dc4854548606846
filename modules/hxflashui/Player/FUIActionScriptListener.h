#pragma once

#include "hxflashui/Player/FUIValue.h"

#include <cstdint>

namespace hxFlashUI {

class FUIMovie;

// Hears the calls movies make to the game. A filter of 0 hears every movie, else only the movie of
// that id. The answer stays owned by the listener and valid until the dispatch has converted it.
class FUIActionScriptListener {
public:
    explicit FUIActionScriptListener(std::uint32_t movieFilter = 0) : mMovieFilter(movieFilter) {}
    virtual ~FUIActionScriptListener() = default;
    virtual const FUIValue* OnCall(FUIMovie* movie, const char* method, const FUIValue* arguments, std::uint32_t count)
    {
        (void)movie, (void)method, (void)arguments, (void)count;
        return nullptr;
    }
    std::uint32_t GetMovieFilter() const { return mMovieFilter; }

private:
    std::uint32_t mMovieFilter;
};

} // namespace hxFlashUI
