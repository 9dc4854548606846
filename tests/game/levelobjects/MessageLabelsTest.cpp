// The labels power boxes, gates, checkpoint doors and pick-ups hand the message box, shown by the
// demo data's panel movie in the demo data's English texts.
#include "TriggerFixture.h"

#include "Objects/MapObjects/Gate.h"
#include "Objects/MapObjects/PickUp.h"
#include "UI/Hud/CollectablesCounter.h"
#include "UI/ScaleformMessageBox.h"
#include "UI/VexaroonFlashPlayer.h"
#include "hxflashui/Player/FUIActionScriptInterface.h"

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace hxTest {
namespace {

std::vector<std::uint8_t> DemoFile(const std::string& path)
{
    std::ifstream in(std::string(HX_DEMO_DATA) + "/" + path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class MessageLabelsTest : public TriggerFixture {
protected:
    // The level through the real kit, with the panel's movie and the English texts of the demo data.
    void StartWith(const std::string& level)
    {
        UseRealUiKit();
        StartTestLevel(level);
        ASSERT_NE(GetPlayerCharacter(), nullptr);
        const std::string movie = std::string("flashfx/") + HUDMessagePanel::kMovie;
        mTestLevelDir->Write(movie, DemoFile(movie));
        LoadStrings(DemoFile("strings/english.str"));
    }

    ScaleformMessageBox& Box() { return *ScaleformMessageBox::Find(); }
    // The texts the panel's movie showed over the frames, each once; the box is closed after.
    std::vector<std::string> ShownOver(int frames)
    {
        std::vector<std::string> texts;
        for (int i = 0; i < frames; ++i) {
            Frame();
            const HUDMessagePanel* panel = Box().GetPanel();
            const char* text = nullptr;
            if (panel != nullptr)
                app->GetFlashPlayer()->GetActionScriptInterface()->GetVariableString(panel->GetMovie(), &text,
                                                                                     "panel.message._text");
            if (text != nullptr && *text != '\0' && (texts.empty() || texts.back() != text))
                texts.push_back(text);
        }
        Box().Close();
        return texts;
    }
    using Texts = std::vector<std::string>;
};

TEST_F(MessageLabelsTest, PowerBoxGateAndCheckpointDoorLabelsReachTheBox)
{
    // The gate opens as the power box goes down; the checkpoint door leads to a second room.
    StartWith(Level(R"(object PowerBox box Position=10,0.5,0 Health=1000
object Gate g Position=5,1,0 OpenTrigger=box OpenTriggerOnActivate=0
object Door a Position=-10,2,0 Dimensions=2,4,1 TargetDoor=b ExitSide=1 Checkpoint=1)") +
              "room second pak=second\nobject Door b Position=110,2,0 Dimensions=2,4,1 TargetDoor=a ExitSide=1\n"
              "collision second.col\nbox 120 -1 40 2\n");
    Blast(10.0f, 1.0f);
    EXPECT_EQ(ShownOver(150), (Texts{"Door released", "Power disabled"}));
    Get<Gate>("g").ReceiveMessage(Gate::kCloseMessage);
    EXPECT_EQ(ShownOver(10), (Texts{"Lockdown!"}));
    PutHero(-10.0f);
    EXPECT_EQ(ShownOver(10), (Texts{"Checkpoint reached"}));
    EXPECT_FALSE(Logged("Invalid Label"));
}

TEST_F(MessageLabelsTest, EveryKindOfPickUpButCreditsShowsItsLabel)
{
    const char* const kShown[PickUp::kKindCount] = {
        nullptr,
        "Small charge collected",
        "Large charge collected",
        "Sparkule found!",
        "Recharge enhancer collected",
        "Gold recharge enhancer collected",
        "New ability: Boost",
        "New ability: Aim mode",
        "New ability: Evasive dash",
        "New ability: Three-hit combo",
        "New ability: Double jump",
        "New ability: Explosion shield",
    };
    std::string objects;
    for (int kind = 0; kind < PickUp::kKindCount; ++kind)
        objects += "object PickUp p" + std::to_string(kind) + " Position=" + std::to_string(-16 + 3 * kind) +
                   ",6,0 PickUpType=" + std::to_string(kind) + " PickUpValue=1\n";
    StartWith(Level(objects));
    for (int kind = 0; kind < PickUp::kKindCount; ++kind) {
        const std::string name = "p" + std::to_string(kind);
        Hero().SetPosition(Get<PickUp>(name.c_str()).GetPosition());
        EXPECT_EQ(ShownOver(5), kShown[kind] != nullptr ? Texts{kShown[kind]} : Texts{}) << name;
        EXPECT_EQ(Find<PickUp>(name.c_str()), nullptr) << name << " was taken";
    }
}

} // namespace
} // namespace hxTest
