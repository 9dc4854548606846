#pragma once

#include "hxcore/geometry/AABB.h"
#include "hxcore/maths/Vector3.h"

#include <cstdint>
#include <memory>
#include <vector>

class MapObject;

// A uniform grid over the level's XY plane. Map objects are filed into the cells they cover; a
// visible rectangle switches on the update of the objects in its cells and off in the cells it left.
class SceneManager {
public:
    struct Cell {
        int32_t mVisible = 0;
        std::vector<MapObject*> mObjects; // not owned
    };

    SceneManager() = default;
    SceneManager(const SceneManager&) = delete;
    SceneManager& operator=(const SceneManager&) = delete;

    // Refuses a second call, 0 rows or columns and a cell size that is not a positive number.
    void Initialise(float cellSize, uint32_t rows, uint32_t columns, const Vector3& centre);
    void Shutdown();
    void Clear();

    // The cell index, or -1 when the object was refused.
    int32_t AddObject(MapObject* object);
    // The object's cell list, or null when it was refused.
    const int32_t* AddObjectWithSize(MapObject* object, const Vector3& size);
    void RemoveObject(MapObject* object);
    void Update(const AABB& visibleBounds);

    Cell* GetCell(uint32_t index);
    Cell* GetCellAt(const Vector3& position, uint32_t* index);

    uint32_t GetCellCount() const { return mCellCount; }
    uint32_t GetColumns() const { return mColumns; }
    uint32_t GetRows() const { return mRows; }
    float GetCellSize() const { return mCellSize; }
    uint32_t GetVisibleCellCount() const { return mVisibleCellCount; }
    uint32_t GetObjectCount() const { return mObjectCount; }
    void SetVisibleObjectOutput(uint32_t* output) { mpVisibleObjects = output; }
    uint32_t* GetVisibleObjectOutput() const { return mpVisibleObjects; }
    bool IsEnabled() const { return mEnabled; }
    void SetEnabled(bool enabled) { mEnabled = enabled; }
    bool IsInitialised() const { return mInitialised; }

private:
    // Inclusive cell ranges of a rectangle cut to the grid.
    struct CellRange {
        uint32_t firstColumn, lastColumn, firstRow, lastRow;
        uint32_t Count() const { return (lastColumn - firstColumn + 1) * (lastRow - firstRow + 1); }
    };

    bool CheckInitialised() const;
    bool CheckAddable(const MapObject* object) const;
    // Column and row coordinates of a point, floored and clamped to the grid.
    uint32_t ColumnOf(float x) const;
    uint32_t RowOf(float y) const;
    // False when the rectangle misses the grid.
    bool RangeOf(const Vector3& min, const Vector3& max, CellRange& out) const;
    void SetRangeVisible(const CellRange& range, int32_t visible);

    std::unique_ptr<Cell[]> mCells;
    uint32_t mColumns = 0;
    uint32_t mRows = 0;
    float mCellSize = 0.0f;
    float mWidth = 0.0f;
    float mHeight = 0.0f;
    uint32_t mCellCount = 0;
    Vector3 mOrigin{0.0f, 0.0f, 0.0f};
    CellRange mVisibleRange{};
    bool mHasVisible = false;
    Vector3 mVisibleMin{0.0f, 0.0f, 0.0f};
    Vector3 mVisibleMax{0.0f, 0.0f, 0.0f};
    uint32_t mVisibleCellCount = 0;
    uint32_t mObjectCount = 0;
    uint32_t* mpVisibleObjects = nullptr;
    bool mInitialised = false;
    bool mEnabled = true;
};
