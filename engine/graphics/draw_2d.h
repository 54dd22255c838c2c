// graphics/draw_2d.h: flat drawing: the circle table and the primitives (points, lines, wide lines, triangles, rectangles, circles and ellipses, rounded
// rectangles, arrows, buttons, health bars, user-built primitives) appended to the vertex
// batch over the white texture, and the clear of the current target. Coordinates are floats;
// colours are 24-bit engine colours that take the draw alpha (graphics/draw_colour.h) on top;
// every vertex takes the drawing depth GR_Depth.
#pragma once
#include <cstdint>

struct Texture;
struct QXTPageEntry;

// Circle table.
void GR_Draw_InitCircleTable();
void GR_Draw_SetCirclePrecision(int32_t segments);
int32_t GR_Draw_GetCirclePrecision();

void GR_Draw_Clear(uint32_t colourWithAlpha);
void GR_Draw_ClearAlpha(uint32_t colour, float alpha);
void GR_Draw_Point(float x, float y);
void GR_Draw_PointColour(uint32_t colour, float x, float y);
void GR_Draw_Line(float x1, float y1, float x2, float y2);
void GR_Draw_LineColour(uint32_t c1, uint32_t c2, float x1, float y1, float x2, float y2);
void GR_Draw_LineWidth(float x1, float y1, float x2, float y2, float width);
void GR_Draw_LineWidthColour(uint32_t c1, uint32_t c2, float x1, float y1, float x2, float y2, float width);
void GR_Draw_Triangle(bool outline, float x1, float y1, float x2, float y2, float x3, float y3);
void GR_Draw_TriangleColour(uint32_t c1, uint32_t c2, uint32_t c3, bool outline, float x1, float y1, float x2,
                            float y2, float x3, float y3);
void GR_Draw_Rectangle(bool outline, float x1, float y1, float x2, float y2);
void GR_Draw_RectangleColour(uint32_t c1, uint32_t c2, uint32_t c3, uint32_t c4, bool outline, float x1, float y1,
                             float x2, float y2);
void GR_Draw_Circle(bool outline, float x, float y, float r);
void GR_Draw_CircleColour(uint32_t centre, uint32_t edge, bool outline, float x, float y, float r);
void GR_Draw_Ellipse(bool outline, float x1, float y1, float x2, float y2);
void GR_Draw_EllipseColour(uint32_t centre, uint32_t edge, bool outline, float x1, float y1, float x2, float y2);
void GR_Draw_RoundRect(bool outline, float x1, float y1, float x2, float y2, float cornerW, float cornerH);
void GR_Draw_RoundRectColour(uint32_t centre, uint32_t edge, bool outline, float x1, float y1, float x2, float y2,
                             float cornerW, float cornerH);
void GR_Draw_Arrow(float x1, float y1, float x2, float y2, float size);
// One line strip through count points (x, y pairs) as given, in the draw colour (paths).
void GR_Draw_LineStrip(const float* points, int32_t count);
void GR_Draw_Button(bool up, float x1, float y1, float x2, float y2);
void GR_Draw_Healthbar(uint32_t back, uint32_t minC, uint32_t midC, uint32_t maxC, int32_t direction, bool showBack,
                       float x1, float y1, float x2, float y2, float amount, bool showBorder);

// User-built primitives: a texture (null: none), or a page entry whose page's texture is used
// and whose rectangle maps u and v.
void GR_Draw_PrimitiveBegin(int32_t kind, Texture* texture, const QXTPageEntry* entry);
void GR_Draw_Vertex(float x, float y);
void GR_Draw_VertexColour(float x, float y, uint32_t colour, float alpha);
void GR_Draw_VertexTexture(float x, float y, float u, float v);
void GR_Draw_VertexTextureColour(float x, float y, float u, float v, uint32_t colour, float alpha);
void GR_Draw_PrimitiveEnd();
