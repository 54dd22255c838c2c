// object/spatial_index.h: the spatial index of the current room's colliding instances: an
// R-tree of integer bounding boxes (at most 6 branches a node, quadratic split, nodes pooled
// in blocks of 1024), the lists of instances that moved since the last refresh and of those
// that must search in the next collision pass, and the pass counter.
#pragma once
#include <cstdint>

struct CInstance;

// An R-tree of {left, top, right, bottom} boxes (inclusive) holding instances in its leaves.
class RTree {
public:
    static constexpr int kMaxBranches = 6;
    static constexpr int kMinBranches = 2;
    struct Node;
    struct Branch {
        int32_t rect[4];
        Node* child;
        CInstance* data;
    };
    struct Node {
        int32_t count;
        int32_t level;  // 0 leaf; -1 freshly taken
        Branch branch[kMaxBranches];
    };
    // A search visitor: false stops the whole search.
    using Visit = bool (*)(CInstance* found, void* context);

    RTree();
    virtual ~RTree();
    RTree(const RTree&) = delete;
    RTree& operator=(const RTree&) = delete;

    void Insert(const int32_t rect[4], CInstance* data);
    // Removes the entry of data searching under rect; whether it was found.
    bool Remove(const int32_t rect[4], CInstance* data);
    // Visits every entry whose box meets rect (inclusive); false when a visit stopped it.
    bool Search(const int32_t rect[4], int32_t* counter, Visit visit, void* context);
    // Visits every entry whose box the segment (x0, y0)..(x0 + dx, y0 + dy) may meet: every box it
    // crosses, and some it passes within a pixel of.
    bool SearchLine(float x0, float y0, float dx, float dy, int32_t* counter, Visit visit, void* context);
    // The root's level: the height of the tree.
    int32_t Height() const { return m_root->level; }
    // The cover of the root's branches; false when the tree is empty.
    bool Cover(int32_t out[4]) const;
    // Number of nodes taken from the pool and not returned (tests).
    int32_t NodesInUse() const { return m_nodesInUse; }
    // Checks the tree's invariants (covers, levels, fill); false on the first fault (tests).
    bool Validate() const;

    // The area constant kept with the tree.
    const float m_unitSphereVolume = 3.1415927f;

private:
    Node* AllocNode();
    void FreeNode(Node* node);
    bool InsertRect(const Branch& branch, Node* node, Node** newNode, int32_t level);
    void InsertAtLevel(const Branch& branch, int32_t level);
    bool AddBranch(const Branch& branch, Node* node, Node** newNode);
    void SplitNode(Node* node, const Branch& branch, Node** newNode);
    bool RemoveRect(const int32_t rect[4], CInstance* data, Node* node, Node*** reinsert, int32_t* count,
                    int32_t* capacity);
    template <class Meets>
    bool SearchNode(const Node* node, const Meets& meets, int32_t* counter, Visit visit, void* context) const;
    bool ValidateNode(const Node* node, int32_t level, bool root) const;

    Node** m_blocks = nullptr;
    int32_t m_blockCount = 0;
    int32_t m_usedInBlock = 0;
    Node* m_free = nullptr;
    Node* m_root = nullptr;
    int32_t m_nodesInUse = 0;
};

// Whether the index is used (the fast-collision option, forced on for version-2 data).
bool Spatial_IsOn();
// The index (null until made) and whether to make it.
RTree* Spatial_Tree();
// A new or re-filed instance joins the index (box recomputed) and searches in the next pass.
void Spatial_InsertInstance(CInstance* instance);
// Re-indexes one instance whose box changed from previousBox.
void Spatial_UpdateInstance(CInstance* instance, const int32_t previousBox[4]);
// Takes an instance out of the index and off both lists (deletion).
void Spatial_RemoveInstance(CInstance* instance);
// Removes an instance by its old box; with retry, by the cover of the whole tree when the old
// box did not find it. Whether it was found.
bool Spatial_RemoveByRect(CInstance* instance, const int32_t box[4], bool retry);
// Brings the index up to date for every instance on the moved list.
void Command_RefreshSpatialIndex();
// A fresh index of the current room's active list.
void Spatial_RebuildIndex();
// Puts every indexed instance of the current room on the pending list, so that instances that
// already overlap when a room is re-entered or a game loaded meet in the next pass.
void Spatial_PendAll();
// Drops the whole index (before many deletions); the lists stay.
void Spatial_DeleteIndex();
// Deletes the index, makes an empty one and empties both lists (room end, game end).
void Spatial_ResetIndex();
// Frees the index (shut-down and tests).
void Spatial_Free();

// Puts an instance on the moved list and the pending list.
void Spatial_MarkMoved(CInstance* instance);
// The pending list: push, unlink, visit from the head.
void Spatial_PushPending(CInstance* instance);
void Spatial_UnlinkPending(CInstance* instance);
CInstance* Spatial_FirstPending();
CInstance* Spatial_NextPending(CInstance* instance);
// The number of the indexed pass running (each instance keeps the pass it last searched in).
int32_t Spatial_PassCounter();
void Spatial_NextPass();
// Brackets a search whose visits may change boxes: re-indexing then waits on the moved list.
void Spatial_BeginSearch();
void Spatial_EndSearch();
