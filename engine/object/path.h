// object/path.h: paths that instances follow: a path's control points, the polyline computed
// from them (straight, or smoothed by quadratic subdivision, open or closed) with cumulative
// lengths, the position look-up at a fraction of the length, point editing and the geometric
// transformations, and the global path table read from the PATH chunk. Every change rebuilds
// the polyline at once, so queries never compute.
#pragma once
#include <cstdint>

struct DataImage;

struct PathPoint {
    float x, y, speed;  // speed: percentage of the path speed (100 normal)
};

struct PathComputedPoint {
    float x, y, speed, length;  // length: cumulative distance from the first point
};

struct CPath {
    PathPoint* points = nullptr;
    int32_t pointCount = 0;
    int32_t pointCapacity = 0;
    PathComputedPoint* computed = nullptr;
    int32_t computedCount = 0;
    int32_t computedCapacity = 0;
    int32_t kind = 0;  // 0 straight, 1 smooth
    bool closed = true;
    int32_t precision = 4;
    float length = 0;
    float time = 0;

    CPath() = default;
    ~CPath();
    CPath(const CPath&) = delete;
    CPath& operator=(const CPath&) = delete;

    // Appends a control point; its index.
    int32_t AddPoint(float x, float y, float speed);
    // Control point i; {0, 0, 1} outside 0..count-1.
    PathPoint GetPoint(int32_t i) const;
    // Inserts before point i (0..count; count appends); points i.. move up.
    void InsertPoint(int32_t i, float x, float y, float speed);
    // Replaces point i (0..count-1).
    void ChangePoint(int32_t i, float x, float y, float speed);
    // Removes point i (0..count-1); later points move down.
    void DeletePoint(int32_t i);
    // Replaces every control point by the n given (one rebuild).
    void SetPoints(const PathPoint* source, int32_t n);
    // Frees both arrays (kind, closed flag and precision stay).
    void Clear();
    // Copies kind, closed flag, precision and control points of other.
    void Assign(const CPath* other);
    // Appends other's control points (nothing for null or an empty path; itself doubles).
    void Append(const CPath* other);
    // Reverses the control points.
    void Reverse();
    // Moves every control point.
    void Shift(float dx, float dy);
    // Mirrors (x about the centre), flips (y about the centre), rotates by degrees
    // (anticlockwise as seen) and scales about the centre of the control points' box.
    void Mirror();
    void Flip();
    void Rotate(float degrees);
    void Rescale(float sx, float sy);
    // Kind (0 or 1; anything else is 0), closed flag and precision (0..8), each rebuilding.
    void SetKind(int32_t kind);
    void SetClosed(bool closed);
    void SetPrecision(int32_t precision);
    // Recomputes the polyline, the lengths and the time.
    void Rebuild();
    float Length() const { return length; }
    // x, y and speed factor at fraction t (clamped to 0..1); speed 100 without points.
    void GetPosition(float t, float* x, float* y, float* speed) const;
    float GetX(float t) const;
    float GetY(float t) const;
    float GetSpeed(float t) const;
};

// Start-up: an empty table.
void InitPaths();
// Reads the PATH chunk payload at an absolute offset (slot i is path i); false with the image's
// failure text on malformed data (the paths read so far stay).
bool Path_Load(DataImage* image, uint32_t payloadOffset);
// Destroys every path and name; no slots.
void Path_FreeAll();
int32_t Path_Count();
bool Path_Exists(int32_t index);
// The path of a slot, or null (out of range, empty).
CPath* Path_Get(int32_t index);
// "<undefined>" for an out-of-range or empty slot; null for a live path without a name.
const char* Path_GetName(int32_t index);
// The first slot with exactly that name, or -1.
int32_t Path_FindByName(const char* name);
// Appends a slot with a new empty path "__newpath<n>"; its index.
int32_t Path_Add();
// Appends a copy of a path (named as by Path_Add); -1 for a bad source.
int32_t Path_Duplicate(int32_t index);
// Copies source over destination (an emptied destination gets a new path, still unnamed);
// false for a bad source or destination, and for a path onto itself, which is reported.
bool Path_Assign(int32_t destination, int32_t source);
// Destroys a path and its name; the slot stays empty for good. False for a bad index.
bool Path_Delete(int32_t index);
