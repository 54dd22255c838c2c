// object/spatial_index.cpp: the R-tree of instance boxes and the index of the current room
// built on it (moved and pending lists, refresh, rebuild, reset).
#include "object/spatial_index.h"

#include "core/mem.h"
#include "object/active_list.h"
#include "object/game_object.h"
#include "object/game_settings.h"
#include "object/instance.h"

#include <algorithm>
#include <cstring>

namespace {
constexpr int32_t kNodesPerBlock = 1024;
constexpr int kTotal = RTree::kMaxBranches + 1;
constexpr int kGroupLimit = kTotal - RTree::kMinBranches;

// a ∪ b.
void Combine(const int32_t a[4], const int32_t b[4], int32_t out[4])
{
    out[0] = std::min(a[0], b[0]);
    out[1] = std::min(a[1], b[1]);
    out[2] = std::max(a[2], b[2]);
    out[3] = std::max(a[3], b[3]);
}

// Area in float.
float Area(const int32_t r[4]) { return float(int64_t(r[2]) - r[0]) * float(int64_t(r[3]) - r[1]); }

// Area of a ∪ b.
float CombinedArea(const int32_t a[4], const int32_t b[4])
{
    int32_t c[4];
    Combine(a, b, c);
    return Area(c);
}

// Inclusive overlap.
bool Overlap(const int32_t a[4], const int32_t b[4])
{
    return a[2] >= b[0] && b[2] >= a[0] && a[3] >= b[1] && b[3] >= a[1];
}

// Whether a box may meet the line {x0, y0, dx, dy} (dx >= 0): the segment clipped against the
// box's pixels [min, max + 1) grown by a pixel each side, so that no box the segment crosses is
// passed over (the exact test of each entry decides).
bool LineMeets(const int32_t r[4], const float line[4])
{
    const double x0 = line[0], y0 = line[1], dx = line[2], dy = line[3];
    double t0 = 0, t1 = 1;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {x0 - (r[0] - 1.0), (r[2] + 2.0) - x0, y0 - (r[1] - 1.0), (r[3] + 2.0) - y0};
    for (int k = 0; k < 4; k++) {
        if (p[k] == 0) {
            if (q[k] < 0)
                return false;
            continue;
        }
        const double t = q[k] / p[k];
        if (p[k] < 0)
            t0 = std::max(t0, t);
        else
            t1 = std::min(t1, t);
        if (t0 > t1)
            return false;
    }
    return true;
}
}  // namespace

namespace {
// The cover of a node's branches.
void RTree_NodeCover(const RTree::Node* node, int32_t out[4])
{
    std::memcpy(out, node->branch[0].rect, sizeof(int32_t) * 4);
    for (int32_t k = 1; k < node->count; k++)
        Combine(out, node->branch[k].rect, out);
}
}  // namespace

// An empty tree: the first block and a leaf root.
RTree::RTree()
{
    m_root = AllocNode();
    m_root->level = 0;
}

// Frees every block and the block table.
RTree::~RTree()
{
    for (int32_t k = 0; k < m_blockCount; k++)
        MemFree(m_blocks[k]);
    MemFree(m_blocks);
}

// A node from the free list, else the newest block, else a new block.
RTree::Node* RTree::AllocNode()
{
    Node* n;
    if (m_free) {
        n = m_free;
        std::memcpy(&m_free, n, sizeof(Node*));
    } else {
        if (m_blockCount == 0 || m_usedInBlock == kNodesPerBlock) {
            m_blocks = static_cast<Node**>(MEM_REALLOC(m_blocks, sizeof(Node*) * size_t(m_blockCount + 1)));
            m_blocks[m_blockCount++] = static_cast<Node*>(MEM_CALLOC(sizeof(Node) * kNodesPerBlock));
            m_usedInBlock = 0;
        }
        n = &m_blocks[m_blockCount - 1][m_usedInBlock++];
    }
    std::memset(n, 0, sizeof(Node));
    n->level = -1;
    m_nodesInUse++;
    return n;
}

// Returns a node to the free list (its first word links the next free node).
void RTree::FreeNode(Node* n)
{
    std::memcpy(n, &m_free, sizeof(Node*));
    m_free = n;
    m_nodesInUse--;
}

// Inserts at the leaves; a split of the root grows the tree by one level.
void RTree::Insert(const int32_t rect[4], CInstance* data)
{
    Branch b{};
    std::memcpy(b.rect, rect, sizeof b.rect);
    b.data = data;
    InsertAtLevel(b, 0);
}

// Inserts a branch at a level (0 for entries, the node's level when re-inserting).
void RTree::InsertAtLevel(const Branch& b, int32_t level)
{
    Node* newNode = nullptr;
    if (!InsertRect(b, m_root, &newNode, level))
        return;
    Node* root = AllocNode();
    root->level = m_root->level + 1;
    Branch left{}, right{};
    RTree_NodeCover(m_root, left.rect);
    left.child = m_root;
    RTree_NodeCover(newNode, right.rect);
    right.child = newNode;
    AddBranch(left, root, nullptr);
    AddBranch(right, root, nullptr);
    m_root = root;
}

// Descends by least enlargement; true when node split (newNode holds the other half).
bool RTree::InsertRect(const Branch& b, Node* node, Node** newNode, int32_t level)
{
    if (node->level > level) {
        int best = 0;
        float bestGrowth = 0, bestArea = 0;
        for (int k = 0; k < node->count; k++) {
            const float area = Area(node->branch[k].rect);
            const float growth = CombinedArea(b.rect, node->branch[k].rect) - area;
            if (k == 0 || growth < bestGrowth || (growth == bestGrowth && area < bestArea)) {
                best = k;
                bestGrowth = growth;
                bestArea = area;
            }
        }
        Branch& chosen = node->branch[best];
        Node* other = nullptr;
        if (!InsertRect(b, chosen.child, &other, level)) {
            Combine(b.rect, chosen.rect, chosen.rect);
            return false;
        }
        RTree_NodeCover(chosen.child, chosen.rect);
        Branch added{};
        RTree_NodeCover(other, added.rect);
        added.child = other;
        return AddBranch(added, node, newNode);
    }
    return AddBranch(b, node, newNode);
}

// Appends a branch, splitting a full node; true when it split.
bool RTree::AddBranch(const Branch& b, Node* node, Node** newNode)
{
    if (node->count < kMaxBranches) {
        node->branch[node->count++] = b;
        return false;
    }
    SplitNode(node, b, newNode);
    return true;
}

// Quadratic split of a full node and one more branch into node and a new node.
void RTree::SplitNode(Node* node, const Branch& extra, Node** newNode)
{
    Branch all[kTotal];
    for (int k = 0; k < kMaxBranches; k++)
        all[k] = node->branch[k];
    all[kMaxBranches] = extra;
    int32_t cover[4];
    std::memcpy(cover, all[0].rect, sizeof cover);
    for (int k = 1; k < kTotal; k++)
        Combine(cover, all[k].rect, cover);
    const int32_t level = node->level;
    node->count = 0;
    Node* other = AllocNode();
    other->level = level;
    *newNode = other;

    int group[kTotal];
    int counts[2] = {0, 0};
    int32_t covers[2][4] = {};
    float areas[kTotal];
    for (int k = 0; k < kTotal; k++) {
        group[k] = -1;
        areas[k] = Area(all[k].rect);
    }
    auto classify = [&](int k, int g) {
        group[k] = g;
        if (counts[g] == 0)
            std::memcpy(covers[g], all[k].rect, sizeof covers[g]);
        else
            Combine(covers[g], all[k].rect, covers[g]);
        counts[g]++;
    };
    // Seeds: the pair that wastes the most area together.
    float worst = -Area(cover) - 1;
    int seed0 = 0, seed1 = 1;
    for (int i = 0; i < kTotal - 1; i++)
        for (int j = i + 1; j < kTotal; j++) {
            const float waste = CombinedArea(all[i].rect, all[j].rect) - areas[i] - areas[j];
            if (waste > worst) {
                worst = waste;
                seed0 = i;
                seed1 = j;
            }
        }
    classify(seed0, 0);
    classify(seed1, 1);
    while (counts[0] + counts[1] < kTotal && counts[0] < kGroupLimit && counts[1] < kGroupLimit) {
        float biggest = -1;
        int chosen = -1, better = 0;
        for (int k = 0; k < kTotal; k++) {
            if (group[k] != -1)
                continue;
            const float growth0 = CombinedArea(all[k].rect, covers[0]) - Area(covers[0]);
            const float growth1 = CombinedArea(all[k].rect, covers[1]) - Area(covers[1]);
            float diff = growth1 - growth0;
            int prefer = 0;
            if (diff < 0) {
                diff = -diff;
                prefer = 1;
            }
            if (diff > biggest) {
                biggest = diff;
                chosen = k;
                better = prefer;
            } else if (diff == biggest && counts[prefer] < counts[better]) {
                chosen = k;
                better = prefer;
            }
        }
        classify(chosen, better);
    }
    if (counts[0] + counts[1] < kTotal) {
        const int rest = counts[0] >= kGroupLimit ? 1 : 0;
        for (int k = 0; k < kTotal; k++)
            if (group[k] == -1)
                classify(k, rest);
    }
    for (int k = 0; k < kTotal; k++)
        AddBranch(all[k], group[k] == 0 ? node : other, nullptr);
}

// Removes the entry of data; under-filled nodes are dissolved and their branches re-inserted.
bool RTree::Remove(const int32_t rect[4], CInstance* data)
{
    Node** reinsert = nullptr;
    int32_t count = 0, capacity = 0;
    const bool found = RemoveRect(rect, data, m_root, &reinsert, &count, &capacity);
    for (int32_t k = 0; k < count; k++) {
        Node* n = reinsert[k];
        for (int32_t b = 0; b < n->count; b++)
            InsertAtLevel(n->branch[b], n->level);
        FreeNode(n);
    }
    MemFree(reinsert);
    if (m_root->count == 1 && m_root->level > 0) {
        Node* child = m_root->branch[0].child;
        FreeNode(m_root);
        m_root = child;
    }
    return found;
}

// The recursive step of Remove.
bool RTree::RemoveRect(const int32_t rect[4], CInstance* data, Node* node, Node*** reinsert, int32_t* count,
                       int32_t* capacity)
{
    if (node->level > 0) {
        for (int k = 0; k < node->count; k++) {
            Branch& b = node->branch[k];
            if (!Overlap(rect, b.rect) || !RemoveRect(rect, data, b.child, reinsert, count, capacity))
                continue;
            if (b.child->count >= kMinBranches) {
                RTree_NodeCover(b.child, b.rect);
            } else {
                if (*count == *capacity) {
                    *capacity = *capacity ? *capacity * 2 : 8;
                    *reinsert = static_cast<Node**>(MEM_REALLOC(*reinsert, sizeof(Node*) * size_t(*capacity)));
                }
                (*reinsert)[(*count)++] = b.child;
                node->branch[k] = node->branch[--node->count];
            }
            return true;
        }
        return false;
    }
    for (int k = 0; k < node->count; k++)
        if (node->branch[k].data == data) {
            node->branch[k] = node->branch[--node->count];
            return true;
        }
    return false;
}

// Visits every entry meeting rect.
bool RTree::Search(const int32_t rect[4], int32_t* counter, Visit visit, void* context)
{
    return SearchNode(m_root, [rect](const int32_t r[4]) { return Overlap(rect, r); }, counter, visit, context);
}

// Visits every entry the line may meet.
bool RTree::SearchLine(float x0, float y0, float dx, float dy, int32_t* counter, Visit visit, void* context)
{
    const float line[4] = {x0, y0, dx, dy};
    return SearchNode(m_root, [&line](const int32_t r[4]) { return LineMeets(r, line); }, counter, visit, context);
}

// The recursive step of the searches: branches whose box meets the query.
template <class Meets>
bool RTree::SearchNode(const Node* node, const Meets& meets, int32_t* counter, Visit visit, void* context) const
{
    for (int k = 0; k < node->count; k++) {
        const Branch& b = node->branch[k];
        if (!meets(b.rect))
            continue;
        if (node->level > 0) {
            if (!SearchNode(b.child, meets, counter, visit, context))
                return false;
        } else {
            (*counter)++;
            if (!visit(b.data, context))
                return false;
        }
    }
    return true;
}

// The cover of the root.
bool RTree::Cover(int32_t out[4]) const
{
    if (m_root->count == 0)
        return false;
    RTree_NodeCover(m_root, out);
    return true;
}

// Invariants: levels descend by one, inner covers enclose their children, nodes below the root
// hold at least the minimum.
bool RTree::Validate() const { return ValidateNode(m_root, m_root->level, true); }

// The recursive step of Validate.
bool RTree::ValidateNode(const Node* node, int32_t level, bool root) const
{
    if (node->level != level || node->count > kMaxBranches || (!root && node->count < kMinBranches))
        return false;
    if (level == 0)
        return true;
    for (int k = 0; k < node->count; k++) {
        int32_t cover[4];
        const Node* child = node->branch[k].child;
        if (!child || child->count == 0)
            return false;
        RTree_NodeCover(child, cover);
        if (std::memcmp(cover, node->branch[k].rect, sizeof cover) != 0 || !ValidateNode(child, level - 1, false))
            return false;
    }
    return true;
}

namespace {
RTree* g_Tree = nullptr;
uint32_t g_TreeSerial = 0;  // the current index's serial; every new index takes the next one
int32_t g_PassCounter = 0;
int32_t g_Searching = 0;  // searches running: the tree must not change under them
InstanceLink g_Moved = {&g_Moved, &g_Moved, nullptr};
InstanceLink g_Pending = {&g_Pending, &g_Pending, nullptr};
ptrdiff_t g_LinkOffset[2] = {-1, -1};

// The list a link slot belongs to.
InstanceLink* ListOf(int k) { return k == 0 ? &g_Moved : &g_Pending; }

// Unlinks slot k of an instance from its list.
void Unlink(CInstance* i, int k)
{
    InstanceLink& l = i->i_spatiallinks[k];
    if (!l.owner)
        return;
    l.prev->next = l.next;
    l.next->prev = l.prev;
    l = InstanceLink{&l, &l, nullptr};
}

// Pushes an instance at the head of list k (out of it first).
void Push(CInstance* i, int k)
{
    InstanceLink& l = i->i_spatiallinks[k];
    if (g_LinkOffset[k] < 0)
        g_LinkOffset[k] = reinterpret_cast<char*>(&l) - reinterpret_cast<char*>(i);
    Unlink(i, k);
    InstanceLink* head = ListOf(k);
    l.next = head->next;
    l.prev = head;
    head->next->prev = &l;
    head->next = &l;
    l.owner = head;
}

// The instance of a link of list k (null for the head).
CInstance* InstanceOf(InstanceLink* l, int k)
{
    if (l == ListOf(k))
        return nullptr;
    return reinterpret_cast<CInstance*>(reinterpret_cast<char*>(l) - g_LinkOffset[k]);
}

// Empties list k.
void Clear(int k)
{
    InstanceLink* head = ListOf(k);
    while (head->next != head)
        Unlink(InstanceOf(head->next, k), k);
}

// Whether an instance belongs in the index.
bool Indexable(const CInstance* i)
{
    return !i->i_marked && !i->i_deactivated && i->i_object && (i->i_object->flags & OBJFLAG_COLLISIONS);
}

// The box ordered so that min <= max.
void Ordered(const int32_t box[4], int32_t out[4])
{
    out[0] = std::min(box[0], box[2]);
    out[1] = std::min(box[1], box[3]);
    out[2] = std::max(box[0], box[2]);
    out[3] = std::max(box[1], box[3]);
}
}  // namespace

// Whether the index is used.
bool Spatial_IsOn() { return g_ObjectSettings.fastCollisions; }

// The index or null.
RTree* Spatial_Tree() { return g_Tree; }

// Replaces the index by a new empty one, or by none (entries filed under the old one are
// forgotten: their instances' serials no longer match).
static void NewTree(bool make)
{
    delete g_Tree;
    g_Tree = make ? new RTree() : nullptr;
    if (++g_TreeSerial == 0)
        g_TreeSerial = 1;
}

// Makes the index when there is none.
static RTree* MakeTree()
{
    if (!g_Tree)
        NewTree(true);
    return g_Tree;
}

// Files an instance's entry under its current box and keeps that box with it.
static void FileEntry(CInstance* i)
{
    Ordered(i->i_bbox, i->i_spatialbox);
    g_Tree->Insert(i->i_spatialbox, i);
    i->i_spatialtree = g_TreeSerial;
}

// Takes an instance's entry out of the index by the box it was filed under (an instance the
// index does not hold is left alone); the search of the whole tree stays as a safety net.
static void RemoveEntry(CInstance* i)
{
    if (!g_Tree || i->i_spatialtree != g_TreeSerial)
        return;
    i->i_spatialtree = 0;
    Spatial_RemoveByRect(i, i->i_spatialbox, true);
}

// Moved and pending.
void Spatial_MarkMoved(CInstance* i)
{
    if (!Spatial_IsOn())
        return;
    Push(i, 0);
    Push(i, 1);
}

// A new instance joins the index.
void Spatial_InsertInstance(CInstance* i)
{
    if (!Spatial_IsOn())
        return;
    MakeTree();
    CInstance::ComputeBoundingBox(i, true);
    Push(i, 1);
}

// Re-indexes one instance (deferred to the moved list while a search runs).
void Spatial_UpdateInstance(CInstance* i)
{
    if (!Spatial_IsOn() || !Indexable(i))
        return;
    if (g_Searching > 0) {
        Push(i, 0);
        return;
    }
    MakeTree();
    RemoveEntry(i);
    FileEntry(i);
}

// Out of the index and off both lists.
void Spatial_RemoveInstance(CInstance* i)
{
    RemoveEntry(i);
    Unlink(i, 0);
    Unlink(i, 1);
}

// Remove by the old box, then by the whole tree.
bool Spatial_RemoveByRect(CInstance* i, const int32_t box[4], bool retry)
{
    if (!g_Tree)
        return false;
    int32_t r[4];
    Ordered(box, r);
    int32_t all[4];
    const bool found = g_Tree->Remove(r, i) || (retry && g_Tree->Cover(all) && g_Tree->Remove(all, i));
    if (found)
        i->i_spatialtree = 0;
    return found;
}

// Renews the entry of every moved instance.
void Command_RefreshSpatialIndex()
{
    InstanceLink* head = &g_Moved;
    while (head->next != head) {
        CInstance* i = InstanceOf(head->next, 0);
        Unlink(i, 0);
        if (i->i_marked || i->i_deactivated)
            continue;
        CInstance::ComputeBoundingBox(i, true);
    }
}

// A fresh index of the current room.
void Spatial_RebuildIndex()
{
    if (!Spatial_IsOn())
        return;
    NewTree(true);
    for (CInstance* i = ActiveList_First(); i; i = i->i_next) {
        if (!Indexable(i))
            continue;
        if (i->i_bboxdirty)
            CInstance::ComputeBoundingBox(i, true);
        else
            FileEntry(i);
    }
}

// Every indexed instance of the current room on the pending list.
void Spatial_PendAll()
{
    if (!Spatial_IsOn())
        return;
    for (CInstance* i = ActiveList_First(); i; i = i->i_next)
        if (Indexable(i))
            Push(i, 1);
}

// Drops the index.
void Spatial_DeleteIndex() { NewTree(false); }

// An empty index and empty lists.
void Spatial_ResetIndex()
{
    NewTree(Spatial_IsOn());
    Clear(0);
    Clear(1);
}

// Frees the index and empties the lists.
void Spatial_Free()
{
    NewTree(false);
    Clear(0);
    Clear(1);
}

// The pending list.
void Spatial_PushPending(CInstance* i) { Push(i, 1); }
void Spatial_UnlinkPending(CInstance* i) { Unlink(i, 1); }
CInstance* Spatial_FirstPending() { return InstanceOf(g_Pending.next, 1); }
CInstance* Spatial_NextPending(CInstance* i) { return InstanceOf(i->i_spatiallinks[1].next, 1); }

// The pass counter.
int32_t Spatial_PassCounter() { return g_PassCounter; }
void Spatial_NextPass() { g_PassCounter++; }

// Counts a search running (the tree is then not changed; re-indexing waits on the moved list).
void Spatial_BeginSearch() { g_Searching++; }
void Spatial_EndSearch() { g_Searching--; }
