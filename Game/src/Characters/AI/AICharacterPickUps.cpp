// The pick-ups an enemy carries: made with it, inactive, and either let loose by its death
// explosion or destroyed with it.
#include "Characters/AI/AICharacter.h"

#include "Characters/Player/PlayerCharacter.h"
#include "Level/Room.h"
#include "Objects/Actor/GameObjects.h"
#include "Objects/MapObjects/PickUp.h"
#include "UI/Hud/ExplosionMeter.h"
#include "hxcore/Application.h"
#include "hxcore/Random.h"

#include <string>

namespace {

// The shares of coins, the small and the large charger by the hero's explosion level.
struct PickUpWeights {
    float coins;
    float small;
    float large;
};
// The row is the hero's explosion level and the shares in a row add up to 1. At level 0 the
// chargers get 0.2 of the draws, from level 3 on 0.05 and no large one.
constexpr PickUpWeights kWeights[] = {
    {0.8f, 0.16f, 0.04f}, {0.9f, 0.09f, 0.01f}, {0.9f, 0.09f, 0.01f}, {0.95f, 0.05f, 0.0f}, {0.95f, 0.05f, 0.0f}};
constexpr int32_t kLevelCount = static_cast<int32_t>(std::size(kWeights));

int32_t HeroExplosionLevel()
{
    // Without a hero or a meter this falls back to level 0, the row with the largest charger
    // shares.
    const PlayerCharacter* player = GetPlayerCharacter();
    const ExplosionMeter* meter = player != nullptr ? player->GetExplosionMeter() : nullptr;
    return meter != nullptr ? meter->GetLevel() : 0;
}

// The pick-up behind a reference; a dead one counts as gone.
PickUp* LivePickUp(hxGame::ObjectRef<PickUp>& ref)
{
    PickUp* pickUp = ref.Get();
    return pickUp != nullptr && !pickUp->hxGame::Object::IsDead() ? pickUp : nullptr;
}

} // namespace

AICharacter::DroppedPickUp AICharacter::ChoosePickUpKind(int32_t explosionLevel, float draw)
{
    // Levels outside the table use its nearest row: -2 reads row 0 and 7 reads row 4. The shares
    // are then stacked: at level 0 a draw of 0.5 gives coins, 0.9 the small charger (below 0.96)
    // and 0.97 the large one. A draw at or past the sum gives nothing.
    const int32_t level = explosionLevel < 0 ? 0 : explosionLevel >= kLevelCount ? kLevelCount - 1 : explosionLevel;
    const PickUpWeights& w = kWeights[level];
    if (draw < w.coins)
        return kDroppedCoins;
    if (draw < w.coins + w.small)
        return kDroppedSmallCharger;
    if (draw < w.coins + w.small + w.large)
        return kDroppedLargeCharger;
    return kDroppedNothing;
}

void AICharacter::CreatePickUps()
{
    for (int32_t i = 0; i < kCoinCount; ++i) {
        mCoinPickUps[i] = CreatePickUp(kCoinType, i);
        // A coin type that makes nothing is tried, and reported, once.
        if (!mCoinPickUps[i].IsValid())
            break;
    }
    // The chargers take the indices after the coins, so no two pick-ups of one enemy share a name
    // and hence an id.
    mSmallChargerPickUp = CreatePickUp(kSmallChargerType, kCoinCount);
    mLargeChargerPickUp = CreatePickUp(kLargeChargerType, kCoinCount + 1);
}

hxGame::ObjectRef<PickUp> AICharacter::CreatePickUp(const char* type, int32_t index)
{
    // The id comes from the whole text: a name cut short could give two enemies' pick-ups one id.
    const std::string name = std::string(GetName()) + "-pickup-_" + std::to_string(index);
    const uint32_t id = CRC32String(name.c_str());
    // An id already in use leaves its object alone and gives an empty reference, which the release
    // and destroy steps below pass over.
    if (hxGame::ObjectManager* manager = hxGame::GetObjectManager();
        manager != nullptr && manager->FindObject(id).GetId() != 0) {
        hxCore::Print("ERROR!  %s: %s is taken; the enemy carries no %s there\n", GetName(), name.c_str(), type);
        return {};
    }
    // The class check against PickUp is what makes the static_cast below valid.
    hxGame::ObjectRef<hxGame::Object> made =
        GameObjects::CreateCheckedWithId(CRC32String(type), id, PickUp::sClassId, *this, type);
    return hxGame::ObjectRef<PickUp>(static_cast<PickUp*>(made.Get()));
}

void AICharacter::ReleasePickUps()
{
    // The kind is drawn once and kept, because DestroyUnusedPickUps reads it later to spare what
    // was let loose here.
    mDroppedPickUpKind = ChoosePickUpKind(HeroExplosionLevel(), Random::NextUnit());
    switch (mDroppedPickUpKind) {
    case kDroppedCoins:
        for (hxGame::ObjectRef<PickUp>& coin : mCoinPickUps)
            ReleasePickUp(coin);
        break;
    case kDroppedSmallCharger: ReleasePickUp(mSmallChargerPickUp); break;
    case kDroppedLargeCharger: ReleasePickUp(mLargeChargerPickUp); break;
    default: break;
    }
}

void AICharacter::ReleasePickUp(hxGame::ObjectRef<PickUp>& ref)
{
    PickUp* pickUp = LivePickUp(ref);
    if (pickUp == nullptr)
        return;
    pickUp->SetPosition(Vector3(Position.x, Position.y, 0.0f));
    hxGame::ObjectRef<Room> room = GetParent();
    pickUp->SetParent(room);
    pickUp->SetActive(1);
    // The room takes the reference before it is reset at the end. After that the enemy no longer
    // holds the pick-up, so its own clean-up cannot destroy it.
    if (Room* parent = room.Get())
        parent->AddObject(ref);
    // Both parts are drawn on their own and not normalised, so the throw ranges from nearly
    // nothing to about 1.41 times kPickUpThrow on a diagonal.
    const float r1 = Random::RangeFloat(-1.0f, 1.0f);
    const float r2 = Random::RangeFloat(-1.0f, 1.0f);
    pickUp->SetVelocity(Vector3(r1, r2, 0.0f) * kPickUpThrow);
    ref.Reset();
}

void AICharacter::DestroyUnusedPickUps()
{
    if (mDroppedPickUpKind != kDroppedCoins)
        for (hxGame::ObjectRef<PickUp>& coin : mCoinPickUps)
            DestroyPickUp(coin);
    if (mDroppedPickUpKind != kDroppedSmallCharger)
        DestroyPickUp(mSmallChargerPickUp);
    if (mDroppedPickUpKind != kDroppedLargeCharger)
        DestroyPickUp(mLargeChargerPickUp);
}

void AICharacter::DestroyPickUp(hxGame::ObjectRef<PickUp>& ref)
{
    // Destruction goes by id and needs no live pointer. Without a manager only the reference is
    // cleared.
    if (ref.GetId() != 0)
        if (hxGame::ObjectManager* manager = hxGame::GetObjectManager())
            manager->DestroyObjectById(ref.GetId());
    ref.Reset();
}
