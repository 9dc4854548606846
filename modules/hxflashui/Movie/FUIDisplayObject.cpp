/*
 * Reads and changes one movie object by sending its path to the view, with each view call made
 * inside a CallScope. Position, scale, rotation and visibility go through a read, change and write
 * of the display info, while members and method results are converted between kit values and
 * FUIValue. Child objects are cached and owned here, and returned values live in a small ring that
 * later calls reuse.
 */
#include "hxflashui/Movie/FUIDisplayObject.h"

#include "hxcore/Application.h"
#include "hxflashui/Player/FUIPlayer.h"

namespace hxFlashUI {

namespace {

// 180 divided by pi, so a quarter turn of 1.5708 becomes 90.
constexpr float kRadiansToDegrees = 57.295776f;

} // namespace

bool FUIDisplayObject::Bind(const char* path)
{
    // Path and name are set even if the lookup then fails. The name here is the start of the whole
    // path, not its last part.
    mPath = std::string(path).substr(0, 255);
    mName = mPath.substr(0, 63);
    // The children were found under the old path; pointers to them end here.
    mChildren.clear();
    FUIPlayer::CallScope scope(mPlayer);
    return mView.GetVariable(mPath.c_str(), &mValue);
}

void FUIDisplayObject::BindMember(const char* parentPath, const char* member, const hxUiKit::Value& value)
{
    // "_root.hud" and "score" give the path "_root.hud.score" and the name "score", which GetChild
    // compares. The caller has already looked the value up, so the view is not asked again.
    mPath = (std::string(parentPath) + "." + member).substr(0, 255);
    mName = std::string(member).substr(0, 63);
    mChildren.clear();
    mValue = value;
}

std::string FUIDisplayObject::MemberPath(const char* name) const { return mPath + "." + name; }

hxUiKit::DisplayInfo FUIDisplayObject::ReadInfo()
{
    hxUiKit::DisplayInfo info;
    FUIPlayer::CallScope scope(mPlayer);
    mView.GetDisplayInfo(mPath.c_str(), &info);
    return info;
}

void FUIDisplayObject::WriteInfo(hxUiKit::DisplayInfo info, std::uint32_t mask)
{
    // The mask names just the fields the setter changed; the rest of the info carries what
    // ReadInfo returned.
    info.mask = mask;
    FUIPlayer::CallScope scope(mPlayer);
    mView.SetDisplayInfo(mPath.c_str(), info);
}

void FUIDisplayObject::SetPosition(const float xy[2])
{
    hxUiKit::DisplayInfo info = ReadInfo();
    info.x = xy[0];
    info.y = xy[1];
    WriteInfo(info, hxUiKit::DisplayInfo::eX | hxUiKit::DisplayInfo::eY);
}

void FUIDisplayObject::SetScale(const float xy[2])
{
    hxUiKit::DisplayInfo info = ReadInfo();
    // The kit counts scale in percent: 1.5 is written as 150.
    info.xScale = xy[0] * 100.0f;
    info.yScale = xy[1] * 100.0f;
    WriteInfo(info, hxUiKit::DisplayInfo::eXScale | hxUiKit::DisplayInfo::eYScale);
}

void FUIDisplayObject::SetReferenceSize(float width, float height)
{
    // Changes only how later SetSize and GetSize calls convert; nothing is sent to the view.
    mReferenceWidth = width;
    mReferenceHeight = height;
}

void FUIDisplayObject::SetSize(const float wh[2])
{
    // With the default width of 1280, a width of 640 gives scale 0.5, written as 50 percent.
    // Neither reference side may be 0, as both are divisors.
    const float scale[2] = {wh[0] / mReferenceWidth, wh[1] / mReferenceHeight};
    SetScale(scale);
}

void FUIDisplayObject::SetRotation(float radians)
{
    hxUiKit::DisplayInfo info = ReadInfo();
    info.rotation = radians * kRadiansToDegrees;
    WriteInfo(info, hxUiKit::DisplayInfo::eRotation);
}

Vector3 FUIDisplayObject::GetPosition()
{
    const hxUiKit::DisplayInfo info = ReadInfo();
    return Vector3(static_cast<float>(info.x), static_cast<float>(info.y), 0.0f);
}

Vector3 FUIDisplayObject::GetScale()
{
    const hxUiKit::DisplayInfo info = ReadInfo();
    return Vector3(static_cast<float>(info.xScale) * 0.01f, static_cast<float>(info.yScale) * 0.01f, 0.0f);
}

Vector3 FUIDisplayObject::GetSize()
{
    const Vector3 scale = GetScale();
    return Vector3(scale.x * mReferenceWidth, scale.y * mReferenceHeight, 0.0f);
}

// The first factor is 1/180, so 90 degrees come back as about 1.5708 radians.
float FUIDisplayObject::GetRotation() { return static_cast<float>(ReadInfo().rotation) * 0.0055555557f * 3.1415927f; }

std::int32_t FUIDisplayObject::HasMember(const char* name)
{
    hxUiKit::Value value;
    FUIPlayer::CallScope scope(mPlayer);
    // Objects and plain values both count as present, whereas GetChild takes only the former and
    // GetMember only the latter.
    return mView.GetVariable(MemberPath(name).c_str(), &value) ? 1 : 0;
}

FUIDisplayObject* FUIDisplayObject::GetChild(const char* name)
{
    // A child found once is returned from the cache without asking the view again, until the
    // children are cleared.
    for (const auto& child : mChildren)
        if (child->mName == name)
            return child.get();
    hxUiKit::Value value;
    {
        FUIPlayer::CallScope scope(mPlayer);
        if (!mView.GetVariable(MemberPath(name).c_str(), &value) || !value.IsObjectLike())
            return nullptr;
    }
    auto child = std::make_unique<FUIDisplayObject>(mPlayer, mView);
    child->BindMember(mPath.c_str(), name, value);
    mChildren.push_back(std::move(child));
    // The vector holds owning pointers, so the returned address stays good when the vector grows.
    return mChildren.back().get();
}

FUIValue* FUIDisplayObject::NextResult(const hxUiKit::Value& value)
{
    // Slot 7 is followed by slot 0. The value is stored in the ring before conversion because the
    // result may refer to its string. A caller must copy what it needs, as the eighth advance
    // after this one comes back to the same slot.
    mRingIndex = (mRingIndex + 1) % kMaxArguments;
    mArguments[mRingIndex] = value;
    FUIValue::FromKitValues(&mArguments[mRingIndex], 1, &mResults[mRingIndex], 1);
    return &mResults[mRingIndex];
}

const FUIValue* FUIDisplayObject::GetMember(const char* name)
{
    hxUiKit::Value value;
    {
        FUIPlayer::CallScope scope(mPlayer);
        // Missing members and objects both give null; objects are reached through GetChild. The
        // ring still moves on one slot, as it does in SetMember.
        if (!mView.GetVariable(MemberPath(name).c_str(), &value) || value.IsObjectLike()) {
            mRingIndex = (mRingIndex + 1) % kMaxArguments;
            return nullptr;
        }
    }
    return NextResult(value);
}

void FUIDisplayObject::SetMember(const char* name, const FUIValue* value)
{
    mRingIndex = (mRingIndex + 1) % kMaxArguments;
    FUIPlayer::CallScope scope(mPlayer);
    // A null value writes a default-made kit value.
    mView.SetVariable(MemberPath(name).c_str(), value ? value->ToKitValue() : hxUiKit::Value(), 0);
}

void FUIDisplayObject::SetVisible(std::int32_t visible)
{
    hxUiKit::DisplayInfo info = ReadInfo();
    // Only 1 shows the object; other non-zero values hide it.
    info.visible = visible == 1;
    WriteInfo(info, hxUiKit::DisplayInfo::eVisible);
}

std::int32_t FUIDisplayObject::GetVisible() { return ReadInfo().visible ? 1 : 0; }

std::int32_t FUIDisplayObject::GotoAndPlayFrame(std::uint32_t frame)
{
    FUIPlayer::CallScope scope(mPlayer);
    return mView.GotoFrame(mPath.c_str(), frame, true) ? 1 : 0;
}

std::int32_t FUIDisplayObject::GotoAndPlayLabel(const char* label)
{
    FUIPlayer::CallScope scope(mPlayer);
    return mView.GotoLabel(mPath.c_str(), label, true) ? 1 : 0;
}

std::int32_t FUIDisplayObject::GotoAndStopFrame(std::uint32_t frame)
{
    FUIPlayer::CallScope scope(mPlayer);
    return mView.GotoFrame(mPath.c_str(), frame, false) ? 1 : 0;
}

std::int32_t FUIDisplayObject::GotoAndStopLabel(const char* label)
{
    FUIPlayer::CallScope scope(mPlayer);
    return mView.GotoLabel(mPath.c_str(), label, false) ? 1 : 0;
}

const FUIValue* FUIDisplayObject::Invoke(const char* method, const FUIValue* arguments, std::uint32_t count)
{
    // Must come before the conversion loop, whose array has eight slots: 8 arguments pass, 9 are
    // refused.
    if (count > kMaxArguments) {
        hxCore::Print("Error!  trying to pass too many arguments.. try increasing gcDefaultMaxNumArgVariants\n");
        return nullptr;
    }
    // Not in the ring: its values hold the strings of results handed out by the last calls.
    std::array<hxUiKit::Value, kMaxArguments> converted;
    for (std::uint32_t i = 0; i < count; ++i)
        converted[i] = arguments[i].ToKitValue();
    hxUiKit::Value result;
    {
        FUIPlayer::CallScope scope(mPlayer);
        if (!mView.Invoke(MemberPath(method).c_str(), converted.data(), count, &result))
            return nullptr;
    }
    // An object-like result is passed on too, unlike in GetMember. A failed call has already
    // returned null and left the ring alone.
    return NextResult(result);
}

} // namespace hxFlashUI
