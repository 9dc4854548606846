/*
 * Links level-placed points into a list that other code can index. Creating a path resolves its
 * start reference and then alternates IsLast and GetNext on the current node, so the nodes' own
 * references drive the walk. The result is stored as references in the path, and lookups by index
 * or by node read only that stored list, so links changed later do not alter it.
 */
#include "Objects/MapObjects/Path.h"

#include "Objects/Actor/GameObjects.h"
#include "hxgame/Serialisation/SerialiseKinds.h"

HX_REGISTER_CLASS(PathNode, MapObject, "Visible")
HX_REGISTER_PROPERTIES(PathNode)
HX_REGISTER_CLASS(Path, MapObject, "Visible")
HX_REGISTER_PROPERTIES(Path)

void PathNode::DeclareProperties(hxGame::Serialiser<PathNode>& table)
{
    using T = PathNode;
    using namespace hxGame;
    table.Add(std::make_unique<Serialise_ENUM<T>>("Action", &T::Action, "0", "none", "None,0,Pause,1,"));
    table.Add(std::make_unique<Serialise_F32<T>>("Value", &T::Value, 0.0f, 0.0f, 100.0f, "none"));
    table.Add(std::make_unique<Serialise_OBJREF<T, PathNode>>("NextNode", &T::NextNode, "PathNode", "none"));
}

void PathNode::OnDestroy()
{
    if (NextNode.GetPointer() != nullptr)
        NextNode.Reset();
    MapObject::OnDestroy();
}

bool PathNode::IsLast()
{
    // IsLast also refreshes the link: GetNext hands out the same reference without resolving it,
    // so BuildNodeList must call IsLast first.
    NextNode.SetId(NextNode.GetId());
    NextNode.Resolve();
    return GameObjects::CheckedAs<PathNode>(NextNode.GetPointer(), *this, "NextNode", mNextClassLogged) == nullptr;
}

void Path::DeclareProperties(hxGame::Serialiser<Path>& table)
{
    using T = Path;
    table.Add(std::make_unique<hxGame::Serialise_OBJREF<T, PathNode>>("StartNode", &T::StartNode, "PathNode", "none"));
}

void Path::OnCreate() { BuildNodeList(); }

void Path::BuildNodeList()
{
    hxGame::Object::OnCreate();
    StartNode.Resolve();
    PathNode* node = GameObjects::CheckedAs<PathNode>(StartNode.GetPointer(), *this, "StartNode", mStartClassLogged);
    // Without a usable start node the list stays empty and GetNode gives empty references.
    if (node == nullptr)
        return;
    mNodes.push_back(StartNode);
    while (!node->IsLast()) {
        // With links A to B to C to B, the list becomes A, B, C and the walk stops at the second
        // B; without this test it would never end.
        hxGame::ObjectRef<PathNode> next = node->GetNext();
        // A link back to a listed node closes the path.
        if (FindNode(next) >= 0)
            return;
        mNodes.push_back(next);
        node = next.Get();
    }
}

void Path::OnDestroy()
{
    mNodes.clear();
    if (StartNode.GetPointer() != nullptr)
        StartNode.Reset();
    MapObject::OnDestroy();
}

hxGame::ObjectRef<PathNode> Path::GetNode(int32_t index) const
{
    if (index < 0 || index >= GetNumNodes())
        return {};
    return mNodes[static_cast<size_t>(index)];
}

int32_t Path::FindNode(const hxGame::ObjectRef<PathNode>& node) const
{
    for (size_t i = 0; i < mNodes.size(); ++i)
        if (mNodes[i] == node)
            return static_cast<int32_t>(i);
    return -1;
}
