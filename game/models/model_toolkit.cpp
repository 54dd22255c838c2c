// game/models/model_toolkit.cpp: rings, turned and mirrored copies, the emitters and the
// 4-decimal rounding of the model scripts' generated vertex lists.
#include "models/model_toolkit.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {
// Degrees to radians.
double Radians(double degrees) { return degrees * std::numbers::pi / 180.0; }
// A vertex's position.
ModelPoint PointOf(const ModelVertex& v) { return {v.x, v.y, v.z}; }
// v with position p.
ModelVertex Moved(ModelVertex v, ModelPoint p)
{
    // Colour and alpha stay as they were, so the turned, mirrored and rounded vertices below keep
    // their source's shading.
    v.x = p.x, v.y = p.y, v.z = p.z;
    return v;
}
}  // namespace

double Model_Round4(double v)
{
    // Halves round away from zero: 1.23456 scales to 12345.6, rounds to 12346 and comes back as
    // 1.2346.
    const double r = std::round(v * 10000.0) / 10000.0;
    // A tiny negative such as -0.00003 rounds to -0.0, which compares equal to 0 and so leaves as
    // plain 0.0.
    return r == 0 ? 0.0 : r;  // no negative zero
}

ModelPoint Model_Round4(ModelPoint p) { return {Model_Round4(p.x), Model_Round4(p.y), Model_Round4(p.z)}; }

ModelPoint Model_TurnZ(ModelPoint p, double degrees)
{
    // A positive angle turns +x toward +y: (1, 0) at 90 degrees lands on (0, 1), up to
    // floating-point error.
    const double c = std::cos(Radians(degrees)), s = std::sin(Radians(degrees));
    return {p.x * c - p.y * s, p.x * s + p.y * c, p.z};
}

ModelPoint Model_Mirror(ModelPoint p, int axis)
{
    // Flipping one coordinate reverses a triangle's winding, so a caller mirroring whole triangles
    // must also exchange two corners.
    if (axis == 0)
        p.x = -p.x;
    else if (axis == 1)
        p.y = -p.y;
    else
        p.z = -p.z;
    return p;
}

std::vector<double> Model_Angles(int n, double startDegrees, double stepDegrees)
{
    std::vector<double> angles;
    // Each angle is computed from the start, so rounding errors don't accumulate. With n 4, start
    // 45 and step 90 it gives 45, 135, 225 and 315; the closing 405 is left to the closed flag of
    // the emitters.
    for (int i = 0; i < n; ++i)
        angles.push_back(startDegrees + stepDegrees * i);
    return angles;
}

std::vector<ModelPoint> Model_Ring(double cx, double cy, double z, double radius, std::span<const double> degrees)
{
    std::vector<ModelPoint> ring;
    for (double d : degrees)
        ring.push_back({cx + radius * std::cos(Radians(d)), cy + radius * std::sin(Radians(d)), z});
    return ring;
}

// Appends one vertex.
void ModelEmitter::Add(ModelPoint p, double colour, double alpha) { vertices_.push_back({p.x, p.y, p.z, colour, alpha}); }

// Three corners in order.
void ModelEmitter::Triangle(ModelPoint a, ModelPoint b, ModelPoint c, double ca, double cb, double cc, double alpha)
{
    Add(a, ca, alpha);
    Add(b, cb, alpha);
    Add(c, cc, alpha);
}

// Two triangles sharing the diagonal a-c.
void ModelEmitter::Quad(ModelPoint a, ModelPoint b, ModelPoint c, ModelPoint d, double colour, double alpha)
{
    // The corners must follow one another around the edge; both triangles then wind the same way.
    Triangle(a, b, c, colour, colour, colour, alpha);
    Triangle(a, c, d, colour, colour, colour, alpha);
}

// One triangle per ring step.
void ModelEmitter::FanAsList(ModelPoint centre, std::span<const ModelPoint> ring, bool closed, double centreColour,
                             double ringColour, double alpha)
{
    const size_t n = ring.size();
    // Five ring points give five triangles closed, four open. The test for an empty ring keeps the
    // unsigned n - 1 from wrapping to a huge count.
    const size_t steps = closed ? n : (n ? n - 1 : 0);
    for (size_t i = 0; i < steps; ++i)
        Triangle(centre, ring[i], ring[(i + 1) % n], centreColour, ringColour, ringColour, alpha);
}

// Two triangles per ring step.
void ModelEmitter::BandAsList(std::span<const ModelPoint> a, std::span<const ModelPoint> b, bool closed, double colourA,
                              double colourB, double alpha)
{
    // Surplus points of the longer ring are ignored.
    const size_t n = std::min(a.size(), b.size());
    const size_t steps = closed ? n : (n ? n - 1 : 0);
    for (size_t i = 0; i < steps; ++i) {
        const size_t j = (i + 1) % n;
        Triangle(a[i], a[j], b[j], colourA, colourA, colourB, alpha);
        Triangle(a[i], b[j], b[i], colourA, colourB, colourB, alpha);
    }
}

// Pairs in order.
void ModelEmitter::Strip(std::span<const ModelPoint> a, std::span<const ModelPoint> b, bool closed, double colourA,
                         double colourB, double alpha)
{
    const size_t n = std::min(a.size(), b.size());
    // Closing repeats the first pair, so four pairs become ten vertices. With n 0 the loop must
    // not run, as i % n would divide by zero.
    for (size_t i = 0; i < n + (closed && n ? 1 : 0); ++i) {
        Add(a[i % n], colourA, alpha);
        Add(b[i % n], colourB, alpha);
    }
}

// The centre first.
void ModelEmitter::Fan(ModelPoint centre, std::span<const ModelPoint> ring, bool closed, double centreColour,
                       double ringColour, double alpha)
{
    Add(centre, centreColour, alpha);
    for (const ModelPoint& p : ring)
        Add(p, ringColour, alpha);
    if (closed && !ring.empty())
        Add(ring[0], ringColour, alpha);
}

// Copies of [from, end) as it stood before the first copy.
void ModelEmitter::TurnedCopies(size_t from, int copies, double stepDegrees)
{
    // The end is fixed first because the vector grows during the loop. Every copy turns the
    // original by k steps: three copies at 90 degrees stand at 90, 180 and 270.
    const size_t end = vertices_.size();
    for (int k = 1; k <= copies; ++k)
        for (size_t i = from; i < end; ++i)
            vertices_.push_back(Moved(vertices_[i], Model_TurnZ(PointOf(vertices_[i]), stepDegrees * k)));
}

// Whole triangles only: a trailing partial triangle is not copied.
void ModelEmitter::MirroredCopy(size_t from, int axis)
{
    // from must not exceed the size, or the unsigned difference wraps. From 6 with 14 vertices,
    // the end is 12.
    const size_t end = from + (vertices_.size() - from) / 3 * 3;
    // The last two corners are exchanged to restore the winding that mirroring reverses.
    for (size_t t = from; t < end; t += 3)
        for (size_t corner : {t, t + 2, t + 1})
            vertices_.push_back(Moved(vertices_[corner], Model_Mirror(PointOf(vertices_[corner]), axis)));
}

// Every position.
void ModelEmitter::Round4()
{
    // Only vertices already added are rounded, so this belongs after any turned copies, whose
    // sines and cosines bring new decimals.
    for (ModelVertex& v : vertices_)
        v = Moved(v, Model_Round4(PointOf(v)));
}
