/*
 * Files map objects into a grid of square cells and switches their updates as the visible
 * rectangle moves. Adding an object stores its pointer in each covered cell and the cell indices
 * in the object, and turns its update off; Update later turns whole ranges of cells on or off.
 * Removal finds the cells through the indices kept in the object, so grid and object must change
 * together. Initialise has to come first, and again after Shutdown.
 */
#include "Level/SceneManager.h"

#include "Objects/MapObjects/MapObject.h"
#include "hxcore/debug/Assert.h"
#include "hxgame/Objects/ObjectManager.h"

#include <algorithm>
#include <cmath>

namespace {

// The tolerance is absolute: from magnitude 2 upwards neighbouring floats lie at least 2^-22
// apart, so there it amounts to exact equality.
constexpr float kSameBounds = 1.0f / 8388608.0f; // 2^-23

bool Finite(const Vector3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

void EnableUpdate(MapObject* object, int enable)
{
    if (hxGame::ObjectManager* manager = hxGame::GetObjectManager())
        manager->EnableUpdate(object->GetId(), enable);
}

} // namespace

bool SceneManager::CheckInitialised() const
{
    if (!mInitialised)
        HX_FATAL_CHECK(false, "Error SceneManager has not been initialised..");
    return mInitialised;
}

void SceneManager::Initialise(float cellSize, uint32_t rows, uint32_t columns, const Vector3& centre)
{
    if (mInitialised) {
        HX_FATAL_CHECK(false, "Error SceneManager has already been initialized..");
        return;
    }
    // The negated comparison also refuses NaN and the finite test refuses infinity; ColumnOf and
    // RowOf divide by this size.
    if (rows == 0 || columns == 0 || !(cellSize > 0.0f) || !std::isfinite(cellSize) || !Finite(centre)) {
        HX_FATAL_CHECK(false, "Error SceneManager needs rows, columns and a positive cell size..");
        return;
    }
    mCellSize = cellSize;
    mRows = rows;
    mColumns = columns;
    mWidth = cellSize * static_cast<float>(columns);
    mHeight = cellSize * static_cast<float>(rows);
    mCellCount = rows * columns;
    // The origin is the top-left corner: columns run along +X, rows down along -Y. Four columns
    // and two rows of size 10 centred on 0 give width 40, height 20 and origin (-20, 10).
    mOrigin = centre + Vector3(-mWidth / 2.0f, mHeight / 2.0f, 0.0f);
    mCells = std::make_unique<Cell[]>(mCellCount);
    mInitialised = true;
}

void SceneManager::Shutdown()
{
    if (!CheckInitialised())
        return;
    Clear();
    mCells.reset();
    mColumns = mRows = mCellCount = mVisibleCellCount = 0;
    mCellSize = mWidth = mHeight = 0.0f;
    mOrigin = Vector3(0.0f, 0.0f, 0.0f);
    // Left set, this would let the first Update of a new grid switch off a range that belonged to
    // the old one.
    mHasVisible = false;
    mInitialised = false;
}

void SceneManager::Clear()
{
    if (!CheckInitialised())
        return;
    for (uint32_t i = 0; i < mCellCount; ++i)
        mCells[i].mObjects.clear();
    mObjectCount = 0;
}

// With the origin at x = -20 and cells of 10, x = 5 gives 2.5 and so column 2. The clamp comes
// before the cast because converting -1.0f to unsigned is undefined.
uint32_t SceneManager::ColumnOf(float x) const
{
    const float column = std::floor((x - mOrigin.x) / mCellSize);
    return static_cast<uint32_t>(std::clamp(column, 0.0f, static_cast<float>(mColumns - 1)));
}

uint32_t SceneManager::RowOf(float y) const
{
    const float row = std::floor(-(y - mOrigin.y) / mCellSize);
    return static_cast<uint32_t>(std::clamp(row, 0.0f, static_cast<float>(mRows - 1)));
}

SceneManager::Cell* SceneManager::GetCell(uint32_t index)
{
    if (!CheckInitialised())
        return nullptr;
    return index < mCellCount ? &mCells[index] : nullptr;
}

SceneManager::Cell* SceneManager::GetCellAt(const Vector3& position, uint32_t* index)
{
    if (!CheckInitialised())
        return nullptr;
    const float dx = position.x - mOrigin.x;
    const float down = -(position.y - mOrigin.y);
    // Written so that NaN fails every test and lands out of range.
    if (!(dx >= 0.0f && dx <= mWidth && down >= 0.0f && down <= mHeight))
        return nullptr;
    // Points on the right or bottom edge pass the test above and are clamped into the last column
    // or row: with four columns of 10, dx = 40 gives 4, cut to 3.
    const uint32_t cell = RowOf(position.y) * mColumns + ColumnOf(position.x);
    if (index != nullptr)
        *index = cell;
    return &mCells[cell];
}

bool SceneManager::CheckAddable(const MapObject* object) const
{
    if (!CheckInitialised())
        return false;
    if (object == nullptr) {
        HX_FATAL_CHECK(false, "Error trying to add a NULL object to the SceneManager..");
        return false;
    }
    uint32_t count = 0;
    const int32_t* cells = object->GetGridCells(&count);
    if (cells != nullptr && count > 0 && cells[0] != -1) {
        HX_FATAL_CHECK(false, "Error SceneManager could not add MapObject because it already belongs to a grid cell..");
        return false;
    }
    return true;
}

int32_t SceneManager::AddObject(MapObject* object)
{
    if (!CheckAddable(object))
        return -1;
    uint32_t index = 0;
    Cell* cell = GetCellAt(object->GetPosition(), &index);
    if (cell == nullptr) {
        HX_FATAL_CHECK(false, "Error MapObject could not be added to the SceneManager because it is out of range..");
        return -1;
    }
    cell->mObjects.push_back(object);
    // The update stays off until SetRangeVisible next switches this cell on.
    EnableUpdate(object, 0);
    ++mObjectCount;
    const int32_t cellIndex = static_cast<int32_t>(index);
    object->SetGridCells(&cellIndex, 1);
    return cellIndex;
}

const int32_t* SceneManager::AddObjectWithSize(MapObject* object, const Vector3& size)
{
    if (!CheckAddable(object))
        return nullptr;
    const Vector3& p = object->GetPosition();
    if (!Finite(p) || !Finite(size)) {
        HX_FATAL_CHECK(false, "Error MapObject could not be added to the SceneManager because it is out of range..");
        return nullptr;
    }
    const Vector3 half = size * 0.5f;
    // An object reaching past the grid, or lying outside it, is clamped into the edge cells, where
    // AddObject would refuse such a position. With four columns, two rows, cells of 10 and origin
    // (-20, 10), an object at (0, 5) sized 10 by 10 covers columns 1 to 2 and rows 0 to 1: cells
    // 1, 2, 5 and 6.
    const CellRange range{ColumnOf(p.x - half.x), ColumnOf(p.x + half.x), RowOf(p.y + half.y), RowOf(p.y - half.y)};
    std::vector<int32_t> indices;
    indices.reserve(range.Count());
    for (uint32_t row = range.firstRow; row <= range.lastRow; ++row)
        for (uint32_t column = range.firstColumn; column <= range.lastColumn; ++column) {
            const uint32_t index = row * mColumns + column;
            mCells[index].mObjects.push_back(object);
            indices.push_back(static_cast<int32_t>(index));
        }
    EnableUpdate(object, 0);
    // Counted once however many cells hold the object; RemoveObject takes off one likewise.
    ++mObjectCount;
    object->SetGridCells(indices.data(), static_cast<uint32_t>(indices.size()));
    return object->GetGridCells();
}

void SceneManager::RemoveObject(MapObject* object)
{
    if (!CheckInitialised() || object == nullptr)
        return;
    uint32_t count = 0;
    const int32_t* cells = object->GetGridCells(&count);
    if (cells == nullptr)
        return;
    for (uint32_t i = 0; i < count; ++i) {
        if (cells[i] < 0 || static_cast<uint32_t>(cells[i]) >= mCellCount) {
            HX_FATAL_CHECK(false, "Error removing MapObject. grid cell could not be found..");
            return;
        }
        std::vector<MapObject*>& list = mCells[cells[i]].mObjects;
        const auto it = std::find(list.begin(), list.end(), object);
        if (it != list.end())
            list.erase(it);
    }
    --mObjectCount;
    object->SetGridCells(nullptr, 0);
}

bool SceneManager::RangeOf(const Vector3& min, const Vector3& max, CellRange& out) const
{
    const float left = mOrigin.x, right = mOrigin.x + mWidth;
    const float top = mOrigin.y, bottom = mOrigin.y - mHeight;
    // Touching the grid's edge counts as a hit, and NaN in a tested bound as a miss.
    if (!(max.x >= left && min.x <= right && max.y >= bottom && min.y <= top))
        return false;
    out = {ColumnOf(min.x), ColumnOf(max.x), RowOf(max.y), RowOf(min.y)};
    return true;
}

void SceneManager::SetRangeVisible(const CellRange& range, int32_t visible)
{
    for (uint32_t row = range.firstRow; row <= range.lastRow; ++row)
        for (uint32_t column = range.firstColumn; column <= range.lastColumn; ++column) {
            Cell& cell = mCells[row * mColumns + column];
            cell.mVisible = visible;
            for (MapObject* object : cell.mObjects)
                EnableUpdate(object, visible);
            // An object spanning several visible cells is counted once for each of them.
            if (visible && mpVisibleObjects != nullptr)
                *mpVisibleObjects += static_cast<uint32_t>(cell.mObjects.size());
        }
}

void SceneManager::Update(const AABB& visibleBounds)
{
    if (!mInitialised || !mEnabled || mObjectCount == 0)
        return;
    Vector3 min, max;
    visibleBounds.GetMinMax(min, max);
    const auto same = [](float a, float b) { return std::fabs(a - b) <= kSameBounds; };
    if (mHasVisible && same(min.x, mVisibleMin.x) && same(min.y, mVisibleMin.y) && same(max.x, mVisibleMax.x) &&
        same(max.y, mVisibleMax.y))
        return;
    CellRange range{};
    // A rectangle off the grid leaves the previous range switched on and remembered.
    if (!RangeOf(min, max, range))
        return;
    // The old range goes off before the new one comes on: the two may share cells or objects, and
    // in the other order those would end up switched off.
    if (mHasVisible)
        SetRangeVisible(mVisibleRange, 0);
    if (mpVisibleObjects != nullptr)
        *mpVisibleObjects = 0;
    SetRangeVisible(range, 1);
    mVisibleRange = range;
    mVisibleMin = min;
    mVisibleMax = max;
    mHasVisible = true;
    mVisibleCellCount = range.Count();
}
