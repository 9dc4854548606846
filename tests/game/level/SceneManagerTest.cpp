/*
 * Checks a uniform grid that files map objects into cells by position or by box and switches their
 * updating on or off as a visible rectangle moves. A position gives a row and a column, which
 * together make the cell index that lookups and add calls report. The tests share a 100-cell grid
 * set up by the fixture, and read the object manager's list of updated objects to see what filing
 * and visibility did. The grid must be initialised before cells are asked for, and shut down
 * before it takes new dimensions.
 */
#include "LevelFixture.h"

#include "Level/SceneManager.h"
#include "Objects/MapObjects/MapObject.h"

#include <limits>

namespace hxTest {
namespace {

// A 10 x 10 grid of cell size 5 centred on the origin: x from -25 to 25, y from 25 down to -25.
class SceneManagerTest : public LevelFixture {
protected:
    void SetUp() override
    {
        LevelFixture::SetUp();
        mGrid.Initialise(5.0f, 10, 10, Vector3(0, 0, 0));
    }

    // The position is set before the object is filed, because AddObject picks the cell from where
    // the object stands at that moment. The cast holds because the object is created with
    // MapObject's class id.
    MapObject* At(const char* name, const Vector3& position)
    {
        auto* object = static_cast<MapObject*>(Manager().CreateNamedObject(MapObject::sClassId, name, 0).GetPointer());
        object->SetPosition(position);
        object->SetActive(1);
        return object;
    }

    // Walk goes on past a match, so the result is gathered with |= and a later entry that differs
    // can't undo it.
    bool Updated(const MapObject* object)
    {
        bool found = false;
        Manager().FindList("ObjMgr::UpdatedObjects")->Walk([&](auto& entry) { found |= entry.GetPointer() == object; });
        return found;
    }

    SceneManager mGrid;
};

// The index is row * 10 + column. (0.1, -0.1) lies 25.1 from the left and top edges, so 25.1 / 5
// gives row 5, column 5 and cell 55. The far edges still belong to the grid: (25, -25) divides to
// row and column 10 but counts as 9 and 9, cell 99.
TEST_F(SceneManagerTest, PositionsMapToCellsByRowAndColumn)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const struct {
        Vector3 position;
        int index; // -1: out of range
    } cases[] = {
        {{-25, 25, 0}, 0},      {{-24.9f, 24.9f, 0}, 0}, {{25, -25, 0}, 99},
        {{0.1f, -0.1f, 0}, 55}, {{-0.1f, 0.1f, 0}, 44},  {{-20, 25, 0}, 1},
        {{25.1f, 0, 0}, -1},    {{0, 25.1f, 0}, -1},     {{-25.1f, 0, 0}, -1},
        {{0, -25.1f, 0}, -1},   {{nan, 0, 0}, -1},       {{0, std::numeric_limits<float>::infinity(), 0}, -1},
    };
    for (const auto& c : cases) {
        // The start value matches no expected index, so an index left unwritten fails the check.
        uint32_t index = 12345;
        SceneManager::Cell* cell = mGrid.GetCellAt(c.position, &index);
        if (c.index < 0) {
            EXPECT_EQ(cell, nullptr) << c.position.x << "," << c.position.y;
        } else {
            EXPECT_EQ(cell, mGrid.GetCell(static_cast<uint32_t>(c.index))) << c.position.x << "," << c.position.y;
            EXPECT_EQ(index, static_cast<uint32_t>(c.index));
        }
    }
    EXPECT_EQ(mGrid.GetCell(100), nullptr);
}

TEST_F(SceneManagerTest, ObjectsAreFiledByPositionOrByTheirBox)
{
    MapObject* point = At("point", Vector3(25, -25, 0));
    EXPECT_EQ(mGrid.AddObject(point), 99);
    EXPECT_FALSE(Updated(point));

    MapObject* huge = At("huge", Vector3(0, 0, 0));
    // The box reaches far past the grid and is cut to its 100 cells. The object count still rises
    // by one only, since it counts objects and not cell entries.
    ASSERT_NE(mGrid.AddObjectWithSize(huge, Vector3(500, 500, 0)), nullptr);
    uint32_t count = 0;
    huge->GetGridCells(&count);
    EXPECT_EQ(count, 100u);
    EXPECT_EQ(mGrid.GetObjectCount(), 2u);

    MapObject* four = At("four", Vector3(0, 0, 0));
    // The origin is the corner shared by four cells, so even a small box there touches 44, 45, 54
    // and 55, listed row by row. The list is read before RemoveObject, after which the object has
    // none.
    const int32_t* cells = mGrid.AddObjectWithSize(four, Vector3(2, 2, 0));
    four->GetGridCells(&count);
    ASSERT_EQ(count, 4u);
    EXPECT_EQ(cells[0], 44);
    EXPECT_EQ(cells[3], 55);
    mGrid.RemoveObject(four);
    for (int32_t index : {44, 45, 54, 55})
        EXPECT_EQ(mGrid.GetCell(index)->mObjects.size(), 1u) << index; // only the huge one stays
    EXPECT_EQ(four->GetGridCells(), nullptr);
    EXPECT_EQ(mGrid.GetObjectCount(), 2u);
}

TEST_F(SceneManagerTest, TheVisibleRectangleSwitchesUpdatesOnAndOff)
{
    MapObject* left = At("left", Vector3(-20, 0, 0));
    MapObject* right = At("right", Vector3(20, 0, 0));
    mGrid.AddObject(left);
    mGrid.AddObject(right);
    uint32_t visible = 0;
    // Update writes through this pointer, so the variable must outlive the calls below.
    mGrid.SetVisibleObjectOutput(&visible);

    mGrid.Update(AABB(Vector3(-30, -5, 0), Vector3(-10, 5, 0)));
    EXPECT_TRUE(Updated(left));
    EXPECT_FALSE(Updated(right));
    EXPECT_EQ(visible, 1u);
    // The left side is cut to x -25, giving columns 0 to 3, and y from 5 to -5 gives rows 4 to 6.
    // Cells touched only at their border count too.
    EXPECT_EQ(mGrid.GetVisibleCellCount(), 4u * 3u);

    // The same bounds again change nothing, even what was switched by hand.
    Manager().EnableUpdate(right->GetId(), 1);
    mGrid.Update(AABB(Vector3(-30, -5, 0), Vector3(-10, 5, 0)));
    EXPECT_TRUE(Updated(right));

    // These bounds cover columns 7 to 9, so the object in column 9 comes on and the one in column
    // 1 goes off.
    mGrid.Update(AABB(Vector3(10, -5, 0), Vector3(30, 5, 0)));
    EXPECT_FALSE(Updated(left));
    EXPECT_TRUE(Updated(right));
    // Bounds that miss the grid leave everything as it is.
    mGrid.Update(AABB(Vector3(100, 100, 0), Vector3(110, 110, 0)));
    EXPECT_TRUE(Updated(right));
}

TEST_F(SceneManagerTest, MisuseIsReportedAndChangesNothing)
{
    MapObject* object = At("object", Vector3(0, 0, 0));
    EXPECT_EQ(mGrid.AddObject(nullptr), -1);
    EXPECT_TRUE(FatalShown("Error trying to add a NULL object to the SceneManager.."));
    // The origin lies on a cell border and goes to the cell right of and below it: 25 / 5 is 5
    // both ways.
    ASSERT_EQ(mGrid.AddObject(object), 55);
    EXPECT_EQ(mGrid.AddObject(object), -1);
    EXPECT_TRUE(FatalShown("already belongs to a grid cell"));
    MapObject* outside = At("outside", Vector3(30, 0, 0));
    EXPECT_EQ(mGrid.AddObject(outside), -1);
    EXPECT_TRUE(FatalShown("because it is out of range"));
    MapObject* lost = At("lost", Vector3(0, 0, 0));
    lost->SetPosition(Vector3(std::numeric_limits<float>::quiet_NaN(), 0, 0));
    EXPECT_EQ(mGrid.AddObjectWithSize(lost, Vector3(1, 1, 0)), nullptr);
    EXPECT_EQ(mGrid.GetObjectCount(), 1u);

    mGrid.Initialise(1.0f, 2, 2, Vector3(0, 0, 0));
    EXPECT_TRUE(FatalShown("Error SceneManager has already been initialized.."));
    EXPECT_EQ(mGrid.GetCellCount(), 100u);

    SceneManager fresh;
    EXPECT_EQ(fresh.GetCell(0), nullptr);
    EXPECT_TRUE(FatalShown("Error SceneManager has not been initialised.."));
    const struct {
        float size;
        uint32_t rows, columns;
    } refused[] = {
        {0.0f, 1, 1}, {-1.0f, 1, 1}, {std::numeric_limits<float>::quiet_NaN(), 1, 1}, {1.0f, 0, 1}, {1.0f, 1, 0}};
    for (const auto& r : refused) {
        // A refused call leaves the grid uninitialised, so the same object can be used for the
        // next case.
        fresh.Initialise(r.size, r.rows, r.columns, Vector3(0, 0, 0));
        EXPECT_FALSE(fresh.IsInitialised());
    }
    mGrid.Shutdown();
    EXPECT_FALSE(mGrid.IsInitialised());
    mGrid.Initialise(1.0f, 2, 2, Vector3(0, 0, 0));
    EXPECT_EQ(mGrid.GetCellCount(), 4u);
}

} // namespace
} // namespace hxTest
