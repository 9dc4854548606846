#pragma once

#include "TriggerFixture.h"

#include "Managers/ConversationManager.h"
#include "UI/VexaroonFlashPlayer.h"
#include "platform/uikit/fake/FakeKit.h"

#include <cstddef>
#include <string>
#include <vector>

namespace hxTest {

// The trigger level with the fake movie kit, for the objects that start conversations and play
// movies.
class StoryFixture : public TriggerFixture {
protected:
    hxUiKit::FakeKit& Kit() { return static_cast<hxUiKit::FakeKit&>(app->GetFlashPlayer()->GetKit()); }
    // Conversations started so far: each start makes one panel movie.
    std::size_t Starts() { return Kit().CountCalls("Create pc_conversation_system"); }
    std::size_t Calls(const std::string& prefix) { return Kit().CountCalls(prefix); }
    // Playing the first level of the first world, already completed.
    void CompleteCurrentLevel()
    {
        LevelRecord done;
        done.completed = 1;
        app->GetLevelProgress()->SetRecord(0, done);
        app->GetGameSettings()->SetCurrentLevel(0, 0);
        ASSERT_NE(app->IsCurrentLevelCompleted(), 0);
    }
    // An active object made outside the level's rooms, after the test has set the kit or the level
    // up; destroyed as the test ends.
    template <class T>
    T& Make(const char* typeName, const char* name)
    {
        Objects().CreateObjectByName(typeName, name, 0);
        mMade.push_back(name);
        T& made = Get<T>(name);
        made.SetActive(1);
        return made;
    }
    void TearDown() override
    {
        for (const std::string& name : mMade)
            if (app)
                Objects().DestroyObjectByName(name.c_str());
        TriggerFixture::TearDown();
    }

private:
    std::vector<std::string> mMade;
};

} // namespace hxTest
