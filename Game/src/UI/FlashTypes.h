#pragma once

#include <cstdint>
#include <string>

namespace hxUiKit {
struct FakeMovie;
}

namespace hxFlashUI {

// The value passed between the game and a movie: a tag and its payload.
class FUIValue {
public:
    enum Kind : std::int32_t { eUndefined = 0, eBool = 1, eFloat = 3, eString = 4 };

    FUIValue() = default;
    explicit FUIValue(float value) : mKind(eFloat), mNumber(value) {}
    void SetString(const char* text)
    {
        mKind = eString;
        mText = text;
    }
    // The wide string arrives as UTF-8.
    void SetWideString(const std::string& utf8)
    {
        mKind = eString;
        mText = utf8;
    }
    Kind GetKind() const { return mKind; }
    const std::string& GetString() const { return mText; }
    float GetNumber() const { return mNumber; }

private:
    Kind mKind = eUndefined;
    float mNumber = 0.0f;
    std::string mText;
};

// One playing movie.
class FUIMovie {
public:
    explicit FUIMovie(hxUiKit::FakeMovie* movie) : mpMovie(movie) {}
    hxUiKit::FakeMovie* GetKitMovie() const { return mpMovie; }
    std::int32_t GetId() const;
    void SetVisible(bool visible);

private:
    hxUiKit::FakeMovie* mpMovie;
};

// Receives the call-outs of movies; movie id 0 hears every movie.
class FUIActionScriptListener {
public:
    explicit FUIActionScriptListener(std::int32_t movieId = 0) : mMovieId(movieId) {}
    virtual ~FUIActionScriptListener() = default;
    // The reply, or null.
    virtual const FUIValue* OnCall(FUIMovie* movie, const char* method, const FUIValue* arguments,
                                   std::int32_t count) = 0;
    std::int32_t GetMovieId() const { return mMovieId; }

private:
    std::int32_t mMovieId;
};

} // namespace hxFlashUI
