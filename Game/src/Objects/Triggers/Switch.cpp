/*
 * A hit enters at TakeDamage, which toggles this switch and then its partners, while Toggle
 * changes mState through the inherited Fire and Release. Drawing is kept apart from that:
 * OnActivate picks up to two animated textures from the model and stops them, and Update writes
 * the frame for mState into them on every call. Code that changes mState therefore need not touch
 * the textures.
 */
#include "Objects/Triggers/Switch.h"

#include "Characters/Player/PlayerCharacter.h"
#include "Level/LevelState.h"
#include "Level/Room.h"
#include "hxdisplay/Texture/Texture.h"
#include "hxgame/Objects/ObjectManager.h"
#include "hxgame/Serialisation/SerialiseKinds.h"
#include "hxphysics/IPhysicsObject.h"
#include "hxrender/Model/Model.h"

#include <iterator>

HX_REGISTER_CLASS(Switch, BaseTrigger, "Visible")
HX_REGISTER_PROPERTIES(Switch)

void Switch::DeclareProperties(hxGame::Serialiser<Switch>& table)
{
    using T = Switch;
    using namespace hxGame;
    table.Add(std::make_unique<Serialise_ENUM<T>>("StartingState", &T::StartingState, "Activated", "none",
                                                  "Activated,0,Deactivated,1,"));
    table.Add(std::make_unique<Serialise_S32<T>>("ID", &T::ID, 0, 0, 100000, "none"));
}

Switch::Switch() { CollisionShape = 1; }

void Switch::OnCreate()
{
    SetBodyKind(hxPhysics::kKindStatic);
    Actor::OnCreate();
    // Toggle writes the live state back to StartingState, so this copy also brings back a state
    // reached by earlier hits.
    mState = StartingState;
}

void Switch::OnActivate()
{
    Actor::OnActivate();
    // The flip-books are held still: the state alone picks their frame.
    mStateTextures[0] = mStateTextures[1] = nullptr;
    // Null and unanimated textures take no place. A list of null, plain, A, B, C with the last
    // three animated keeps A and B.
    if (mModel != nullptr) {
        size_t found = 0;
        for (Texture* texture : mModel->GetLoadedTextures()) {
            if (found == std::size(mStateTextures))
                break;
            if (texture != nullptr && texture->IsAnimated())
                mStateTextures[found++] = texture;
        }
    }
    const float still = 0.0f;
    for (Texture* texture : mStateTextures)
        if (texture != nullptr)
            texture->SetAnimationProperty(eAnimProp_Speed, &still);
    ShowState(mState);
}

void Switch::Update(float seconds)
{
    Actor::Update(seconds);
    ShowState(mState);
}

void Switch::ShowState(int32_t state)
{
    // The frame runs opposite to the stored value: activated is 0 and shows frame 1, deactivated
    // is 1 and shows frame 0.
    const uint32_t frame = state == kActivated ? 1 : 0;
    for (Texture* texture : mStateTextures)
        if (texture != nullptr)
            texture->SetAnimationProperty(eAnimProp_CurrentFrame, &frame);
}

void Switch::Toggle()
{
    if (mState == kActivated)
        Release();
    else if (mState == kDeactivated)
        Fire();
    StartingState = mState;
}

void Switch::TakeDamage(float*, int32_t*, float*)
{
    // Each switch flips from its own state, so two partners in opposite states swap and do not
    // become equal.
    Toggle();
    FlipPartners();
}

void Switch::FlipPartners()
{
    // Partners are found in the current room's switch group, which exists only inside a level.
    LevelState* level = PlayerCharacter::GetLevelState();
    Room* room = level != nullptr ? level->GetCurrentRoom().Get() : nullptr;
    hxGame::ObjectManager* manager = hxGame::GetObjectManager();
    hxGame::ObjectList* group =
        room != nullptr && manager != nullptr ? manager->FindList(room->GetSwitchGroupName()) : nullptr;
    if (group == nullptr)
        return;
    // Toggled, not damaged: the flip does not spread further.
    group->Walk([&](hxGame::ObjectRef<hxGame::Object>& entry) {
        hxGame::Object* object = entry.Get();
        // This switch has already flipped, and a second toggle would undo the hit. The class test
        // must come before the cast, since the group may hold other objects.
        if (object == nullptr || object == this || !object->IsA(Switch::sClassId))
            return;
        auto* partner = static_cast<Switch*>(object);
        if (partner->ID == ID)
            partner->Toggle();
    });
}
