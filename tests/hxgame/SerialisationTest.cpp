/*
 * Checks object records in both directions: WriteObject's bytes are taken apart word by word, and
 * property records, written by the manager or built with PropertyWriter, are read into live
 * objects. A record opens with the type id, the number of bytes that follow that second word, and
 * the object id. The properties come next, each with a name id, a size and its data.
 * ReadObjectProperties takes the property part alone, so a test that reads back a whole record
 * first drops those 12 bytes.
 */
#include "ObjectsFixture.h"

#include "hxcore/filesystem/Streams/MemStream.h"
#include "tools/objects/ObjectWriter.h"

#include <cstring>
#include <string>
#include <vector>

namespace hxTest {

// A class with no properties of its own, directly below the root.
class Bare : public hxGame::Object {
    HX_CLASS(Bare)
};
// ScriptingTest expects a Lua type called Bare as well, so renaming or removing this class breaks
// a test there.
HX_REGISTER_CLASS(Bare, hxGame::Object, nullptr)

namespace {

using hxGame::ObjectRef;
using hxTools::NameId;
using hxTools::PropertyWriter;
using namespace hxSample;

class SerialisationTest : public ObjectsTest {
protected:
    // Writes the object's record and returns its bytes.
    std::vector<uint8_t> Record(const hxGame::Object& object)
    {
        // The null stream makes this a dry run that only returns the size. The buffer gets exactly
        // that size, and the real write must return and fill the same amount.
        const uint32_t size = Manager().WriteObject(nullptr, object);
        std::vector<uint8_t> bytes(size);
        hxCore::MemStream out;
        out.Open(bytes.data(), size, 0);
        EXPECT_EQ(Manager().WriteObject(&out, object), size);
        EXPECT_EQ(static_cast<uint32_t>(out.Tell()), size);
        return bytes;
    }

    // Reads property records into the object; returns where the stream stopped.
    int32_t Read(hxGame::Object* object, std::vector<uint8_t> properties, uint32_t length)
    {
        // The object needs another owner, such as the manager's list; otherwise this handle would
        // be the last one and delete it on return.
        ObjectRef<hxGame::Object> handle(object);
        hxCore::MemStream in;
        // The stream's size and the claimed length are separate, so a test can claim more bytes
        // than there are.
        in.Open(properties.data(), static_cast<uint32_t>(properties.size()), 0);
        Manager().ReadObjectProperties(handle, in, length);
        return in.Tell();
    }

    int32_t Read(hxGame::Object* object, const PropertyWriter& properties)
    {
        return Read(object, properties.Bytes(), static_cast<uint32_t>(properties.Bytes().size()));
    }

    static uint32_t Word(const std::vector<uint8_t>& bytes, size_t at)
    {
        // Puts the word together with the low byte first, so 44 33 22 11 becomes 0x11223344. The
        // top byte is widened before its shift, because 0x80 or more shifted by 24 would not fit a
        // signed int.
        return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | static_cast<uint32_t>(bytes[at + 3]) << 24;
    }
};

TEST_F(SerialisationTest, EveryKindRoundTrips)
{
    SampleAllKinds* source = Make<SampleAllKinds>("Source");
    SampleBase* target = Make<SampleBase>("Aim");
    source->mSpeed = 2.25f;
    source->mCount = -4;
    source->mFlag = 1;
    source->mMode = 1;
    std::strcpy(source->mModel, "crate.mdl");
    std::strcpy(source->mLabel, "label");
    std::strcpy(source->mTag, "tag");
    source->mOffset = Vector3(1.0f, 2.0f, 3.0f);
    source->mPosition = Vector3(-1.0f, 0.5f, 0.0f);
    source->mSize = Vector3(4.0f, 5.0f, 6.0f);
    source->mTint = Colour(0x11, 0x22, 0x33, 0x44);
    source->mTarget = target;
    source->mSpawnClass = SampleBase::sClassId;

    const std::vector<uint8_t> record = Record(*source);
    EXPECT_EQ(Word(record, 0), SampleAllKinds::sClassId);
    // The size word leaves out itself and the type id before it, 8 bytes in all, but includes the
    // object id.
    EXPECT_EQ(Word(record, 4), record.size() - 8);
    EXPECT_EQ(Word(record, 8), source->GetId());

    SampleAllKinds* copy = Make<SampleAllKinds>("Copy");
    // Drops the type id, size and object id, so reading starts at the first property.
    const std::vector<uint8_t> properties(record.begin() + 12, record.end());
    Read(copy, properties, static_cast<uint32_t>(properties.size()));
    EXPECT_EQ(copy->mSpeed, 2.25f);
    EXPECT_EQ(copy->mCount, -4);
    EXPECT_EQ(copy->mFlag, 1);
    EXPECT_EQ(copy->mMode, 1);
    EXPECT_STREQ(copy->mModel, "crate.mdl");
    EXPECT_STREQ(copy->mLabel, "label");
    EXPECT_STREQ(copy->mTag, "tag");
    EXPECT_EQ(copy->mOffset.y, 2.0f);
    EXPECT_EQ(copy->mPosition.x, -1.0f);
    EXPECT_EQ(copy->mSize.z, 6.0f);
    EXPECT_EQ(std::memcmp(&copy->mTint, &source->mTint, sizeof(Colour)), 0);
    EXPECT_EQ(copy->mTarget.GetPointer(), nullptr); // stored as an id, found on first use
    EXPECT_EQ(copy->mTarget.Get(), target);
    EXPECT_EQ(copy->mSpawnClass, SampleBase::sClassId);
    EXPECT_STREQ(copy->GetName(), "Source"); // the name is a property; the id is not
    EXPECT_EQ(copy->GetId(), hxTools::NameId("Copy"));
}

TEST_F(SerialisationTest, AClassWithoutTablesWritesOnlyTheName)
{
    hxGame::Object* bare = Make<Bare>("Plain");
    const std::vector<uint8_t> record = Record(*bare);
    // 12 bytes of header and one property of 72: 4 for the name id, 4 for the size and 64 for the
    // text. The size word is therefore 84 - 8 = 76.
    ASSERT_EQ(record.size(), 12u + 72u);
    EXPECT_EQ(Word(record, 0), Bare::sClassId);
    EXPECT_EQ(Word(record, 4), 76u);
    EXPECT_EQ(Word(record, 8), NameId("Plain"));
    EXPECT_EQ(Word(record, 12), NameId("NameString"));
    EXPECT_EQ(Word(record, 16), 64u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&record[20])), "Plain");

    // Once a meta type id is set, it takes the place of the class id in the first word.
    bare->SetMetaTypeId(NameId("SomeType"));
    EXPECT_EQ(Word(Record(*bare), 0), NameId("SomeType"));
}

TEST_F(SerialisationTest, ColoursAreStoredAsTheirRgbaWord)
{
    SampleAllKinds* object = Make<SampleAllKinds>("Painted");
    struct Case {
        Colour colour;
        uint8_t bytes[4];
    };
    // The second colour forms the word 0x11223344, stored with its low byte first as 44 33 22 11.
    // White looks the same in either order, so only the second case proves the order.
    const Case cases[] = {
        {Colour(255, 255, 255, 255), {0xFF, 0xFF, 0xFF, 0xFF}},
        {Colour(0x11, 0x22, 0x33, 0x44), {0x44, 0x33, 0x22, 0x11}},
    };
    for (const Case& c : cases) {
        object->mTint = c.colour;
        const std::vector<uint8_t> record = Record(*object);
        const uint32_t tint = NameId("Tint");
        // Walks from property to property: each takes 8 bytes of name id and size plus its data,
        // so the 64-byte name moves at on by 72. Reaching the end means that there is no Tint.
        size_t at = 12;
        while (at < record.size() && Word(record, at) != tint)
            at += 8 + Word(record, at + 4);
        ASSERT_LT(at, record.size());
        EXPECT_EQ(Word(record, at + 4), 4u);
        EXPECT_EQ(std::vector<uint8_t>(record.begin() + at + 8, record.begin() + at + 12),
                  std::vector<uint8_t>(c.bytes, c.bytes + 4));
    }
}

TEST_F(SerialisationTest, UndeclaredPropertiesAreSkippedQuietly)
{
    SampleAllKinds* object = Make<SampleAllKinds>("Reader");
    PropertyWriter properties;
    // The unknown property sits between two known ones, so Speed arrives only if the reader steps
    // over it by its size word.
    properties.S32("Count", 4).Vector("NotDeclared", 1.0f, 2.0f, 3.0f).F32("Speed", 2.5f);
    EXPECT_EQ(Read(object, properties), static_cast<int32_t>(properties.Bytes().size()));
    EXPECT_EQ(object->mCount, 4);
    EXPECT_EQ(object->mSpeed, 2.5f);
    EXPECT_TRUE(mApp.mLines.empty()) << mApp.All();
}

TEST_F(SerialisationTest, MalformedPropertiesAreSkippedWithALogLine)
{
    const auto bytes = [](const PropertyWriter& properties, std::vector<uint8_t> tail) {
        std::vector<uint8_t> all = properties.Bytes();
        all.insert(all.end(), tail.begin(), tail.end());
        return all;
    };
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        int32_t count;
        float speed;
    };
    // A size of 8 is wrong for the 4-byte Count, which stays 0, but stepping over those 8 bytes
    // still finds Speed. A size of 1000 runs past the record, so Speed stays 0 although its bytes
    // would read as 3.0. Three stray bytes are too few for another name id and size.
    const Case cases[] = {
        {"size word of the wrong kind",
         bytes(PropertyWriter().Raw(NameId("Count"), 8, std::vector<uint8_t>(8, 0x7F)).F32("Speed", 3.0f), {}), 0,
         3.0f},
        {"size past the record",
         bytes(PropertyWriter().S32("Count", 2).Raw(NameId("Speed"), 1000, {0, 0, 0x40, 0x40}), {}), 2, 0.0f},
        {"stray bytes at the end", bytes(PropertyWriter().S32("Count", 1), {1, 2, 3}), 1, 0.0f},
    };
    for (const Case& c : cases) {
        SampleAllKinds* object = Make<SampleAllKinds>(c.what);
        mApp.mLines.clear();
        const auto size = static_cast<uint32_t>(c.bytes.size());
        // Even after an error the stream stands at the end of the record, where a following one
        // would begin.
        EXPECT_EQ(Read(object, c.bytes, size), static_cast<int32_t>(size)) << c.what;
        EXPECT_EQ(object->mCount, c.count) << c.what;
        EXPECT_EQ(object->mSpeed, c.speed) << c.what;
        EXPECT_TRUE(mApp.Logged("ERROR!  ")) << c.what;
    }
}

TEST_F(SerialisationTest, TextsReadFromFilesAreAlwaysTerminated)
{
    SampleAllKinds* object = Make<SampleAllKinds>("Texts");
    PropertyWriter properties;
    // Each text fills its field to the last byte and brings no terminator. The reader must give up
    // the last character for one, so 32 become 31, 8 become 7 and 64 become 63.
    properties.Raw(NameId("Label"), 32, std::vector<uint8_t>(32, 'l'))
        .Raw(NameId("Tag"), 8, std::vector<uint8_t>(8, 't'))
        .Raw(NameId("Model"), 64, std::vector<uint8_t>(64, 'm'))
        .Raw(NameId("NameString"), 64, std::vector<uint8_t>(64, 'n'));
    Read(object, properties);
    EXPECT_EQ(std::strlen(object->mLabel), 31u);
    EXPECT_EQ(std::strlen(object->mTag), 7u);
    EXPECT_EQ(std::strlen(object->mModel), 63u);
    EXPECT_EQ(std::string(object->GetName()), std::string(63, 'n'));
}

TEST_F(SerialisationTest, ReadingAReferenceDropsTheObjectTheHandleHeld)
{
    SampleAllKinds* holder = Make<SampleAllKinds>("Holder");
    SampleBase* first = Make<SampleBase>("First");
    SampleBase* second = Make<SampleBase>("Second");
    holder->mTarget = first;
    ASSERT_EQ(holder->mTarget.Get(), first);
    EXPECT_EQ(ObjectRef<SampleBase>(first).GetRefCount(), 3); // list, holder, this handle

    // Only the new id is stored, and the old pointer must go with it, because a handle that has a
    // pointer keeps returning that object. The count for first falls from 3 to 2.
    Read(holder, PropertyWriter().U32("Target", second->GetId()));
    EXPECT_EQ(holder->mTarget.GetPointer(), nullptr);
    EXPECT_EQ(ObjectRef<SampleBase>(first).GetRefCount(), 2);
    EXPECT_EQ(holder->mTarget.Get(), second);
}

TEST_F(SerialisationTest, AStreamEndingInsideARecordStillEnds)
{
    SampleAllKinds* object = Make<SampleAllKinds>("Short");
    PropertyWriter properties;
    properties.S32("Count", 5);
    // The stream holds one property of 12 bytes. After it the reader has to stop at the end of the
    // data, not at the claimed length, so returning at all is part of the check.
    Read(object, properties.Bytes(), 4096); // the record claims far more than the stream holds
    EXPECT_EQ(object->mCount, 5);
}

} // namespace
} // namespace hxTest
