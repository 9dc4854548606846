#pragma once

#include "Objects/MapObjects/MapObject.h"

#include <cstdint>
#include <vector>

// A point of a path: where it lies, the node after it and an optional pause there.
class PathNode : public MapObject {
    HX_CLASS(PathNode)

public:
    static constexpr int32_t kActionNone = 0;
    static constexpr int32_t kActionPause = 1;

    static void DeclareProperties(hxGame::Serialiser<PathNode>& table);

    void OnDestroy() override;

    // Looks the next node up again by its id: true when there is no node there (a missing object or
    // one of another class).
    bool IsLast();
    hxGame::ObjectRef<PathNode> GetNext() const { return NextNode; }
    float GetPauseTime() const { return Action == kActionPause ? Value : 0.0f; }

private:
    int32_t Action = kActionNone;
    float Value = 0.0f;
    hxGame::ObjectRef<PathNode> NextNode;
    bool mNextClassLogged = false;
};

// An ordered list of path nodes, built once when the path is created by following the links from
// its first node until one ends or comes back to a node already listed.
class Path : public MapObject {
    HX_CLASS(Path)

public:
    static void DeclareProperties(hxGame::Serialiser<Path>& table);

    void OnCreate() override;
    void OnDestroy() override;

    int32_t GetNumNodes() const { return static_cast<int32_t>(mNodes.size()); }
    // An empty reference outside the list.
    hxGame::ObjectRef<PathNode> GetNode(int32_t index) const;
    // The index of the first entry with the node's id, or -1.
    int32_t FindNode(const hxGame::ObjectRef<PathNode>& node) const;

private:
    void BuildNodeList();

    hxGame::ObjectRef<PathNode> StartNode;
    std::vector<hxGame::ObjectRef<PathNode>> mNodes;
    bool mStartClassLogged = false;
};
