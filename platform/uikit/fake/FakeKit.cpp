#include "platform/uikit/fake/FakeKit.h"

#include <algorithm>
#include <cstdio>

namespace hxUiKit {

namespace {

template <class T> void Erase(std::vector<std::unique_ptr<T>>& items, const T* item)
{
    items.erase(std::remove_if(items.begin(), items.end(), [item](const auto& p) { return p.get() == item; }),
                items.end());
}

} // namespace

const FakeMovieDef* FakeKit::LoadMovie(const char* name)
{
    if (mRefused.contains(name)) {
        Record(std::string("Refuse ") + name);
        return nullptr;
    }
    Record(std::string("Load ") + name);
    mDefs.push_back(std::make_unique<FakeMovieDef>(FakeMovieDef{name}));
    return mDefs.back().get();
}

void FakeKit::ReleaseMovie(const FakeMovieDef* def)
{
    if (!def)
        return;
    Record("Release " + def->name);
    Erase(mDefs, def);
}

FakeMovie* FakeKit::CreateMovie(const FakeMovieDef* def)
{
    if (!def)
        return nullptr;
    Record("Create " + def->name);
    mMovies.push_back(std::make_unique<FakeMovie>(FakeMovie{def, mNextId++, true}));
    return mMovies.back().get();
}

void FakeKit::DestroyMovie(FakeMovie* movie)
{
    if (!movie)
        return;
    Record("Destroy " + movie->def->name);
    Erase(mMovies, movie);
}

void FakeKit::Invoke(FakeMovie& movie, const char* method, const std::vector<std::string>& arguments)
{
    std::string line = "Invoke " + movie.def->name + " " + method;
    for (const std::string& argument : arguments)
        line += " " + argument;
    Record(std::move(line));
}

void FakeKit::Advance(float dt)
{
    char line[48];
    std::snprintf(line, sizeof(line), "Advance %f", static_cast<double>(dt));
    Record(line);
}

bool FakeKit::CallOut(const char* movieName, const char* method)
{
    for (const auto& movie : mMovies)
        if (movie->def->name == movieName) {
            if (mHandler)
                mHandler(*movie, method);
            return true;
        }
    return false;
}

bool FakeKit::WasCalled(const std::string& line) const
{
    return std::find(mCalls.begin(), mCalls.end(), line) != mCalls.end();
}

} // namespace hxUiKit
