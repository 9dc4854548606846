// Game code talking to real Lua movies: invokes, typed variables, display objects, nested calls.
#include "FlashFixture.h"

#include "hxflashui/Player/FUIActionScriptInterface.h"

#include <cstring>

namespace hxTest {
namespace {

using hxFlashUI::FUIMovie;
using hxFlashUI::FUIValue;

// The top-level script sets created to 0 and OnCreate then counts up from there. Sum walks its
// arguments with ipairs, so it ends at the first nil and gives 0 for no arguments. Relay is the
// way out to the game: its call reaches the listeners added to the player.
constexpr const char* kSource = R"(
    stage{frames = 3, labels = {open = 2}}
    score = 12.75
    title = "Niveau élevé"
    ready = true
    list = Array(1, 2, 3)
    local panel = clip(_root, "panel", {x = 5, y = 6, frames = 2})
    rect(panel, "box", {width = 10, height = 10})
    function Sum(...) local t = 0 for _, v in ipairs({...}) do t = t + v end return t end
    function Kind(v) if v == null then return "null" end return type(v) end
    function Echo(v) return v end
    function Relay(v) return ExternalInterface.call("Relay", v) end
    created = 0
    function OnCreate(n) created = created + 1 end
)";

class ValuesTest : public FlashFixture {
protected:
    void SetUp() override
    {
        FlashFixture::SetUp();
        WriteMovie("values.ffx", kSource);
        LuaPlayer();
        def = mpPlayer->LoadMovie("values.ffx");
        ASSERT_TRUE(def->IsLoaded()) << mApp.All();
        movie = mpPlayer->CreateMovie(def, nullptr, nullptr, false);
        as = mpPlayer->GetActionScriptInterface();
    }
    void TearDown() override
    {
        // The instance goes before the definition it was created from.
        mpPlayer->DestroyMovie(movie);
        mpPlayer->ReleaseMovie(def);
        FlashFixture::TearDown();
    }

    hxFlashUI::FUIMovieDef* def = nullptr;
    FUIMovie* movie = nullptr;
    hxFlashUI::FUIActionScriptInterface* as = nullptr;
};

TEST_F(ValuesTest, InvokeConvertsArgumentsAndItsResult)
{
    std::int32_t created = 0;
    ASSERT_EQ(as->GetVariableInt(movie, &created, "created"), 1);
    EXPECT_EQ(created, 1) << "OnCreate ran once";

    // A value that was never set is undefined. Kind compares it with null before it asks for the
    // type, so the answer is the string "null" and not a type name.
    FUIValue undefined;
    const FUIValue* kind = as->Invoke(movie, "Kind", &undefined, 1);
    ASSERT_NE(kind, nullptr);
    EXPECT_STREQ(kind->GetString(), "null") << "undefined goes to the movie as null";

    // Sixteen arguments still go through: 0 + 1 + ... + 15 = 120. They are set as integers, but a
    // number comes back from the movie as a float.
    FUIValue numbers[16];
    for (int i = 0; i < 16; ++i)
        numbers[i].SetInt(i);
    const FUIValue* sum = as->Invoke(movie, "Sum", numbers, 16);
    ASSERT_NE(sum, nullptr);
    EXPECT_EQ(sum->GetType(), FUIValue::eFloat);
    EXPECT_EQ(sum->GetFloat(), 120.0f);
    // One argument more is refused: the result is a null pointer and the reason is logged.
    FUIValue seventeen[17];
    EXPECT_EQ(as->Invoke(movie, "Sum", seventeen, 17), nullptr);
    EXPECT_TRUE(mApp.Logged("trying to pass too many arguments"));

    // Wide text goes in and narrow text comes out, with the accented letters kept on the way
    // through Lua.
    FUIValue wide;
    wide.SetWideString(u"crème brûlée");
    const FUIValue* echoed = as->Invoke(movie, "Echo", &wide, 1);
    ASSERT_NE(echoed, nullptr);
    EXPECT_STREQ(echoed->GetString(), "crème brûlée");
    EXPECT_EQ(as->Invoke(movie, "Missing", nullptr, 0), nullptr);
    // Each specifier takes one argument, here an int and a double, so Sum gets 2 and 0.5.
    EXPECT_NE(as->InvokeFormat(movie, "Sum", "%d %f", 2, 0.5), nullptr);
}

TEST_F(ValuesTest, TypedGettersConvertByTypeAndAMismatchAnswersZero)
{
    float score = 0.0f;
    std::int32_t whole = 0;
    double exact = 0.0;
    bool ready = false;
    const char* title = nullptr;
    EXPECT_EQ(as->GetVariableFloat(movie, &score, "score"), 1);
    EXPECT_EQ(score, 12.75f);
    // The integer getter drops the fraction: 12.75 gives 12, where rounding would give 13.
    EXPECT_EQ(as->GetVariableInt(movie, &whole, "score"), 1);
    EXPECT_EQ(whole, 12);
    // The path may start at _root or leave it out; both reach the same variable.
    EXPECT_EQ(as->GetVariableDouble(movie, &exact, "_root.score"), 1);
    EXPECT_EQ(as->GetVariableBool(movie, &ready, "ready"), 1);
    EXPECT_TRUE(ready);
    EXPECT_EQ(as->GetVariableString(movie, &title, "title"), 1);
    EXPECT_STREQ(title, "Niveau élevé");
    WideStringRef wide;
    EXPECT_EQ(as->GetVariableWide(movie, &wide, "title"), 1);
    EXPECT_EQ(std::u16string(wide.GetBuffer(), wide.GetLength()), u"Niveau élevé");

    // Both out values are set to something a wrong write would change: a converted title or a zero
    // would replace 99, and a score taken as true would flip ready.
    whole = 99;
    ready = false;
    EXPECT_EQ(as->GetVariableInt(movie, &whole, "title"), 0);
    EXPECT_EQ(as->GetVariableBool(movie, &ready, "score"), 0);
    EXPECT_EQ(as->GetVariableString(movie, &title, "score"), 0);
    EXPECT_EQ(as->GetVariableInt(movie, &whole, "nothing"), 0);
    EXPECT_EQ(whole, 99) << "a failed read leaves the out value alone";
    EXPECT_FALSE(ready);
}

TEST_F(ValuesTest, VariablesAndArraysAreWrittenByPath)
{
    EXPECT_EQ(as->SetVariableInt(movie, "score", 40, 1), 1);
    float score = 0;
    as->GetVariableFloat(movie, &score, "score");
    EXPECT_EQ(score, 40.0f);
    const std::int32_t values[] = {7, 8};
    // The script never declares "fresh", so the write has to create the array.
    EXPECT_EQ(as->SetVariableArrayInt(movie, "fresh", values, 2, 0), 1);
    std::int32_t read[3] = {};
    EXPECT_EQ(as->GetVariableArrayInt(movie, read, 2, "fresh"), 1);
    EXPECT_EQ(read[1], 8);
    EXPECT_EQ(as->SetArrayElementString(movie, "list", 1, "two", 0), 1);
    const char* element = nullptr;
    EXPECT_EQ(as->GetArrayElementString(movie, &element, 1, "list"), 1);
    EXPECT_STREQ(element, "two");
    EXPECT_EQ(as->GetVariableArrayInt(movie, read, 3, "list"), 0) << "one element is a string now";
    // Only the last name of a path can be created. There is no "nowhere" to hold "deep", so the
    // write answers 0.
    EXPECT_EQ(as->SetVariableString(movie, "nowhere.deep", "x", 0), 0);
}

TEST_F(ValuesTest, DisplayObjectsPlaceScaleAndDriveTheirClips)
{
    hxFlashUI::FUIDisplayObject* root = movie->GetRoot();
    ASSERT_NE(root, nullptr);
    // Looking up a path again gives the same object, so pointers can be compared.
    EXPECT_EQ(movie->GetObject("_root"), root);
    hxFlashUI::FUIDisplayObject* panel = movie->GetObject("panel");
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(movie->GetObject("panel"), panel);
    EXPECT_EQ(movie->GetObject("Panel"), nullptr) << "paths keep case";
    EXPECT_EQ(panel->GetPosition().x, 5.0f);

    // The size is far larger than the 10 by 10 box in the panel, yet the scale stays 1: setting a
    // size does not stretch the clip.
    const float size[2] = {1280, 720};
    panel->SetSize(size);
    EXPECT_EQ(panel->GetScale().x, 1.0f);
    EXPECT_EQ(panel->GetSize().y, 720.0f);
    // Angles are in radians; this is a quarter turn.
    panel->SetRotation(3.14159265f / 2);
    EXPECT_NEAR(panel->GetRotation(), 3.14159265f / 2, 1e-5f);
    panel->SetVisible(2);
    EXPECT_EQ(panel->GetVisible(), 0) << "only 1 shows";
    panel->SetVisible(1);
    EXPECT_EQ(panel->GetVisible(), 1);

    hxFlashUI::FUIDisplayObject* box = panel->GetChild("box");
    ASSERT_NE(box, nullptr);
    // An object's path leaves out _root.
    EXPECT_STREQ(box->GetPath(), "panel.box");
    EXPECT_EQ(panel->GetChild("box"), box);
    EXPECT_EQ(panel->GetChild("absent"), nullptr);
    EXPECT_EQ(root->GetChild("score"), nullptr) << "a number is no object";
    EXPECT_EQ(root->HasMember("title"), 1);

    const FUIValue* score = root->GetMember("score");
    ASSERT_NE(score, nullptr);
    EXPECT_EQ(score->GetFloat(), 12.75f);
    // GetMember gives plain values only. A clip such as panel is reached through GetObject or
    // GetChild.
    EXPECT_EQ(root->GetMember("panel"), nullptr);
    FUIValue nine(9.0f);
    // The pointer in score is held across this write and the next read. If both reads shared one
    // result slot, it would show 9 and not 12.75.
    root->SetMember("score", &nine);
    EXPECT_EQ(root->GetMember("score")->GetFloat(), 9.0f);
    EXPECT_EQ(score->GetFloat(), 12.75f) << "earlier results stay for the next seven calls";
    const FUIValue* title = root->GetMember("title");
    ASSERT_NE(title, nullptr);
    // With eight arguments, an invoke that stored them in the result slots would overwrite the
    // title held above.
    FUIValue eight[8];
    for (FUIValue& value : eight)
        value.SetFloat(1.0f);
    EXPECT_EQ(root->Invoke("Sum", eight, 8)->GetFloat(), 8.0f);
    EXPECT_STREQ(title->GetString(), "Niveau élevé") << "an invoke's arguments leave earlier results alone";

    // "open" is frame 2 of 3, so the movie is not finished there. Frame 3 is the last one and
    // counts as finished at once, even when played.
    EXPECT_EQ(movie->GotoAndStopLabel("open"), 1);
    EXPECT_EQ(movie->IsFinished(), 0);
    EXPECT_EQ(movie->GotoAndPlayFrame(3), 1);
    EXPECT_EQ(movie->IsFinished(), 1);
    EXPECT_EQ(movie->GotoAndPlayFrame(1), 1);
    EXPECT_EQ(box->GotoAndPlayFrame(1), 0) << "a rectangle has no frames";
    // A display object's invoke takes at most eight arguments, as used above, while the script
    // interface takes sixteen. The ninth makes the call answer null.
    FUIValue args[9];
    EXPECT_EQ(root->Invoke("Sum", args, 9), nullptr);
}

// A listener that invokes back into the movie keeps its own arguments; the movie's nested call
// gets its answer.
TEST_F(ValuesTest, NestedCallsKeepTheirOwnScratch)
{
    struct Relay : hxFlashUI::FUIActionScriptListener {
        hxFlashUI::FUIActionScriptInterface* as = nullptr;
        // OnCall returns a pointer to this value, so it has to outlive the call; a local variable
        // would be gone before the movie reads it.
        FUIValue answer;
        float seen = 0;
        const FUIValue* OnCall(FUIMovie* caller, const char* method, const FUIValue* args, std::uint32_t) override
        {
            if (std::strcmp(method, "Relay") != 0)
                return nullptr;
            FUIValue two[2] = {FUIValue(2.0f), FUIValue(3.0f)};
            // The nested invoke comes before args[0] is read, and that order is the point. If both
            // calls shared their argument storage, seen would be 2 and not 10.
            const FUIValue* sum = as->Invoke(caller, "Sum", two, 2);
            seen = args[0].GetFloat();
            answer.SetFloat(sum->GetFloat() + seen);
            return &answer;
        }
    } relay;
    relay.as = as;
    mpPlayer->AddListener(&relay);
    FUIValue ten(10.0f);
    const FUIValue* result = as->Invoke(movie, "Relay", &ten, 1);
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(relay.seen, 10.0f);
    // The nested sum is 2 + 3 = 5, and the relayed 10 makes it 15.
    EXPECT_EQ(result->GetFloat(), 15.0f);
    // The listener lives on this function's stack, so the player must let go of it before the test
    // returns.
    mpPlayer->RemoveListener(&relay);
}

} // namespace
} // namespace hxTest
