// The object manager's update pass and object import, each against a plain baseline in the same run:
// the update pass over the updated list against a loop over a vector of the same objects, and the
// import of 10,000 records against a plain read of the same bytes. After the usual table the time of
// each engine path is printed as a multiple of its baseline.

#include "RatioReporter.h"

#include "hxcore/filesystem/Streams/MemStream.h"
#include "hxgame/Objects/ObjectManager.h"
#include "tools/objects/ObjectWriter.h"
#include "tools/objects/SampleObjects.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr int kObjects = 10000;

using hxGame::ObjectManager;
using hxSample::SampleAllKinds;
using hxSample::SampleBase;

// A live manager holding kObjects active, updated objects.
class UpdatedObjects {
public:
    UpdatedObjects()
    {
        ObjectManager::Initialise(new ObjectManager);
        for (uint32_t id = 1; id <= kObjects; ++id) {
            auto* object = static_cast<SampleBase*>(
                ObjectManager::GetInstance()->CreateObject(SampleBase::sClassId, id, 0).GetPointer());
            object->SetActive(1);
            ObjectManager::GetInstance()->EnableUpdate(id, 1);
            mObjects.push_back(object);
        }
    }
    ~UpdatedObjects() { ObjectManager::Shutdown(); }

    std::vector<SampleBase*> mObjects;
};

void UpdatePass(benchmark::State& state)
{
    UpdatedObjects objects;
    for (auto _ : state)
        ObjectManager::GetInstance()->Update(1.0f / 60.0f);
    benchmark::DoNotOptimize(objects.mObjects.front()->mUpdates);
}

void UpdateVector(benchmark::State& state)
{
    UpdatedObjects objects;
    for (auto _ : state)
        for (hxGame::Object* object : objects.mObjects)
            if (object->IsUpdatable())
                object->Update(1.0f / 60.0f);
    benchmark::DoNotOptimize(objects.mObjects.front()->mUpdates);
}

std::vector<uint8_t> RoomRecords()
{
    hxTools::ObjectFileWriter room;
    for (uint32_t id = 1; id <= kObjects; ++id) {
        hxTools::PropertyWriter properties;
        properties.F32("Speed", 1.0f)
            .S32("Count", 2)
            .S32("Flag", 1)
            .Text("Model", "crate.mdl", 64)
            .Vector("Position", 1.0f, 2.0f, 0.0f)
            .U32("Tint", 0xFF8040FF)
            .U32("Target", id + 1)
            .Text("NameString", "crate", 64);
        room.Add(SampleAllKinds::sClassId, id, properties);
    }
    return room.Bytes();
}

void Import(benchmark::State& state)
{
    std::vector<uint8_t> bytes = RoomRecords();
    for (auto _ : state) {
        state.PauseTiming();
        ObjectManager::Initialise(new ObjectManager);
        hxCore::MemStream in;
        in.Open(bytes.data(), static_cast<uint32_t>(bytes.size()), 0);
        state.ResumeTiming();
        ObjectManager::GetInstance()->ImportObjects(in, nullptr);
        state.PauseTiming();
        ObjectManager::Shutdown();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes.size()));
}

// The same records read straight into plain structs: headers, then each property's payload.
struct PlainRecord {
    uint32_t mType = 0;
    uint32_t mId = 0;
    uint8_t mPayload[64] = {};
};

void ImportPlainRead(benchmark::State& state)
{
    const std::vector<uint8_t> bytes = RoomRecords();
    std::vector<PlainRecord> records(kObjects);
    for (auto _ : state) {
        size_t at = 0;
        for (PlainRecord& record : records) {
            uint32_t length = 0;
            std::memcpy(&record.mType, &bytes[at], 4);
            std::memcpy(&length, &bytes[at + 4], 4);
            std::memcpy(&record.mId, &bytes[at + 8], 4);
            const size_t end = at + 8 + length;
            at += 12;
            while (at < end) {
                uint32_t size = 0;
                std::memcpy(&size, &bytes[at + 4], 4);
                std::memcpy(record.mPayload, &bytes[at + 8], size < 64 ? size : 64);
                at += 8 + size;
            }
        }
        benchmark::DoNotOptimize(records.data());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes.size()));
}

BENCHMARK(UpdateVector)->Name("Update10000/baseline");
BENCHMARK(UpdatePass)->Name("Update10000/object_manager");
BENCHMARK(ImportPlainRead)->Name("Import10000/baseline");
BENCHMARK(Import)->Name("Import10000/object_manager");

} // namespace

int main(int argc, char** argv) { return hxBench::RunWithRatios(argc, argv); }
