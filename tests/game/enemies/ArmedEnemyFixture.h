#pragma once

#include "../level/GameTypes.h"
#include "../levelobjects/TriggerFixture.h"
#include "ActorMoves.h"

#include "Characters/AI/AICharacterSentry.h"
#include "Characters/AI/AICharacterSoldier.h"
#include "Level/LevelServices.h"
#include "Level/LevelSounds.h"
#include "Objects/Weapons/Projectile.h"
#include "hxaudio/AudioManager.h"
#include "hxcore/Hash.h"
#include "hxcore/filesystem/PackFile.h"
#include "platform/sound/System.h"
#include "tools/model/ModelText.h"

#include <cmath>
#include <cstdint>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace hxTest {

// TriggerFixture's floor with the demo data's types, the sentry's and the soldier's packs and a tone
// for each of their sounds; the objects and extra static boxes ("box X Y W H" lines) a test gives.
class ArmedEnemyFixture : public TriggerFixture {
protected:
    void StartEnemies(const std::string& objects, const std::string& boxes = {},
                      std::initializer_list<const char*> packs = {"sentry.pak", "soldier.pak"})
    {
        for (const char* pack : packs)
            mLevelFiles.insert_or_assign(pack, ReadFile(std::string(HX_DEMO_DATA) + "/" + pack));
        StartTestLevel(Level(GameTypes() + objects) + boxes, {3, 4, 5, 6, 7, 8, 9, 14, 15, 16, 17, 18, 19});
        ASSERT_NE(GetPlayerCharacter(), nullptr);
    }

    // A figure of the demo data whose joints of those names are renamed (the others keep their
    // places), written where a "MeshName" finds it unless a pack holds one of that name.
    void AddRenamedFigure(const char* figure, std::initializer_list<const char*> joints, const std::string& path)
    {
        std::string text = ReadText(std::string(HX_DATA_SOURCES) + "/" + figure);
        for (const std::string joint : joints)
            for (size_t at = text.find(joint); at != std::string::npos; at = text.find(joint, at + 1))
                text.insert(at + joint.size(), "_gone");
        ModelWriter::Model model;
        std::vector<std::uint8_t> bytes;
        std::string error;
        ASSERT_TRUE(ModelWriter::CompileModel(text, model, error) && ModelWriter::Write(model, bytes, error)) << error;
        mLevelFiles.insert_or_assign(path, bytes);
    }

    // The soldier's pack laid out loose beside the level, as its search path finds the files, with
    // the figure's joints of those names renamed.
    void AddSoldierFilesWithRenamedJoints(std::initializer_list<const char*> joints)
    {
        std::vector<std::uint8_t> image = ReadFile(std::string(HX_DEMO_DATA) + "/soldier.pak");
        const std::unique_ptr<PackFile> pack =
            PackFile::Create(image.data(), static_cast<std::uint32_t>(image.size()), PackFile::kResident, 0);
        ASSERT_NE(pack, nullptr);
        for (const std::string name : AICharacterSoldier::kAnimationNames) {
            const bool additive = name.ends_with(".aani");
            const std::string path = additive ? "soldier/anim_add/" + name : "soldier/anim/" + name + ".ani";
            const std::int32_t size = pack->GetFileSize(path.c_str());
            void* data = nullptr;
            ASSERT_TRUE(size > 0 &&
                        pack->LoadFile(path.c_str(), &data, static_cast<std::uint32_t>(size), 16, 0, 0, nullptr))
                << path;
            const auto* bytes = static_cast<const std::uint8_t*>(data);
            mLevelFiles.insert_or_assign(path, std::vector<std::uint8_t>(bytes, bytes + size));
            pack->UnloadFile(data);
        }
        AddRenamedFigure("soldier/soldier_mesh.mesh", joints,
                         std::string("soldier/model/") + AICharacterSoldier::kMeshName);
    }

    static float Speed(const Actor& actor) { return Length(Velocity(actor)); }

    template <class T>
    static std::string StateOf(T& enemy)
    {
        const auto* state = enemy.GetStateMachine().GetCurrentState();
        return state != nullptr ? state->GetName() : "";
    }

    // The name of the weapon an enemy makes from a weapon type, and of its n-th projectile.
    static std::string WeaponName(const char* owner, const char* type)
    {
        return std::string(owner) + "_W_" + std::to_string(static_cast<std::int32_t>(CRC32String(type)));
    }
    static std::string ShotName(const char* owner, const char* type, int n)
    {
        return WeaponName(owner, type) + "_p_" + std::to_string(n);
    }

    // How many channels play the level's positional sound.
    static int ChannelsPlaying(std::uint32_t positional)
    {
        const LevelSounds* sounds = GetLevelServices().mpLevelSounds;
        const hxAudio::AudioResource* sound = sounds != nullptr ? sounds->GetSound3D(positional) : nullptr;
        hxAudio::AudioManager& audio = hxAudio::AudioManager::GetInstance();
        int count = 0;
        for (int channel = 0; sound != nullptr && channel < hxSound::System::kMaxChannels; ++channel)
            if (audio.GetSoundEffectOnChannel(channel) == sound && audio.IsSoundEffectPlaying(channel))
                ++count;
        return count;
    }

    static bool IsFinite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

private:
    static std::string ReadText(const std::string& path)
    {
        std::ifstream in(path);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
    static std::vector<std::uint8_t> ReadFile(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
};

} // namespace hxTest
