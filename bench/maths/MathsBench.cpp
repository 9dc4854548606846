// Frustum culling and matrix products, each beside a plain scalar version of the same work;
// read the results as the ratio between the two in one run.
#include "hxcore/geometry/AABB.h"
#include "hxcore/geometry/Frustum.h"
#include "hxcore/maths/Matrix44.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace {

constexpr int kBoxCount = 100000;

Frustum MakeFrustum()
{
    Frustum f(0.8f, 16.0f / 9.0f, 1.0f, 500.0f);
    f.SetView(Vector3(0, 10, -50), Vector3(0, 0, 100), Vector3(1, 0, 0), Vector3(0, 1, 0));
    return f;
}

std::vector<AABB> MakeBoxes()
{
    // The fixed seed gives the same boxes on each call, so both classifiers are timed on identical
    // input. Centres lie within 400 of zero in x, within 100 in y after the 0.25 factor, and from
    // -100 to 700 in z after the shift.
    std::mt19937 rng(1234);
    std::uniform_real_distribution<float> pos(-400.0f, 400.0f), size(0.5f, 30.0f);
    std::vector<AABB> boxes;
    boxes.reserve(kBoxCount);
    for (int i = 0; i < kBoxCount; ++i)
        boxes.emplace_back(Vector3(pos(rng), pos(rng) * 0.25f, pos(rng) + 300.0f), size(rng), size(rng), size(rng));
    return boxes;
}

// Every corner against every plane: the textbook form of the same 0/1/2 answer.
int ReferenceClassify(const Frustum& f, const AABB& box)
{
    Vector3 lo, hi;
    box.GetMinMax(lo, hi);
    // Starts at 2, fully inside. A plane the box reaches across lowers it to 1 and nothing raises
    // it again, so the order of the planes does not change the answer.
    int result = 2;
    for (int p = 0; p < 6; ++p) {
        const Plane& plane = f.GetPlane(static_cast<Frustum::PlaneIndex>(p));
        // Start values beyond the distances met here, so the first corner replaces both.
        float nearest = 1e37f, farthest = -1e37f;
        for (int c = 0; c < 8; ++c) {
            // The low three bits of c pick a side per axis: c = 5 is binary 101 and gives hi.x,
            // lo.y, hi.z.
            const Vector3 corner(c & 1 ? hi.x : lo.x, c & 2 ? hi.y : lo.y, c & 4 ? hi.z : lo.z);
            const float d = plane.DistanceTo(corner);
            nearest = d < nearest ? d : nearest;
            farthest = d > farthest ? d : farthest;
        }
        // The positive side of a plane is outside. With nearest 2, all eight corners are beyond
        // this one plane and the box is rejected; with nearest -1 and farthest 3 it straddles. A
        // farthest of exactly 0 also counts as straddling.
        if (nearest > 0.0f)
            return 0;
        if (farthest >= 0.0f)
            result = 1;
    }
    return result;
}

template <typename Classify>
void RunClassify(benchmark::State& state, Classify classify)
{
    const Frustum frustum = MakeFrustum();
    const std::vector<AABB> boxes = MakeBoxes();
    long visible = 0;
    for (auto _ : state) {
        // Reset in each iteration so the counter reports one pass, not a running total. Answers 1
        // and 2 count alike here, so the counter does not show a difference between them.
        visible = 0;
        for (const AABB& box : boxes)
            visible += classify(frustum, box) != 0;
        benchmark::DoNotOptimize(visible);
    }
    state.counters["visible"] = static_cast<double>(visible);
    state.SetItemsProcessed(state.iterations() * kBoxCount);
}

void BM_FrustumContainsAABB(benchmark::State& state)
{
    RunClassify(state, [](const Frustum& f, const AABB& b) { return f.ContainsAABB(b); });
}
BENCHMARK(BM_FrustumContainsAABB);

void BM_FrustumReferenceCorners(benchmark::State& state) { RunClassify(state, ReferenceClassify); }
BENCHMARK(BM_FrustumReferenceCorners);

constexpr int kMatrixCount = 1024;

std::vector<Matrix44> MakeMatrices()
{
    std::vector<Matrix44> out;
    for (int i = 0; i < kMatrixCount; ++i)
        out.push_back(Matrix44::MakeRotationEuler(Vector3(0.01f * i, 0.02f * i, 0.03f * i)) *
                      Matrix44::MakeTranslation(Vector3(1.0f * i, 2.0f, 3.0f)));
    return out;
}

// A * B as the plain triple loop over arrays (the product B.A under row vectors).
void ReferenceProduct(float out[4][4], const float a[4][4], const float b[4][4])
{
    // out is written while a and b are still being read, so it must not share storage with either.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
            float sum = 0.0f;
            for (int k = 0; k < 4; ++k)
                sum += b[r][k] * a[k][c];
            out[r][c] = sum;
        }
}

void BM_Matrix44Product(benchmark::State& state)
{
    const std::vector<Matrix44> m = MakeMatrices();
    Matrix44 acc = Matrix44::Identity();
    for (auto _ : state) {
        // 1024 matrices give 1023 neighbouring pairs, which is why the item count uses
        // kMatrixCount - 1. Each product overwrites acc instead of feeding the next one.
        for (int i = 0; i + 1 < kMatrixCount; ++i) {
            acc = m[i] * m[i + 1];
            benchmark::DoNotOptimize(acc);
        }
    }
    state.SetItemsProcessed(state.iterations() * (kMatrixCount - 1));
}
BENCHMARK(BM_Matrix44Product);

void BM_Matrix44ReferenceLoops(benchmark::State& state)
{
    struct Raw {
        float e[4][4];
    };
    std::vector<Raw> raw(kMatrixCount);
    const std::vector<Matrix44> m = MakeMatrices();
    // Copied before the timed loop so that the cost of GetElement is not charged to the reference.
    for (int i = 0; i < kMatrixCount; ++i)
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c)
                raw[i].e[r][c] = m[i].GetElement(r, c);
    Raw acc;
    for (auto _ : state) {
        for (int i = 0; i + 1 < kMatrixCount; ++i) {
            ReferenceProduct(acc.e, raw[i].e, raw[i + 1].e);
            benchmark::DoNotOptimize(acc);
        }
    }
    state.SetItemsProcessed(state.iterations() * (kMatrixCount - 1));
}
BENCHMARK(BM_Matrix44ReferenceLoops);

} // namespace
