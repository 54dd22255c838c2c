// game/models/model_toolkit.h: the small geometry kit the model scripts generate their vertex
// lists with, where a model follows a rule rather than a table: rings of points at given angles,
// turned and mirrored copies, the vertex order of triangle lists, strips and fans, and rounding
// to the 4 decimals the scripts store.
//
//     ModelEmitter e;
//     const auto ring = Model_Ring(0, 0, 8, 8, Model_Angles(12, 0, 30));
//     e.FanAsList({0, 0, 8}, ring, true, 0x2E4752, 0x385765);  // a closed disc, faces up
//     e.Round4();
//     // e.vertices() is what the script hands to the form (kind 4)
//
// Angles are degrees in the x-y plane, from +x toward +y; a triangle (a, b, c) faces along
// (b - a) x (c - a).
#pragma once
#include "models/model_form.h"

#include <cstddef>
#include <span>
#include <vector>

struct ModelPoint {
    double x, y, z;
};

// The nearest multiple of 0.0001 (halves away from zero), computed in double precision.
double Model_Round4(double v);
ModelPoint Model_Round4(ModelPoint p);
// p turned about the z axis by degrees (counter-clockwise seen from +z).
ModelPoint Model_TurnZ(ModelPoint p, double degrees);
// p mirrored across the plane where coordinate axis (0 x, 1 y, 2 z) is 0.
ModelPoint Model_Mirror(ModelPoint p, int axis);
// n angles from start, step apart.
std::vector<double> Model_Angles(int n, double startDegrees, double stepDegrees);
// The points of a ring about the vertical through (cx, cy) at height z and radius r, one per angle.
std::vector<ModelPoint> Model_Ring(double cx, double cy, double z, double radius, std::span<const double> degrees);

// Collects the vertices of one primitive in the order the script emits them.
class ModelEmitter {
public:
    // One triangle with a colour at each corner (alpha for all three).
    void Triangle(ModelPoint a, ModelPoint b, ModelPoint c, double ca, double cb, double cc, double alpha = 1);
    // The quad a, b, c, d (in winding order) as the triangles (a, b, c) and (a, c, d).
    void Quad(ModelPoint a, ModelPoint b, ModelPoint c, ModelPoint d, double colour, double alpha = 1);
    // List triangles (centre, ring[i], ring[i + 1]), and (centre, last, first) when closed.
    void FanAsList(ModelPoint centre, std::span<const ModelPoint> ring, bool closed, double centreColour,
                   double ringColour, double alpha = 1);
    // List triangles of the band between two rings of the same size: per step the quad
    // (a[i], a[i + 1], b[i + 1], b[i]); closed joins the last points to the first.
    void BandAsList(std::span<const ModelPoint> a, std::span<const ModelPoint> b, bool closed, double colourA,
                    double colourB, double alpha = 1);
    // Strip vertices alternating a[i], b[i] (a first), the first pair again when closed.
    void Strip(std::span<const ModelPoint> a, std::span<const ModelPoint> b, bool closed, double colourA, double colourB,
               double alpha = 1);
    // Fan vertices: the centre, then the ring, its first point again when closed.
    void Fan(ModelPoint centre, std::span<const ModelPoint> ring, bool closed, double centreColour, double ringColour,
             double alpha = 1);
    // Appends copies of the vertices from `from` on, the k-th turned about z by k x step degrees
    // (k = 1 to copies).
    void TurnedCopies(size_t from, int copies, double stepDegrees);
    // Appends a copy of the list triangles from `from` on, mirrored across an axis plane, each
    // triangle's last two corners exchanged so that it faces out as its original does.
    void MirroredCopy(size_t from, int axis);
    // Takes every coordinate emitted so far to the nearest multiple of 0.0001.
    void Round4();
    // The vertices so far.
    const std::vector<ModelVertex>& vertices() const { return vertices_; }
    size_t size() const { return vertices_.size(); }

private:
    void Add(ModelPoint p, double colour, double alpha);
    std::vector<ModelVertex> vertices_;
};
