// The demo data's guns: their types from the game's type list, fired with the projectile models and
// the rocket's animation the build writes.
#include "WeaponFixture.h"

#include "../actors/ActorRecords.h"
#include "../level/GameTypes.h"
#include "hxrender/Model/Model.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace hxTest {
namespace {

class WeaponDataTest : public WeaponFixture {
protected:
    // A file of the demo data set, copied below the test level's folder.
    void CopyDemoFile(const std::string& path)
    {
        // Binary mode and stream buffer iterators keep the bytes as they are, with no newline
        // translation or skipped blanks. The assertion leaves this helper alone, so the test
        // itself runs on after a missing file.
        std::ifstream in(std::filesystem::path(HX_DEMO_DATA) / path, std::ios::binary);
        ASSERT_TRUE(in) << path;
        mTestLevelDir->Write(path, std::string(std::istreambuf_iterator<char>(in), {}));
    }
};

TEST_F(WeaponDataTest, EachGunFiresItsTypeWithItsModelAndTheRocketSpinsAlongItsFlight)
{
    struct Case {
        const char* type;
        std::int32_t projectileType;
        const char* model;
    };
    // Both laser types share one model, so laser_slug is copied twice below.
    const Case cases[] = {{"weapon_laser", WeaponTemplate::kLaser, "laser_slug"},
                          {"weapon_laser_beam", WeaponTemplate::kLaserBeam, "laser_slug"},
                          {"weapon_missile", WeaponTemplate::kMissile, "missile"},
                          {"weapon_rocket", WeaponTemplate::kRocket, "rocket"},
                          {"weapon_mortar", WeaponTemplate::kMortar, "mortar"}};
    // Each gunner bears the name of its weapon type, so c.type serves as the gunner's name in
    // Shoot too.
    std::string gunners;
    for (const Case& c : cases)
        gunners += std::string("object Gunner ") + c.type + " Position=-18,8,0 Firing=0 WeaponType=" + c.type + "\n";
    StartWeapons(GameTypes() + gunners);
    for (const Case& c : cases)
        CopyDemoFile(std::string("model/") + c.model + ".mdl");
    CopyDemoFile("anim/rocket_spin.ani");

    // The flight is (3, 4), of length 5, which gives the unit direction (0.6, 0.8) expected of the
    // model's z axis.
    const Vector3 from(-10.0f, 4.0f, 0.0f);
    const Vector3 to(-7.0f, 8.0f, 0.0f);
    for (const Case& c : cases) {
        hxGame::ObjectRef<Projectile> shot = Shoot(c.type, from, to);
        EXPECT_EQ(shot->GetProjectileType(), c.projectileType) << c.type;
        EXPECT_NE(shot->GetModel(), nullptr) << c.type;
        EXPECT_EQ(shot->HasAnimation(), c.projectileType == WeaponTemplate::kRocket) << c.type;
        // The four types without an animation are done here; what follows is for the rocket.
        if (c.projectileType != WeaponTemplate::kRocket) {
            shot->Discard();
            continue;
        }
        // Lets the animator and the model's transform be updated before they are read.
        Frame(3);
        EXPECT_TRUE(shot->GetAnimator().IsAnimationPlaying(0));
        EXPECT_TRUE(shot->GetAnimator().IsCurrentLooping());
        // The model's z axis points along the flight.
        ASSERT_NE(shot->GetModel(), nullptr);
        EXPECT_TRUE(Near(shot->GetModel()->GetTransform()->GetZAxis().GetVector3(), Vector3(0.6f, 0.8f, 0.0f)));
        shot->Discard();
    }
}

} // namespace
} // namespace hxTest
