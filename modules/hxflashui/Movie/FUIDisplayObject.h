#pragma once

#include "hxcore/maths/Vector3.h"
#include "hxflashui/Player/FUIValue.h"
#include "platform/uikit/kit/Kit.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace hxFlashUI {

class FUIPlayer;

// One ActionScript object of a movie, found by its path: the root, a clip, a text field or any
// object member. Made and owned by its movie (or its parent object); callers never delete it.
class FUIDisplayObject {
public:
    static constexpr std::uint32_t kMaxArguments = 8;

    FUIDisplayObject(FUIPlayer& player, hxUiKit::View& view) : mPlayer(player), mView(view) {}
    virtual ~FUIDisplayObject() = default;

    // Reads the object at the path; false when the movie has none.
    bool Bind(const char* path);
    void BindMember(const char* parentPath, const char* member, const hxUiKit::Value& value);
    void ClearChildren() { mChildren.clear(); }

    virtual void SetPosition(const float xy[2]);
    virtual void SetScale(const float xy[2]);
    virtual void SetReferenceSize(float width, float height);
    virtual void SetSize(const float wh[2]);
    virtual void SetRotation(float radians);
    virtual Vector3 GetPosition();
    virtual Vector3 GetScale();
    virtual Vector3 GetSize();
    virtual float GetRotation();
    virtual std::int32_t HasMember(const char* name);
    virtual FUIDisplayObject* GetChild(const char* name);
    virtual const FUIValue* GetMember(const char* name);
    virtual void SetMember(const char* name, const FUIValue* value);
    virtual void SetVisible(std::int32_t visible);
    virtual std::int32_t GetVisible();
    virtual std::int32_t GotoAndPlayFrame(std::uint32_t frame);
    virtual std::int32_t GotoAndPlayLabel(const char* label);
    virtual std::int32_t GotoAndStopFrame(std::uint32_t frame);
    virtual std::int32_t GotoAndStopLabel(const char* label);
    virtual const FUIValue* Invoke(const char* method, const FUIValue* arguments, std::uint32_t count);

    // The frame label, played on from there.
    std::int32_t GotoAndPlay(const char* label) { return GotoAndPlayLabel(label); }
    const char* GetPath() const { return mPath.c_str(); }
    const char* GetName() const { return mName.c_str(); }

private:
    hxUiKit::DisplayInfo ReadInfo();
    void WriteInfo(hxUiKit::DisplayInfo info, std::uint32_t mask);
    std::string MemberPath(const char* name) const;
    FUIValue* NextResult(const hxUiKit::Value& value);

    FUIPlayer& mPlayer;
    hxUiKit::View& mView;
    std::string mPath;
    std::string mName;
    hxUiKit::Value mValue;
    std::vector<std::unique_ptr<FUIDisplayObject>> mChildren;
    float mReferenceWidth = 1280.0f;
    float mReferenceHeight = 720.0f;
    std::array<hxUiKit::Value, kMaxArguments> mArguments;
    std::array<FUIValue, kMaxArguments> mResults;
    std::uint32_t mRingIndex = 0;
};

} // namespace hxFlashUI
