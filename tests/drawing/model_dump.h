// A drawing as text, for comparing drawings: its layers (sorted by name) with their colour
// numbers, the blocks of layer "0" with their entities, then each layer's entity lists (sorted
// by name) with their entities in order; numbers with three decimals. ezdxf_samples.py prints
// what ezdxf reads in the same form.
#pragma once

#include "drawing/layers.h"

#include <string>

namespace drawingtest {

// Three decimals; a point as three of them; " ext " and the extrusion (the z axis for an entity
// without a matrix).
std::string DumpNumber(double v);
std::string DumpPoint(const Point3D &p);
std::string DumpExtrusion(const DXF_Entity &e);
// What both dumps print of an arc, a circle or a line after its head; empty for other entities.
std::string CurveText(const DXF_Entity &e);

// textHeightFactor scales the heights of texts and attributes, as the writer halves them.
std::string DumpEntity(const DXF_Entity &e, double textHeightFactor = 1);
std::string DumpDrawing(const DXF_Object &drawing, double textHeightFactor = 1);

} // namespace drawingtest
